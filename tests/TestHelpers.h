#pragma once

#include "processor/PluginProcessor.h"
#include "state/StateRestore.h"
#include "state/StateVersion.h"

using namespace halvex;

namespace testing_helpers
{
// The plug-in's preset folder in the documents folder of the test run's own home.
inline juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane/Halvex/Presets");
}

// True when the home folder is the temporary one the test run set up, never the user's own.
inline bool runsInTestHome()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getFullPathName()
        .contains ("halvex-test-home");
}

// Any of the plug-in's parameters, the processor's own (bypass, oversampling) included.
inline juce::RangedAudioParameter& param (HalvexAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterWithID (id);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *parameter;
}

// Sets a parameter to a plain value the way a host or a control would.
inline void setPlain (HalvexAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

inline float getPlain (HalvexAudioProcessor& p, const juce::String& id)
{
    auto& parameter = param (p, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

inline juce::MemoryBlock stateOf (HalvexAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The 25 parameters of the tree that presets carry, in host order (the processor's own
// bypass and oversampling choices are not among them).
inline std::vector<juce::RangedAudioParameter*> stateParameters (HalvexAudioProcessor& p)
{
    return halvex::treeParameters (p.apvts);
}

// The names the preset list shows, in its order: the user's presets, then the factory ones.
inline juce::StringArray presetNames (const halvex::PresetManager& presets)
{
    juce::StringArray names;
    for (const auto& file : presets.getPresetFiles())
        names.add (file.getFileNameWithoutExtension());
    return names;
}

inline std::vector<float> allPlainValues (HalvexAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* ranged : stateParameters (p))
        values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}
} // namespace testing_helpers
