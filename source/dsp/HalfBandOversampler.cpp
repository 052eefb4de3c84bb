/*
 * Runs a cascade of 2x polyphase IIR half-band stages over two channels, up to the oversampled
 * rate and back down. Its allpass coefficients come from the framework's filter design, using each
 * stage's transition width and stopband. Each Stage holds its upward and downward allpass lanes
 * and a buffer that is its output going up and its input coming down. initProcessing sizes those
 * buffers. processSamplesUp fills each stage's buffer in turn and returns the last; after it is
 * processed in place, processSamplesDown walks the stages in reverse back to the host rate.
 * withRateFilterArch picks the loop code for the CPU.
 */
#include "HalfBandOversampler.h"

namespace halvex
{
namespace
{
    // The framework keeps its stages' coefficients to itself: the design is asked again with
    // the transition widths and stopbands that its maximum-quality constructor gives stage n.
    ratefilters::HalfBandLanes lanesFor (float transitionWidth, float stopbandDecibels)
    {
        const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
            transitionWidth, stopbandDecibels);
        ratefilters::HalfBandLanes lanes;
        lanes.direct = structure.directPath.size();
        // The delayed path starts with a plain delay that the lanes keep separately: 3 direct and
        // 3 delayed sections give a count of 5.
        lanes.count = lanes.direct + structure.delayedPath.size() - 1; // the first delayed one is the delay
        // The delayed allpasses share rows with the direct ones, so there can be no more of them
        // than direct ones.
        jassert (lanes.direct <= ratefilters::maxAllpasses && lanes.count - lanes.direct <= lanes.direct);

        // Each allpass row stores its coefficient twice, once per channel in columns 0 and 1, so
        // both channels are filtered in one pass.
        for (int i = 0; i < lanes.direct; ++i)
            for (size_t ch = 0; ch < 2; ++ch)
                lanes.alpha[(size_t) i][ch] = structure.directPath.getObjectPointer (i)->coefficients[0];

        // Delayed allpasses go in columns 2 and 3 of the same rows, starting after the delay
        // element.
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            for (size_t ch = 0; ch < 2; ++ch)
                lanes.alpha[(size_t) i - 1][2 + ch] = structure.delayedPath.getObjectPointer (i)->coefficients[0];

        return lanes;
    }

    void snapToZero (ratefilters::HalfBandLanes& lanes) noexcept
    {
#if JUCE_DSP_ENABLE_SNAP_TO_ZERO
        // Denormal state is flushed only when the framework's build enables it.
        for (auto& allpass : lanes.state)
            for (auto& value : allpass)
                juce::dsp::util::snapToZero (value);
#else
        juce::ignoreUnused (lanes);
#endif
    }

    std::array<const float*, 2> readPointers (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        // A mono block reads channel 0 for both pointers.
        return { block.getChannelPointer (0), block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0) };
    }
} // namespace

HalfBandOversampler::HalfBandOversampler (int numStages)
{
    // Stage counts outside 1..4 are clamped.
    stages.resize ((size_t) juce::jlimit (1, 4, numStages));

    for (size_t n = 0; n < stages.size(); ++n)
    {
        const auto first = n == 0 ? 0.5f : 1.0f;
        // The first stage gets half the transition width, and each later one relaxes the stopband
        // by 10 dB: stage 0 going up is 0.05 wide at -90 dB, stage 2 is 0.10 at -70 dB.
        stages[n].up = lanesFor (0.10f * first, -90.0f + 10.0f * (float) n);
        stages[n].down = lanesFor (0.12f * first, -75.0f + 10.0f * (float) n);
    }
}

void HalfBandOversampler::initProcessing (int maximumHostSamples)
{
    auto samples = juce::jmax (1, maximumHostSamples);

    for (auto& stage : stages)
    {
        // Stage n holds 2^(n+1) host blocks: 512 host samples with 3 stages gives 1024, 2048 and
        // 4096.
        samples *= 2;
        stage.buffer.setSize (numChannels, samples, false, false, true);
    }

    // Resizing can leave old samples, so the state is cleared to start from silence.
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.buffer.clear();

        for (auto* lanes : { &stage.up, &stage.down })
        {
            for (auto& allpass : lanes->state)
                allpass.fill (0.0f);
            lanes->delay.fill (0.0f);
        }
    }
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept
{
    jassert (input.getNumChannels() == (size_t) numChannels);
    auto numSamples = (int) input.getNumSamples();
    auto source = readPointers (input);

    withRateFilterArch (
        [&] (auto arch) noexcept
        {
            for (auto& stage : stages)
            {
                jassert (2 * numSamples <= stage.buffer.getNumSamples());
                auto* const* out = stage.buffer.getArrayOfWritePointers();
                ratefilters::halfBandUp<decltype (arch)> (stage.up, source.data(), out, numSamples);
                snapToZero (stage.up);
                // This stage's output feeds the next stage at double length, so numSamples ends as
                // the host length times the factor.
                source = { out[0], out[1] };
                numSamples *= 2;
            }
        });

    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, (size_t) numSamples);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (output.getNumChannels() == (size_t) numChannels);
    const auto hostSamples = (int) output.getNumSamples();

    withRateFilterArch (
        [&] (auto arch) noexcept
        {
            // From the last stage down: each writes the one before it, the first the output.
            for (auto n = (int) stages.size() - 1; n >= 0; --n)
            {
                auto& stage = stages[(size_t) n];
                // Stage n writes hostSamples << n samples: with 256 host samples, stage 1 writes
                // 512 into stage 0's buffer.
                const auto outSamples = hostSamples << n;
                std::array<float*, 2> out;

                // Every stage but the first writes into the buffer below it; the first writes into
                // the caller's output.
                if (n > 0)
                    out = { stages[(size_t) n - 1].buffer.getWritePointer (0),
                            stages[(size_t) n - 1].buffer.getWritePointer (1) };
                else
                    out = { output.getChannelPointer (0), output.getChannelPointer (1) };

                ratefilters::halfBandDown<decltype (arch)> (
                    stage.down, stage.buffer.getArrayOfReadPointers(), out.data(), outSamples);
                snapToZero (stage.down);
            }
        });
}
} // namespace halvex
