/*
 * Sets up and runs a two-channel low/high band split. Its coefficients and four state arrays live
 * in a CrossoverLanes value handed to ratefilters::crossover. prepare stores the rate, recomputes
 * the coefficients and clears the state. setCutoffFrequency only recomputes, keeping the state.
 * process picks the active rate-filter architecture and runs one pass over the block.
 */
#include "StereoCrossover.h"

namespace halvex
{
void StereoCrossover::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // g depends on cutoff / sampleRate, so the coefficients must be recomputed after every rate
    // change.
    update();
    reset();
}

void StereoCrossover::reset() noexcept
{
    for (auto* state : { &lanes.s1, &lanes.s2, &lanes.s3, &lanes.s4 })
        state->fill (0.0f);
}

void StereoCrossover::setCutoffFrequency (float frequency) noexcept
{
    jassert (juce::isPositiveAndBelow (frequency, static_cast<float> (sampleRate * 0.5)));
    cutoff = frequency;
    update();
}

// The framework's coefficients, with its mix of float and double steps.
void StereoCrossover::update() noexcept
{
    // Example: a cutoff of 2000 at 44100 gives tan(0.1425), about 0.1435.
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    const auto r2 = (float) std::sqrt (2.0);
    lanes.g = g;
    lanes.r2 = r2;
    lanes.h = (float) (1.0 / (1.0 + r2 * g + g * g));
}

void StereoCrossover::process (const juce::dsp::AudioBlock<float>& input,
                               juce::AudioBuffer<float>& low,
                               juce::AudioBuffer<float>& high) noexcept
{
    const auto numSamples = (int) input.getNumSamples();
    jassert (input.getNumChannels() == (size_t) numChannels && low.getNumSamples() >= numSamples
             && high.getNumSamples() >= numSamples);

    const std::array<const float*, 2> in { input.getChannelPointer (0), input.getChannelPointer (1) };
    withRateFilterArch (
        [&] (auto arch) noexcept
        {
            ratefilters::crossover<decltype (arch)> (
                lanes, in.data(), low.getArrayOfWritePointers(), high.getArrayOfWritePointers(), numSamples);
        });

#if JUCE_DSP_ENABLE_SNAP_TO_ZERO
    // Flushes tiny state values to zero after the block, only when the framework's snap-to-zero
    // option is enabled.
    for (auto* state : { &lanes.s1, &lanes.s2, &lanes.s3, &lanes.s4 })
        for (auto& value : *state)
            juce::dsp::util::snapToZero (value);
#endif
}
} // namespace halvex
