#pragma once

#include "RateFilterLoops.h"

#include <juce_dsp/juce_dsp.h>

namespace halvex
{
// The band split's Linkwitz-Riley pair (juce::dsp::LinkwitzRileyFilter, a low pass and a high
// pass at one cutoff) for two channels, all four filters in one pass. Gives the framework
// pair's bits; copying it copies the state, without allocating.
class StereoCrossover
{
public:
    static constexpr int numChannels = 2;

    // Not while processing: the rate the cutoff is set against. Clears the state.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // Below half the rate, as the framework's filter asks.
    void setCutoffFrequency (float frequency) noexcept;

    // The input's two channels into the low and high bands (two channels of at least its length).
    void process (const juce::dsp::AudioBlock<float>& input,
                  juce::AudioBuffer<float>& low,
                  juce::AudioBuffer<float>& high) noexcept;

private:
    void update() noexcept;

    ratefilters::CrossoverLanes lanes;
    double sampleRate = 44100.0;
    float cutoff = 2000.0f;
};
} // namespace halvex
