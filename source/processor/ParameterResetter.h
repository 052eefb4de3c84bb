#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

namespace halvex
{
// Carries a parameter change decided on the audio thread over to the message thread, so that
// the audio thread never takes the listener locks of a host-notifying change. Until the
// change has been made, pendingValue() tells the audio thread what to use instead.
class ParameterResetter : private juce::Timer
{
public:
    explicit ParameterResetter (juce::RangedAudioParameter& parameterToReset)
        : parameter (parameterToReset)
    {
        startTimer (20);
    }

    ~ParameterResetter() override { stopTimer(); }

    // Audio thread: ask for the parameter to be set to this normalised value.
    void request (float normalisedValue) noexcept { pending.store (normalisedValue); }

    // Forgets a request, for when a restored state brings its own value.
    void cancel() noexcept { pending.store (std::numeric_limits<float>::quiet_NaN()); }

    // The requested value not yet applied, or NaN.
    float pendingValue() const noexcept { return pending.load(); }

    // Message thread: makes the requested change now (the timer does this on its own).
    void applyPending()
    {
        auto value = pending.load();
        if (std::isnan (value))
            return;

        parameter.setValueNotifyingHost (value);

        // A newer request that arrived meanwhile stays pending for the next round.
        pending.compare_exchange_strong (value, std::numeric_limits<float>::quiet_NaN());
    }

private:
    void timerCallback() override { applyPending(); }

    juce::RangedAudioParameter& parameter;
    std::atomic<float> pending { std::numeric_limits<float>::quiet_NaN() };
};
} // namespace halvex
