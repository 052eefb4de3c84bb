/*
 * Checks that BandChain's block processing gives the same bits under each SimdPath that the build
 * and CPU accept. It compares against the per-sample reference chaintest::chainBySample, compares
 * the paths with each other, and checks a mix ramping between settings whether it is done whole or
 * in two pieces. useSimdPath switches a process-wide choice and returns the path actually in use,
 * so each test skips any path for which the returned path differs. SimdPathGuard puts back
 * fastestSimdPath when a test ends. Inputs come from makeSignal, which plants zeros, huge,
 * non-finite and subnormal values, and from everyStageType, which turns on one stage per case.
 */
#include "ChainBySample.h"
#include "dsp/BandChain.h"
#include "dsp/StageLoops.h"
#include "dsp/WarpAlgorithms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace halvex;

constexpr int numChannels = 2;
constexpr int shred = 4;

// Restores the path the process started with, whatever a test chose.
struct SimdPathGuard
{
    // A destructor also runs when an ASSERT returns early from the test body, so a failed test
    // never leaves later tests on the path it chose.
    ~SimdPathGuard() { useSimdPath (fastestSimdPath()); }
};

// warpAmount lives on the chain, not in BandSettings, so each case carries it beside the settings
// and the tests copy both in.
struct StageCase
{
    BandSettings settings;
    float warpAmount = 0.0f;
};

// One stage on at a time, every type of it (and one past the end of each list); the warp
// cases also mix and scale.
std::vector<StageCase> everyStageType()
{
    // Every case starts from default BandSettings, so only the fields set below differ from the
    // defaults.
    std::vector<StageCase> cases;

    for (int type = 0; type <= 7; ++type)
    {
        StageCase c;
        c.settings.shapeType = type;
        c.settings.shapeAmount = 0.7f;
        cases.push_back (c);
    }

    for (int type = 0; type <= 7; ++type)
    {
        StageCase c;
        c.settings.saturationType = type;
        c.settings.saturationAmount = 0.8f;
        cases.push_back (c);
    }

    // Circuitry cases have no amount field to set here; its state is the per-channel memory the
    // tests seed.
    for (int type = 1; type <= 9; ++type)
    {
        StageCase c;
        c.settings.circuitryType = type;
        cases.push_back (c);
    }

    // Type 4 (Shred) is among these, and its output depends on its hold, which is why every test
    // seeds each hold with 0.3. Dry/wet 0.65 and level 1.4 make the mix step change the result.
    for (int type = 0; type <= 12; ++type)
    {
        StageCase c;
        c.settings.warpType = type;
        c.settings.dryWet = 0.65f;
        c.settings.outputLevel = 1.4f;
        c.warpAmount = 0.75f;
        cases.push_back (c);
    }

    return cases;
}

// Builds the failure trace so a mismatch names the stage, type and amount that produced it.
std::string describe (const StageCase& c)
{
    const auto& s = c.settings;
    return "shape " + std::to_string (s.shapeType) + " at " + std::to_string (s.shapeAmount) + ", warp "
           + std::to_string (s.warpType) + " at " + std::to_string (c.warpAmount) + ", saturation "
           + std::to_string (s.saturationType) + " at " + std::to_string (s.saturationAmount) + ", circuitry "
           + std::to_string (s.circuitryType);
}

// A length that is no multiple of any batch, so every loop ends in a padded rest. The signal
// holds what takes the special branches: zeros, huge values, NaN, infinities, subnormals.
juce::AudioBuffer<float> makeSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    // An amplitude of 2.4 drives most samples past full scale, and the phase offset of 1 per
    // channel keeps the two channels different.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 2.4f * std::sin (0.173f * static_cast<float> (i) + static_cast<float> (ch)));

    const float specials[] = { 0.0f,
                               -0.0f,
                               1.0e5f,
                               -3.0e4f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               1.0e-40f,
                               700.0f };

    // Special i goes to index 3i+1 on channel i mod 2, and indexes past the end are dropped. With
    // 7 samples, 0.0 lands at channel 0 index 1 and -0.0 at channel 1 index 4, and the rest are
    // left out. A single sample gets none.
    for (size_t i = 0; i < std::size (specials); ++i)
        if (const auto index = static_cast<int> (3 * i + 1); index < numSamples)
            buffer.setSample (static_cast<int> (i) % numChannels, index, specials[i]);

    return buffer;
}

const char* nameOf (SimdPath path)
{
    switch (path)
    {
        case SimdPath::scalar:
            return "plain";
        case SimdPath::sse2:
            return "SSE2";
        case SimdPath::avx2:
            return "AVX2";
    }

    // Reached only for a value outside the three enumerators.
    return "?";
}

