#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace halvex
{
// An on/off parameter that reads back exactly 0 or 1, whatever normalised value a host sends.
// The framework's own switch reads back what it was sent (0.17 means "off" but stays 0.17), so a
// saved "off" restored over it would leave 0.17 behind: host and state would disagree.
class SwitchParameter : public juce::RangedAudioParameter
{
public:
    // A switch a host must not ramp (a choice of quality, like the oversampling factor) is not
    // automatable.
    SwitchParameter (const juce::ParameterID& parameterID,
                     const juce::String& parameterName,
                     bool defaultOn,
                     bool canBeAutomated = true)
        : juce::RangedAudioParameter (parameterID, parameterName)
        , defaultValue (defaultOn ? 1.0f : 0.0f)
        , value (defaultValue)
        , canAutomate (canBeAutomated)
    {
    }

    bool isAutomatable() const override { return canAutomate; }

    bool get() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override { value.store (snapped (newValue), std::memory_order_relaxed); }
    float getDefaultValue() const override { return defaultValue; }

    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }

    juce::String getText (float normalisedValue, int) const override
    {
        return snapped (normalisedValue) > 0.5f ? "On" : "Off";
    }

    float getValueForText (const juce::String& text) const override
    {
        const auto word = text.trim().toLowerCase();

        if (word == "on" || word == "yes" || word == "true")
            return 1.0f;

        if (word == "off" || word == "no" || word == "false")
            return 0.0f;

        return snapped (word.getFloatValue());
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    static float snapped (float normalisedValue) noexcept { return normalisedValue >= 0.5f ? 1.0f : 0.0f; }

    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    const float defaultValue;
    std::atomic<float> value;
    const bool canAutomate;
};
} // namespace halvex
