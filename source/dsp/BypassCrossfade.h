#pragma once

#include "CountedRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace halvex
{
// The plug-in's bypass: the input, delayed by the processing's latency so that switching does
// not move the audio in time, crossfaded against the processed signal over a few milliseconds
// so that switching does not click.
class BypassCrossfade
{
public:
    static constexpr double fadeSeconds = 0.02;

    // Sizes everything for blocks of up to maxSamples and delays of up to maxLatencySamples;
    // the dry path starts silent.
    void prepare (double sampleRate, int numChannels, int maxSamples, int maxLatencySamples);

    // The delay of the dry path, the processing's latency (at most the prepared maximum).
    void setLatency (int latencySamples) noexcept;

    // The bypass the next samples move towards; the first call after prepare jumps there.
    void setBypassed (bool shouldBeBypassed) noexcept;

    // True once the fade has reached the bypassed side: the processing need not run.
    bool isFullyBypassed() const noexcept;

    // How many samples the fade still takes to reach the bypassed side; 0 when it is not going there.
    int samplesToFullBypass() const noexcept { return wetGain.samplesToReach (0.0f); }

    // Feeds the block's input into the dry delay and keeps its delayed copy for mixDry.
    void takeDry (const juce::dsp::AudioBlock<float>& input) noexcept;

    // Replaces the processed block by the fade between it and the delayed dry copy.
    void mixDry (juce::dsp::AudioBlock<float>& processed) noexcept;

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> dryDelay;
    juce::AudioBuffer<float> delayedDry;
    CountedRamp wetGain;
    int maximumLatency = 0;
    bool jumpToTarget = true;
};
} // namespace halvex
