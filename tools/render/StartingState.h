#pragma once

#include "ParameterValues.h"
#include "processor/PluginProcessor.h"

namespace halvex::render
{
// Puts the processor into the state the render starts from: the preset if one is given
// (juce::File() for none), then the settings on top. A preset given by a bare name that is no
// file in the working directory is looked up among the factory presets. Fails, with a message,
// when the preset cannot be read or is not a Halvex preset.
juce::Result setUpStartingState (HalvexAudioProcessor& processor, const juce::File& preset, const std::vector<ResolvedSetting>& settings);

// The factory presets' names, one a line, for --list-presets.
juce::String listFactoryPresets();
} // namespace halvex::render
