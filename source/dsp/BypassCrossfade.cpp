/*
 * Delays the input by the processing's latency, keeps that delayed copy, and blends it with the
 * processed block along a linear gain ramp. Per block, takeDry must run on the input before the
 * processing overwrites it, and mixDry runs on the result afterwards. setBypassed moves the ramp's
 * target. Its first call after prepare jumps straight there, and later calls fade over
 * fadeSeconds.
 */
#include "BypassCrossfade.h"

namespace halvex
{
void BypassCrossfade::prepare (double sampleRate, int numChannels, int maxSamples, int maxLatencySamples)
{
    maximumLatency = juce::jmax (0, maxLatencySamples);
    // The delay line is sized for at least one sample even when the maximum latency is 0.
    dryDelay.setMaximumDelayInSamples (juce::jmax (1, maximumLatency));
    dryDelay.prepare ({ sampleRate, static_cast<juce::uint32> (maxSamples), static_cast<juce::uint32> (numChannels) });
    dryDelay.setDelay (static_cast<float> (maximumLatency));
    dryDelay.reset();

    delayedDry.setSize (numChannels, maxSamples);
    delayedDry.clear();

    // The ramp spans fadeSeconds at this rate, e.g. 48000 × 0.02 = 960 samples.
    wetGain.reset (sampleRate, fadeSeconds);
    jumpToTarget = true;
}

void BypassCrossfade::setLatency (int latencySamples) noexcept
{
    // A latency above the prepared maximum is cut to it: maximum 100, asked 150, gives 100.
    dryDelay.setDelay (static_cast<float> (juce::jlimit (0, maximumLatency, latencySamples)));
}

void BypassCrossfade::setBypassed (bool shouldBeBypassed) noexcept
{
    const auto target = shouldBeBypassed ? 0.0f : 1.0f;

    // The first call after prepare sets the gain outright, so the state restored at start does not
    // fade in.
    if (jumpToTarget)
        wetGain.setCurrentAndTargetValue (target);
    else
        wetGain.setTargetValue (target);

    jumpToTarget = false;
}

bool BypassCrossfade::isFullyBypassed() const noexcept
{
    // False while the ramp is still heading to 0, so the processing keeps running through the
    // fade.
    return ! wetGain.isSmoothing() && wetGain.getTargetValue() == 0.0f;
}

void BypassCrossfade::takeDry (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const auto numChannels = juce::jmin (static_cast<int> (input.getNumChannels()), delayedDry.getNumChannels());
    const auto numSamples = juce::jmin (static_cast<int> (input.getNumSamples()), delayedDry.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = input.getChannelPointer (static_cast<size_t> (ch));
        auto* out = delayedDry.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            // Pushing before popping makes each pop return the sample pushed the set delay
            // earlier.
            dryDelay.pushSample (ch, in[i]);
            out[i] = dryDelay.popSample (ch);
        }
    }
}

void BypassCrossfade::mixDry (juce::dsp::AudioBlock<float>& processed) noexcept
{
    const auto numChannels = juce::jmin (static_cast<int> (processed.getNumChannels()), delayedDry.getNumChannels());
    const auto numSamples = juce::jmin (static_cast<int> (processed.getNumSamples()), delayedDry.getNumSamples());

    if (! wetGain.isSmoothing())
    {
        // Settled: either side as it is, bit for bit.
        if (wetGain.getTargetValue() == 0.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copy (
                    processed.getChannelPointer (static_cast<size_t> (ch)), delayedDry.getReadPointer (ch), numSamples);

        return;
    }

    // Samples run in the outer loop so that each ramp step applies to every channel at the same
    // instant.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto wet = wetGain.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = processed.getChannelPointer (static_cast<size_t> (ch));
            // With wet at 0.25, the output is a quarter processed and three quarters delayed dry.
            out[i] = wet * out[i] + (1.0f - wet) * delayedDry.getSample (ch, i);
        }
    }
}
} // namespace halvex
