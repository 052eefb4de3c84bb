/*
 * Checks that HalfBandOversampler and StereoCrossover match JUCE's Oversampling (polyphase IIR
 * half-band) and LinkwitzRileyFilter bit for bit on each SIMD path that this build and machine
 * accept. Both sides get the same noise in blocks of odd, uneven lengths, with their state carried
 * from block to block and a reset between two rounds. firstDifference compares every sample with
 * memcmp, so any differing bit fails, signed zeros included. SimdPathGuard puts the fastest path
 * back when a test ends, so no later test runs on a path forced here.
 */
#include "dsp/HalfBandOversampler.h"
#include "dsp/StageLoops.h"
#include "dsp/StereoCrossover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace halvex;

constexpr int numChannels = 2;

// Odd lengths, so that no block lines up with a register or with the one before it.
const std::vector<int> blockLengths { 1, 7, 93, 517, 7, 1, 93 };

struct SimdPathGuard
{
    // The destructor runs however the test leaves its scope, including after a failed ASSERT.
    ~SimdPathGuard() { useSimdPath (fastestSimdPath()); }
};

std::vector<SimdPath> builtPaths()
{
    // useSimdPath returns the path it actually selected, so a path is kept only when the request
    // is granted.
    std::vector<SimdPath> paths;
    for (auto path : { SimdPath::scalar, SimdPath::sse2, SimdPath::avx2 })
        if (useSimdPath (path) == path)
            paths.push_back (path);
    // Probing leaves the last path that was granted selected, so the fastest is restored before
    // returning.
    useSimdPath (fastestSimdPath());
    return paths;
}

std::string nameOf (SimdPath path)
{
    return path == SimdPath::scalar ? "plain" : path == SimdPath::sse2 ? "SSE2" : "AVX2";
}

// Different noise on the two channels, so that a swapped lane shows.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (ch == 0 ? 0.9f : 0.3f) * (2.0f * random.nextFloat() - 1.0f));
}

// The first sample (channel, index) where the two differ in any bit, or an empty string.
std::string firstDifference (const juce::dsp::AudioBlock<float>& a, const juce::dsp::AudioBlock<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return "lengths " + std::to_string (a.getNumSamples()) + " and " + std::to_string (b.getNumSamples());

    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        for (size_t i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getChannelPointer (ch) + i, b.getChannelPointer (ch) + i, sizeof (float)) != 0)
            {
                std::ostringstream text;
                // Nine significant digits are enough to print any float distinctly, so the two
                // printed numbers differ whenever their bits differ.
                text << "channel " << ch << " sample " << i << ": " << std::setprecision (9)
                     << a.getSample ((int) ch, (int) i) << " against " << b.getSample ((int) ch, (int) i);
                return text.str();
            }
    return {};
}

