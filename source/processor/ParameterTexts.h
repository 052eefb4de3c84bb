#pragma once

#include <juce_core/juce_core.h>

// The texts hosts and the editor's readouts show for the continuous parameters, and the
// readings of texts typed back in a host. Each reading accepts what its text function writes.
namespace halvex::texts
{
// 0.25 gives "25 %".
juce::String percent (float unitValue);
float fromPercent (const juce::String&);

// A gain as decibels with one decimal and a sign: 1 gives "0.0 dB", 2 "+6.0 dB", 0 "-inf dB".
juce::String decibels (float gain);
float fromDecibels (const juce::String&);

// A level already in decibels, one decimal and a sign: 6 gives "+6.0 dB", -0.04 "0.0 dB".
juce::String decibelValue (float decibelsValue);
float fromDecibelValue (const juce::String&);

// The crossover frequency of a Poly Control value: "632 Hz", "2.00 kHz", "20.0 kHz".
juce::String crossover (float polyControl);
float fromCrossover (const juce::String&);
} // namespace halvex::texts
