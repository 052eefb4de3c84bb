#pragma once

#include "ParameterValues.h"
#include "processor/PluginProcessor.h"

namespace halvex::render
{
// Puts the processor into the state the render starts from: the preset if one is given
// (juce::File() for none), then the settings on top. Fails, with a message, when the preset
// cannot be read or is not a Halvex preset.
juce::Result setUpStartingState (HalvexAudioProcessor& processor, const juce::File& preset, const std::vector<ResolvedSetting>& settings);
} // namespace halvex::render