constexpr SimdPath everyPath[] = { SimdPath::scalar, SimdPath::sse2, SimdPath::avx2 };

bool bitIdentical (const float* a, const float* b, int numSamples)
{
    // memcmp compares bit patterns, so +0 and -0 count as different, and NaNs match only when
    // their bits agree.
    return std::memcmp (a, b, sizeof (float) * static_cast<size_t> (numSamples)) == 0;
}

TEST (SimdPathTest, EveryPathGivesTheSingleSampleBitsForEveryStageType)
{
    SimdPathGuard guard;
    // Counts the paths that useSimdPath accepted, so the final check can require at least the
    // plain loops plus SSE2 where the SIMD loops are built.
    int pathsTried = 0;

    for (const auto path : everyPath)
    {
        if (useSimdPath (path) != path)
            continue; // this CPU or build lacks it

        ++pathsTried;

        for (const auto numSamples : { 1, 7, 93 })
        {
            const auto input = makeSignal (numSamples);

            for (const auto& stage : everyStageType())
            {
                SCOPED_TRACE (::testing::Message()
                              << nameOf (path) << ", " << numSamples << " samples, " << describe (stage));

                BandChain blockChain;
                blockChain.prepare (numChannels, numSamples);
                blockChain.settings = stage.settings;
                blockChain.warpAmount = stage.warpAmount;
                // Circuitry memory starts nonzero and differs per channel, so a path that mixed up
                // or reset a channel's memory would show.
                blockChain.circuitry.memory = { 0.03f, -0.02f };

                for (int ch = 0; ch < numChannels; ++ch)
                {
                    blockChain.dryBuffer.copyFrom (ch, 0, input, ch, 0, numSamples);
                    blockChain.shredHolds[(size_t) ch].held = 0.3f;
                }

                juce::AudioBuffer<float> output;
                output.makeCopyOf (input);
                blockChain.process (output);

                for (int ch = 0; ch < numChannels; ++ch)
                {
                    // The reference starts from the same memory and hold as the chain. It is then
                    // checked against the chain's memory after the block, so the block loop must
                    // also leave the same state behind, not just the same samples.
                    float memory = ch == 0 ? 0.03f : -0.02f;
                    ShredState hold;
                    hold.held = 0.3f;
                    const auto* x = input.getReadPointer (ch);
                    const auto expected =
                        chaintest::chainBySample (stage.settings, stage.warpAmount, x, x, numSamples, memory, hold);

                    // ASSERT stops the case at the first bad channel, which keeps one broken stage
                    // from flooding the log.
                    ASSERT_TRUE (bitIdentical (output.getReadPointer (ch), expected.data(), numSamples))
                        << "channel " << ch;
                    EXPECT_TRUE (bitIdentical (&memory, &blockChain.circuitry.memory[(size_t) ch], 1));
                }
            }
        }
    }

    // The plain loops are built everywhere; x86-64 adds SSE2 at least.
    EXPECT_GE (pathsTried, HALVEX_SIMD_LOOPS ? 2 : 1);
}