// Both oversamplers run the same blocks up, the same nonlinear change at the high rate (so
// that the way down gets something other than what came up), and down, state carried from
// block to block, with a reset in the middle as a factor switch makes.
TEST (RateFilters, TheOversamplerGivesTheFrameworksBitsOnEveryPathAndFactor)
{
    SimdPathGuard guard;
    // The longest of blockLengths; every buffer and both initProcessing calls are sized to it.
    const auto longest = 517;

    for (auto path : builtPaths())
    {
        ASSERT_EQ (useSimdPath (path), path);

        for (int stages = 1; stages <= 4; ++stages)
        {
            SCOPED_TRACE (nameOf (path) + ", " + std::to_string (stages) + " stages");

            // The factor argument counts stages (the rate rises by 2^stages); true asks for
            // maximum filter quality and false for non-integer latency.
            juce::dsp::Oversampling<float> framework (
                numChannels, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
            framework.initProcessing ((size_t) longest);
            HalfBandOversampler ours (stages);
            ours.initProcessing (longest);
            // Both must agree on the overall factor, 2, 4, 8 or 16, before any samples are
            // compared.
            ASSERT_EQ (ours.getFactor(), (int) framework.getOversamplingFactor());

            // Seeded by the stage count, so every path sees the same noise for a given factor.
            juce::Random random (stages);
            juce::AudioBuffer<float> input (numChannels, longest), theirs (numChannels, longest),
                mine (numChannels, longest);

            for (int round = 0; round < 2; ++round)
            {
                for (auto length : blockLengths)
                {
                    SCOPED_TRACE ("round " + std::to_string (round) + ", block of " + std::to_string (length));
                    fillNoise (input, random, length);
                    theirs.makeCopyOf (input, true);
                    mine.makeCopyOf (input, true);
                    auto theirBlock = juce::dsp::AudioBlock<float> (theirs).getSubBlock (0, (size_t) length);
                    auto myBlock = juce::dsp::AudioBlock<float> (mine).getSubBlock (0, (size_t) length);

                    auto theirUp = framework.processSamplesUp (theirBlock);
                    auto myUp = ours.processSamplesUp (myBlock);
                    ASSERT_EQ (firstDifference (theirUp, myUp), "") << "upsampled";

                    // tanh(3x) changes the upsampled signal, so the way down filters something
                    // other than the interpolated input.
                    for (auto* up : { &theirUp, &myUp })
                        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
                            for (size_t i = 0; i < up->getNumSamples(); ++i)
                                up->getChannelPointer (ch)[i] = std::tanh (3.0f * up->getChannelPointer (ch)[i]);

                    // The downsampled result is written back into the original blocks, and those
                    // are compared.
                    framework.processSamplesDown (theirBlock);
                    ours.processSamplesDown (myBlock);
                    ASSERT_EQ (firstDifference (theirBlock, myBlock), "") << "downsampled";
                }

                // Both are reset after each round, and the next round checks they start again
                // alike.
                framework.reset();
                ours.reset();
            }
        }
    }
}

// The low and high pass of both channels against the framework's pair, at rates from 1x to 16x
// of 48 kHz and cutoffs that move every block (as a glide moves them), including a copy taken
// in the middle (as a crossfade takes one) that carries on alike.
TEST (RateFilters, TheCrossoverGivesTheFrameworksBitsOnEveryPath)
{
    SimdPathGuard guard;
    const auto longest = 517;
    // The cutoffs run from 20 Hz to 19 kHz and are taken in turn, one per block.
    const std::vector<float> cutoffs { 20.0f, 150.0f, 1000.0f, 7000.0f, 19000.0f };

    for (auto path : builtPaths())
    {
        ASSERT_EQ (useSimdPath (path), path);

        for (auto rate : { 48000.0, 96000.0, 768000.0 })
        {
            SCOPED_TRACE (nameOf (path) + ", " + std::to_string (rate) + " Hz");

            juce::dsp::LinkwitzRileyFilter<float> low, high;
            for (auto* filter : { &low, &high })
                filter->prepare ({ rate, (juce::uint32) longest, (juce::uint32) numChannels });
            low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

            StereoCrossover ours, copy;
            ours.prepare (rate);
            copy.prepare (rate);

            juce::Random random (7);
            juce::AudioBuffer<float> input (numChannels, longest), theirLow (numChannels, longest),
                theirHigh (numChannels, longest), myLow (numChannels, longest), myHigh (numChannels, longest),
                copyLow (numChannels, longest), copyHigh (numChannels, longest);
            int blockNumber = 0;

            for (int round = 0; round < 2; ++round)
            {
                for (auto length : blockLengths)
                {
                    SCOPED_TRACE ("block " + std::to_string (blockNumber) + " of " + std::to_string (length));
                    // blockNumber is incremented here, so the first block uses 20 Hz and the sixth
                    // wraps back to it.
                    const auto cutoff = cutoffs[(size_t) blockNumber++ % cutoffs.size()];
                    fillNoise (input, random, length);
                    theirLow.makeCopyOf (input, true);
                    theirHigh.makeCopyOf (input, true);

                    auto lowBlock = juce::dsp::AudioBlock<float> (theirLow).getSubBlock (0, (size_t) length);
                    auto highBlock = juce::dsp::AudioBlock<float> (theirHigh).getSubBlock (0, (size_t) length);
                    low.setCutoffFrequency (cutoff);
                    high.setCutoffFrequency (cutoff);
                    low.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
                    high.process (juce::dsp::ProcessContextReplacing<float> (highBlock));

                    const auto in = juce::dsp::AudioBlock<float> (input).getSubBlock (0, (size_t) length);
                    // After the increment, 4 means the fourth block: the copy takes ours's state
                    // before ours processes that block.
                    if (blockNumber == 4)
                        copy = ours;

                    ours.setCutoffFrequency (cutoff);
                    // Each call fills both bands from one input; only the first `length` samples
                    // are compared.
                    ours.process (in, myLow, myHigh);
                    ASSERT_EQ (firstDifference (lowBlock,
                                                juce::dsp::AudioBlock<float> (myLow).getSubBlock (0, (size_t) length)),
                               "")
                        << "low";
                    ASSERT_EQ (firstDifference (highBlock,
                                                juce::dsp::AudioBlock<float> (myHigh).getSubBlock (0, (size_t) length)),
                               "")
                        << "high";

                    // From the fourth block on the copy gets the same cutoff and input as ours, so
                    // its low band must match ours's exactly.
                    if (blockNumber >= 4)
                    {
                        copy.setCutoffFrequency (cutoff);
                        copy.process (in, copyLow, copyHigh);
                        ASSERT_EQ (
                            firstDifference (juce::dsp::AudioBlock<float> (copyLow).getSubBlock (0, (size_t) length),
                                             juce::dsp::AudioBlock<float> (myLow).getSubBlock (0, (size_t) length)),
                            "")
                            << "the copy";
                    }
                }

                low.reset();
                high.reset();
                ours.reset();
                copy.reset();
                // The count restarts, so the second round repeats the same cutoffs and takes the
                // copy at the same block.
                blockNumber = 0;
            }
        }
    }
}
} // namespace
