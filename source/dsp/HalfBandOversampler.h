#pragma once

#include "RateFilterLoops.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace halvex
{
// The minimum-phase oversampler: the framework's polyphase IIR half-band stages at their
// maximum quality (juce::dsp::Oversampling with filterHalfBandPolyphaseIIR), with both
// channels in one pass. Gives that class's bits, block for block; its latency is that class's
// too (Engine::delayOf reads it there). Two channels only.
class HalfBandOversampler
{
public:
    static constexpr int numChannels = 2;

    // 1 to 4 stages of 2x. Allocates: not on the audio thread.
    explicit HalfBandOversampler (int numStages);

    // Sizes every stage's buffer for blocks of up to this many host samples and clears the state.
    void initProcessing (int maximumHostSamples);

    // Back to silence, as the framework's reset.
    void reset() noexcept;

    int getFactor() const noexcept { return 1 << (int) stages.size(); }

    // The input's two channels at the oversampled rate, in the last stage's buffer (valid until
    // the next call).
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept;

    // The last stage's buffer (as processSamplesUp returned it, processed in place) back to the
    // host rate, into output.
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

private:
    struct Stage
    {
        ratefilters::HalfBandLanes up, down;
        juce::AudioBuffer<float> buffer; // this stage's output going up, its input coming down
    };

    std::vector<Stage> stages;
};
} // namespace halvex
