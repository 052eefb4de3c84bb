#pragma once

#include "ParameterValues.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace halvex::render
{
// Reads a preset once (juce::File() for none, which leaves xml null), so that any number of
// processors start from the same state however the file changes afterwards. A preset given by
// a bare name that is no file in the working directory is looked up among the factory
// presets; the processor supplies the defaults a factory preset leaves out. Fails, with a
// message, when the preset cannot be read or is not a Halvex preset. A preset from a newer
// Halvex still reads; note, when given, then says so (and is emptied otherwise).
juce::Result readPreset (HalvexAudioProcessor& processor,
                         const juce::File& preset,
                         std::unique_ptr<juce::XmlElement>& xml,
                         juce::String* note = nullptr);

// Puts the processor into the state the render starts from, as one restore: the preset read by
// readPreset if there is one (nullptr for none), then the settings on top. Fails when the preset
// cannot be restored, and then sets nothing.
juce::Result applyStartingState (HalvexAudioProcessor& processor,
                                 const juce::XmlElement* preset,
                                 const std::vector<ResolvedSetting>& settings);

// readPreset and applyStartingState in one, for a render that starts one processor.
juce::Result setUpStartingState (HalvexAudioProcessor& processor,
                                 const juce::File& preset,
                                 const std::vector<ResolvedSetting>& settings,
                                 juce::String* note = nullptr);

// The factory presets' names, one a line, for --list-presets.
juce::String listFactoryPresets();
} // namespace halvex::render
