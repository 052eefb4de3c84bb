#pragma once

#include "processor/PluginProcessor.h"

namespace testing_helpers
{
inline juce::RangedAudioParameter& param (HalvexAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.apvts.getParameter (id);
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
    return p.apvts.getRawParameterValue (id)->load();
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
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (p.apvts.getParameter (ranged->getParameterID()) == ranged)
                result.push_back (ranged);
    return result;
}

inline std::vector<float> allPlainValues (HalvexAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* ranged : stateParameters (p))
        values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}
} // namespace testing_helpers