TEST (SimdPathTest, EveryPathProducesTheSameBlock)
{
    std::vector<SimdPath> paths;

    for (const auto path : everyPath)
        if (useSimdPath (path) == path)
            paths.push_back (path);

    // Reset before the possible skip, because the guard is only created below and GTEST_SKIP
    // returns at once.
    useSimdPath (fastestSimdPath());

    if (paths.size() < 2)
        GTEST_SKIP() << "only the " << nameOf (paths.front()) << " loops are built here";

    SimdPathGuard guard;
    // 517 is odd, so no batch width divides it and each path ends in a padded rest.
    const auto input = makeSignal (517);

    for (const auto& stage : everyStageType())
    {
        std::vector<juce::AudioBuffer<float>> outputs;

        for (const auto path : paths)
        {
            ASSERT_EQ (useSimdPath (path), path);
            BandChain chain;
            chain.prepare (numChannels, input.getNumSamples());
            chain.settings = stage.settings;
            chain.warpAmount = stage.warpAmount;

            for (int ch = 0; ch < numChannels; ++ch)
                chain.dryBuffer.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());

            // outputs[p] belongs to paths[p], so the comparison below can pair them by index.
            outputs.emplace_back().makeCopyOf (input);
            for (auto& hold : chain.shredHolds)
                hold.held = 0.3f; // the same Shred hold for every path
            chain.process (outputs.back());
        }

        // Each path is compared against the first accepted path rather than against a formula, so
        // this checks agreement only.
        for (size_t p = 1; p < paths.size(); ++p)
            for (int ch = 0; ch < numChannels; ++ch)
                EXPECT_TRUE (bitIdentical (
                    outputs[0].getReadPointer (ch), outputs[p].getReadPointer (ch), input.getNumSamples()))
                    << nameOf (paths[p]) << " against " << nameOf (paths[0]) << ", " << describe (stage) << ", channel "
                    << ch;
    }
}
// While Dry/Wet or Output Level glides, the mix of a piece ramps from the last piece's settings
// to the new ones; every path must give each sample exactly the plain formula at its step.
TEST (SimdPathTest, ARampingMixGivesEveryPathThePlainFormulasBits)
{
    SimdPathGuard guard;
    constexpr float fromDryWet = 0.2f, toDryWet = 0.9f, fromLevel = 0.5f, toLevel = 1.6f;

    for (const auto path : everyPath)
    {
        if (useSimdPath (path) != path)
            continue;

        for (const auto numSamples : { 1, 7, 93, 517 })
        {
            SCOPED_TRACE (::testing::Message() << nameOf (path) << ", " << numSamples << " samples");
            const auto wet = makeSignal (numSamples);
            juce::AudioBuffer<float> dry (numChannels, numSamples);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    dry.setSample (ch, i, 0.5f * std::cos (0.05f * static_cast<float> (i * (ch + 1))));

            // The ramp mixed whole, or cut in two pieces that each know their place in it.
            const auto mixCutAt = [&] (int cut)
            {
                BandChain chain;
                chain.prepare (numChannels, numSamples);
                // Passing true keeps the cleared copy the same size as dry without reallocating
                // needlessly.
                chain.dryBuffer.makeCopyOf (dry, true);
                chain.settings.dryWet = fromDryWet;
                chain.settings.outputLevel = fromLevel;
                juce::AudioBuffer<float> settling (numChannels, numSamples);
                settling.clear();
                // One mix with the starting settings on silence makes them the chain's last
                // settings, so the next mix ramps from 0.2 and 0.5.
                chain.mix (settling);

                chain.settings.dryWet = toDryWet;
                chain.settings.outputLevel = toLevel;
                juce::AudioBuffer<float> output;
                output.makeCopyOf (wet);
                if (cut == 0)
                {
                    chain.mix (output);
                    return output;
                }

                for (const auto& [start, length] : { std::pair { 0, cut }, std::pair { cut, numSamples - cut } })
                {
                    juce::AudioBuffer<float> piece (numChannels, length);
                    chain.dryBuffer.setSize (numChannels, length);
                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        piece.copyFrom (ch, 0, wet, ch, start, length);
                        chain.dryBuffer.copyFrom (ch, 0, dry, ch, start, length);
                    }
                    // The pair tells mix where this piece starts within a ramp of numSamples, so
                    // the second piece continues from the step the first one reached.
                    chain.mix (piece, { start, numSamples });
                    for (int ch = 0; ch < numChannels; ++ch)
                        output.copyFrom (ch, start, piece, ch, 0, length);
                }
                return output;
            };

            const auto n = static_cast<float> (numSamples);
            // Worked example with 7 samples: the dry/wet step is 0.1, so sample 0 uses 0.3 and
            // sample 6 reaches exactly 0.9. The level moves from 0.5 toward 1.6 the same way.
            const auto dryWetStep = (toDryWet - fromDryWet) / n, levelStep = (toLevel - fromLevel) / n;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                std::vector<float> expected ((size_t) numSamples);
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto steps = static_cast<float> (i + 1);
                    const auto x = wet.getSample (ch, i), d = dry.getSample (ch, i);
                    // Evaluated in float in the same order as the path under test; otherwise bit
                    // equality could not hold.
                    const auto y = ((x - d) * (fromDryWet + dryWetStep * steps) + d) * (fromLevel + levelStep * steps);
                    // The planted NaN and infinities give non-finite results, and these must come
                    // out as 0.
                    expected[(size_t) i] = std::isfinite (y) ? y : 0.0f;
                }

                // Cuts for lengths 7, 93 and 517 fall at 3, 32 and 173. For 1 sample the cut is 1,
                // and the guard below skips it because the second piece would be empty.
                for (const auto cut : { 0, numSamples / 3 + 1 })
                {
                    if (cut >= numSamples)
                        continue;

                    EXPECT_TRUE (bitIdentical (mixCutAt (cut).getReadPointer (ch), expected.data(), numSamples))
                        << "channel " << ch << ", cut at " << cut;
                }
            }
        }
    }
}
} // namespace
