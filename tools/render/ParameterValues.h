#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvex::render
{
// Reads a plain value for one parameter: a number within its range for a float, an index
// or a name (any case) for a choice, 0/1, on/off or true/false for a switch.
// Fails with a message that names the parameter and what it accepts.
juce::Result parsePlainValue (const juce::RangedAudioParameter& parameter, const juce::String& text, float& plainValue);

// A setting checked against the processor's parameters, ready to apply.
struct ResolvedSetting
{
    juce::RangedAudioParameter* parameter;
    float plainValue;
};

// Checks every setting against all the parameters the processor gives a host: an unknown ID or a value its parameter does not accept fails with a
// message. Changes nothing, so a command line can be checked before any file is touched.
juce::Result resolveSettings (juce::AudioProcessor& processor,
                              const std::vector<ParameterSetting>& settings,
                              std::vector<ResolvedSetting>& resolved);

// Sets each parameter as a host does, in order, so a later setting of one ID wins.
void applySettings (const std::vector<ResolvedSetting>& resolved);

// One line per parameter: its ID, its range or choices, and its default.
juce::String describeParameters (const juce::AudioProcessor& processor);
} // namespace halvex::render
