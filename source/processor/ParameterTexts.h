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
// A bipolar share with its sign: 0.25 gives "+25 %", -1 "-100 %", 0 "0 %".
juce::String signedPercent (float unitValue);

// A time in milliseconds: "0.10 ms", "12.5 ms", "150 ms", "1.50 s".
juce::String milliseconds (float ms);
float fromMilliseconds (const juce::String&);

// A rate: "0.010 Hz", "1.50 Hz", "20.0 Hz".
juce::String hertz (float hz);
float fromHertz (const juce::String&);
} // namespace halvex::texts
