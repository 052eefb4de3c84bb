/*
 * Tests BandChain, the per-band stage chain, against per-sample reference formulas and against
 * itself. The BandChainTest fixture keeps the last ChainSetup given to apply; each run re-prepares
 * the chain, reapplies that setup, loads the dry signal into dryBuffer and processes a copy of the
 * input in place. expectMatchesReference rebuilds the expected output by running reference::chain
 * with the mix and level forced to 1, passing that through a fresh DcBlocker when the band is
 * active, and only then mixing against dry and applying the limited level. The tests cover the
 * idle bypass, the activity threshold, input limits, dry/wet and level, non-finite input, the
 * single-sample forms, and that transferSample leaves the chain's state alone.
 */
#include "dsp/BandChain.h"
#include "ChainBySample.h"
#include "DspReference.h"
#include "dsp/WarpAlgorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace halvex;

// Warp type 4, "Shred". Its per-channel hold is state, so FollowsTheStageFormulasInOrder leaves it
// out of the reference comparisons, and SingleSampleFormEqualsProcess seeds the hold before
// running.
constexpr int shred = 4;

// The warp amount sits outside BandSettings because the chain keeps it in its own member,
// chain.warpAmount, which apply and run each copy separately.
struct ChainSetup
{
    BandSettings settings;
    float warpAmount = 0.0f;
};

// Widens the setup into the reference's settings field by field; BandChainTest later clamps
// r.outputLevel as a double.
reference::ChainSettings toReference (const ChainSetup& s)
{
    reference::ChainSettings r;
    r.shapeAmount = s.settings.shapeAmount;
    r.warpAmount = s.warpAmount;
    r.saturationAmount = s.settings.saturationAmount;
    r.dryWet = s.settings.dryWet;
    r.outputLevel = s.settings.outputLevel;
    r.shapeType = s.settings.shapeType;
    r.warpType = s.settings.warpType;
    r.saturationType = s.settings.saturationType;
    r.circuitryType = s.settings.circuitryType;
    return r;
}

// Arguments go in stage order: shape, warp, saturation, then circuitry. Defaults of 1 for dryWet
// and outputLevel give the processed signal alone at unity level.
ChainSetup makeSetup (float shapeAmount,
                      int shapeType,
                      float warpAmount,
                      int warpType,
                      float saturationAmount,
                      int saturationType,
                      int circuitryType,
                      float dryWet = 1.0f,
                      float outputLevel = 1.0f)
{
    ChainSetup s;
    s.settings.shapeAmount = shapeAmount;
    s.settings.shapeType = shapeType;
    s.warpAmount = warpAmount;
    s.settings.warpType = warpType;
    s.settings.saturationAmount = saturationAmount;
    s.settings.saturationType = saturationType;
    s.settings.circuitryType = circuitryType;
    s.settings.dryWet = dryWet;
    s.settings.outputLevel = outputLevel;
    return s;
}

// Every stage on, in a few combinations that include the memory models and "Shred".
std::vector<ChainSetup> busySetups()
{
    return { makeSetup (0.6f, 3, 0.4f, 8, 0.5f, 3, 6),
             makeSetup (1.0f, 0, 0.9f, 1, 1.0f, 2, 2, 0.7f, 1.3f),
             makeSetup (0.3f, 6, 0.55f, 10, 0.2f, 6, 3),
             makeSetup (0.8f, 2, 0.25f, 2, 0.9f, 1, 8, 0.4f, 0.6f),
             makeSetup (0.45f, 5, 0.7f, shred, 0.6f, 5, 2) };
}

// Each run starts from a freshly prepared chain, so results do not depend on an earlier test's
// state.
class BandChainTest : public ::testing::Test
{
protected:
    static constexpr int numChannels = 2;
    static constexpr int numSamples = 96;

    void SetUp() override { chain.prepare (numChannels, numSamples); }

    // Stores the setup as well as setting the chain, because run re-prepares the chain and then
    // sets it again from the stored setup.
    void apply (const ChainSetup& s)
    {
        setup = s;
        chain.settings = s.settings;
        chain.warpAmount = s.warpAmount;
    }

    // Negative, small, full-scale and over-range samples on both channels.
    static juce::AudioBuffer<float> makeSignal (float peak = 2.2f, float phase = 0.0f)
    {
        // The default peak of 2.2 exceeds the limit of 2 that warp and saturation apply. Channel 1
        // is phase-shifted by 1.3 rad, so the two channels differ.
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (
                    ch, i, peak * std::sin (0.21f * static_cast<float> (i) + 1.3f * static_cast<float> (ch) + phase));

        return buffer;
    }

    // Runs a fresh chain with the applied setup over a copy of input with dry as its dry signal,
    // as the block flow does.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& dry)
    {
        // Settings are copied only after prepare, so whatever prepare resets cannot undo them.
        chain.prepare (numChannels, numSamples);
        chain.settings = setup.settings;
        chain.warpAmount = setup.warpAmount;

        // Only the input's sample count is copied; dryBuffer must already be at least that long,
        // which prepare with numSamples provides.
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            chain.dryBuffer.copyFrom (ch, 0, dry, ch, 0, input.getNumSamples());

        // process works in place, so it runs on a copy and the caller's input stays intact for
        // comparison.
        juce::AudioBuffer<float> output;
        output.makeCopyOf (input);
        chain.process (output);
        return output;
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input) { return run (input, input); }

    // The reference chain's processed signal, through a DC blocker as the chain's own (the band
    // is active), mixed against dry.
    static void expectMatchesReference (const ChainSetup& s,
                                        const juce::AudioBuffer<float>& input,
                                        const juce::AudioBuffer<float>& dry,
                                        const juce::AudioBuffer<float>& output)
    {
        const auto r = toReference (s);
        // With dryWet and outputLevel at 1 the reference gives the processed signal alone. The mix
        // is applied afterwards, after the DC blocker, as the chain does.
        auto processedOnly = r;
        processedOnly.dryWet = 1.0;
        processedOnly.outputLevel = 1.0;
        // The level is limited to 0..2: 3.0 gives 2.0, and -1.0 gives 0.
        const auto gain = std::clamp (r.outputLevel, 0.0, 2.0);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
        {
            // Circuitry memory starts at zero for each channel, matching the freshly prepared
            // chain in run.
            double memory = 0.0;
            std::vector<float> processed;

            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto x = input.getSample (ch, i);
                processed.push_back (static_cast<float> (reference::chain (processedOnly, x, x, memory)));
            }

            // Only an active band is DC-blocked; an idle chain must pass its input bit for bit
            // (see IdleChainPassesTheBandThroughBitForBit).
            if (BandChain::isActive (s.settings, s.warpAmount))
            {
                DcBlocker blocker;
                blocker.prepare (1, tunedRate);
                blocker.process (processed.data(), input.getNumSamples(), 0);
            }

            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const double d = dry.getSample (ch, i);
                // Worked example: processed 0.5, dry 0.2, dryWet 0.25 and level 1.5 give ((0.3 ×
                // 0.25) + 0.2) × 1.5 = 0.4125.
                const auto expected = ((processed[(size_t) i] - d) * r.dryWet + d) * gain;
                // The absolute 1e-6 keeps samples near zero from being judged on a relative
                // tolerance alone.
                ASSERT_NEAR (output.getSample (ch, i), expected, 2.0 * reference::tolerance (expected) + 1.0e-6)
                    << "channel " << ch << ", sample " << i;
            }
        }
    }

    // Takes its channel and sample counts from a, so b must have at least as many of each.
    static bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch),
                             b.getReadPointer (ch),
                             sizeof (float) * static_cast<size_t> (a.getNumSamples()))
                != 0)
                return false;

        return true;
    }

    BandChain chain;
    ChainSetup setup;
};

// A fresh DC blocker passes a lone first sample a few hundredths of a percent low.
constexpr double firstSampleTolerance = 1.0e-3;

TEST_F (BandChainTest, IdleChainPassesTheBandThroughBitForBit)
{
    // Types do not matter while the amounts are idle; 0.0001 is still idle.
    for (auto amount : { 0.0f, 0.0001f })
    {
        // The types are nonzero on purpose, showing that they are ignored while every amount is
        // idle.
        apply (makeSetup (amount, 3, amount, 5, amount, 2, 0));
        // A peak of 40, far past the limit of 2, shows that an idle chain applies no limit.
        const auto input = makeSignal (40.0f);
        EXPECT_TRUE (bitIdentical (run (input), input)) << "amount " << amount;
    }
}

TEST_F (BandChainTest, StagesRunOnlyAboveTheThreshold)
{
    struct Case
    {
        const char* stage;
        ChainSetup setup;
    };

    const auto shapeOnly = [] (float a) { return makeSetup (a, 0, 0.0f, 0, 0.0f, 0, 0); };
    const auto warpOnly = [] (float a) { return makeSetup (0.0f, 0, a, 9, 0.0f, 0, 0); };
    const auto saturationOnly = [] (float a) { return makeSetup (0.0f, 0, 0.0f, 0, a, 2, 0); };

    // 0.0001 still counts as idle and must leave the input untouched; 0.0002 must run the stage.
    const Case skipped[] = { { "shape", shapeOnly (0.0001f) },
                             { "warp", warpOnly (0.0001f) },
                             { "saturation", saturationOnly (0.0001f) } };
    const Case running[] = { { "shape", shapeOnly (0.0002f) },
                             { "warp", warpOnly (0.0002f) },
                             { "saturation", saturationOnly (0.0002f) } };

    const auto input = makeSignal (0.9f);

    for (const auto& c : skipped)
    {
        apply (c.setup);
        EXPECT_TRUE (bitIdentical (run (input), input)) << c.stage << " ran at 0.0001";
    }

    for (const auto& c : running)
    {
        SCOPED_TRACE (c.stage);
        apply (c.setup);
        const auto output = run (input);

        int changed = 0;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                changed += output.getSample (ch, i) != input.getSample (ch, i) ? 1 : 0;

        // More than half of the 192 samples must change, so a stage that touches only a few
        // samples fails.
        EXPECT_GT (changed, numChannels * numSamples / 2) << c.stage << " did not run at 0.0002";
        expectMatchesReference (c.setup, input, input, output);
    }
}

TEST_F (BandChainTest, WarpLimitsToTwoOnlyWhenTheStageRuns)
{
    struct Case
    {
        int type;
        float amount, input, expected;
    };

    const Case cases[] = {
        { 0, 1.0f, 1.5f, 1.0f }, // "None" at full amount is a limit to -1..1
        { 0, 1.0f, -3.0f, -1.0f }, { 0, 0.5f, 1.5f, 1.25f }, // blended halfway
        { 9, 0.1f, 4.0f, 2.0f }, // at least 3.5 for any curve value, limited to 2
        { 1, 0.1f, -4.0f, -2.0f }, { 0, 0.0001f, 4.0f, 4.0f }, // idle: no limit at all
        { 9, 0.0f, 4.0f, 4.0f },   { 11, 0.0f, -7.0f, -7.0f },
    };

    for (const auto& c : cases)
    {
        // A single-sample buffer, so the result is a fresh DC blocker's first output; hence
        // firstSampleTolerance below.
        apply (makeSetup (0.0f, 0, c.amount, c.type, 0.0f, 0, 0));
        juce::AudioBuffer<float> input (1, 1);
        input.setSample (0, 0, c.input);

        // The tolerance is relative: for an expected value of 2.0 it allows 0.002.
        EXPECT_NEAR (run (input).getSample (0, 0), c.expected, firstSampleTolerance * std::abs (c.expected))
            << "type " << c.type << ", amount " << c.amount << ", input " << c.input;
    }
}

TEST_F (BandChainTest, SaturationSeesItsInputLimitedToTwo)
{
    // Pentode and Triode are polynomials: unbounded input gave +38 dBFS out of +12 dBFS in.
    // Up to 2 nothing changes; above it the stage sees 2 (or -2).
    for (const int type : { 1, 2, 3, 6 })
        for (const float amount : { 0.3f, 1.0f })
        {
            // Each outputFor call goes through run, which re-prepares the chain, so every probe
            // starts from fresh memory.
            apply (makeSetup (0.0f, 0, 0.0f, 0, amount, type, 0));
            auto outputFor = [this] (float x)
            {
                juce::AudioBuffer<float> input (1, 1);
                input.setSample (0, 0, x);
                return run (input).getSample (0, 0);
            };

            // (Within the rounding of the dry/wet stage, which subtracts and adds the dry input.)
            for (const float level : { 2.5f, 3.0f, 3.98f, 10.0f })
            {
                // Any input beyond ±2 must give the same output as exactly ±2.
                EXPECT_NEAR (outputFor (level), outputFor (2.0f), 4.0e-6f)
                    << "type " << type << ", amount " << amount << ", input " << level;
                EXPECT_NEAR (outputFor (-level), outputFor (-2.0f), 4.0e-6f)
                    << "type " << type << ", amount " << amount << ", input " << -level;
            }

            // Reference checks use levels of at most 2, where the limit has no effect.
            const auto r = toReference (makeSetup (0.0f, 0, 0.0f, 0, amount, type, 0));
            for (const float level : { 0.5f, 1.0f, 1.9f, 2.0f, -1.5f })
            {
                double memory = 0.0;
                const auto expected = reference::chain (r, level, level, memory);
                EXPECT_NEAR (outputFor (level), expected, firstSampleTolerance * std::abs (expected))
                    << "type " << type << ", input " << level;
            }
        }
}

TEST_F (BandChainTest, DryWetMixesTheWholeChainAgainstTheDryCopyAndLevelScalesIt)
{
    const auto input = makeSignal (1.4f);
    const auto dry = makeSignal (0.8f, 0.5f); // a different signal, so the dry source shows

    for (auto dryWet : { 0.0f, 0.25f, 0.5f, 1.0f })
        for (auto level : { 0.0f, 0.8f, 1.5f, 2.0f, 3.0f, -1.0f })
        {
            SCOPED_TRACE (::testing::Message() << "dry/wet " << dryWet << ", level " << level);
            const auto mixed = makeSetup (0.6f, 3, 0.4f, 8, 0.5f, 3, 6, dryWet, level);
            apply (mixed);
            const auto output = run (input, dry);

            expectMatchesReference (mixed, input, dry, output);

            // With dryWet at 0 the output must equal the dry copy exactly, times the level limited
            // by jlimit (3.0 gives 2.0, -1.0 gives 0).
            if (dryWet == 0.0f)
            {
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_EQ (output.getSample (ch, i), dry.getSample (ch, i) * juce::jlimit (0.0f, 2.0f, level));
            }
        }
}

TEST_F (BandChainTest, IdleChainScalesByTheLimitedOutputLevel)
{
    const auto input = makeSignal();

    for (auto [level, gain] : { std::pair { 1.5f, 1.5f }, { 0.25f, 0.25f }, { 2.5f, 2.0f }, { -0.5f, 0.0f } })
    {
        // The dryWet of 0.3 cannot show here: with processed equal to dry, (x − x) × 0.3 + x is
        // exactly x, so the output is exactly the input times the limited gain.
        apply (makeSetup (0.0f, 0, 0.0f, 0, 0.0f, 0, 0, 0.3f, level));
        const auto output = run (input);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i) * gain) << "level " << level;
    }
}

TEST_F (BandChainTest, NonFiniteSamplesBecomeZero)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const float samples[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e8f, -1.0e8f, 0.5f };

    juce::AudioBuffer<float> input (1, static_cast<int> (std::size (samples)));
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample (0, i, samples[i]);

    struct Case
    {
        const char* name;
        ChainSetup setup;
        // Whether ±1e8 overflows through the stages and so must also come out as zero, not merely
        // finite.
        bool overRangeOverflows;
    };

    const Case cases[] = {
        { "idle", makeSetup (0.0f, 0, 0.0f, 0, 0.0f, 0, 0), false },
        { "Pentode at full amount", makeSetup (0.0f, 0, 0.0f, 0, 1.0f, 2, 0), true },
        { "every stage", makeSetup (0.5f, 1, 0.5f, 3, 0.5f, 2, 2), false },
        { "dry only", makeSetup (0.5f, 1, 0.5f, 3, 0.5f, 2, 2, 0.0f), false },
    };

    for (const auto& c : cases)
    {
        apply (c.setup);
        const auto output = run (input);

        // Samples 0–2 are NaN, +inf and -inf, and every case must zero them, including idle and
        // dry only.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (output.getSample (0, i), 0.0f) << c.name << ", input " << samples[i];

        for (int i = 3; i < input.getNumSamples(); ++i)
        {
            EXPECT_TRUE (std::isfinite (output.getSample (0, i))) << c.name << ", input " << samples[i];

            // Samples 3 and 4 are ±1e8.
            if (c.overRangeOverflows && i < 5)
            {
                EXPECT_EQ (output.getSample (0, i), 0.0f) << c.name << ", input " << samples[i];
            }
        }
    }
}

TEST_F (BandChainTest, FollowsTheStageFormulasInOrder)
{
    // Each algorithm of each stage once through the chain, so the chain's trims and blends are
    // checked as well as the curves.
    std::vector<ChainSetup> setups;

    // Each stage's types, one stage at a time: shape 0–6, warp 0–11 except Shred, saturation 0–6,
    // then circuitry 1–8 alone.
    for (int type = 0; type < 7; ++type)
        setups.push_back (makeSetup (0.7f, type, 0.0f, 0, 0.0f, 0, 0));

    for (int type = 0; type < 12; ++type)
        if (type != shred)
            setups.push_back (makeSetup (0.0f, 0, 0.6f, type, 0.0f, 0, 0));

    for (int type = 0; type < 7; ++type)
        setups.push_back (makeSetup (0.0f, 0, 0.0f, 0, 0.8f, type, 0));

    for (int type = 1; type < 9; ++type)
        setups.push_back (makeSetup (0.0f, 0, 0.0f, 0, 0.0f, 0, type));

    // Adds the busy combinations, minus any that use Shred, whose hold the reference does not
    // model.
    for (const auto& s : busySetups())
        if (s.settings.warpType != shred)
            setups.push_back (s);

    const auto input = makeSignal (1.7f);

    for (const auto& s : setups)
    {
        SCOPED_TRACE (::testing::Message()
                      << "shape " << s.settings.shapeType << " at " << s.settings.shapeAmount << ", warp "
                      << s.settings.warpType << " at " << s.warpAmount << ", saturation " << s.settings.saturationType
                      << " at " << s.settings.saturationAmount << ", circuitry " << s.settings.circuitryType);
        chain.prepare (numChannels, numSamples); // fresh circuitry memory
        apply (s);
        expectMatchesReference (s, input, input, run (input));
    }
}

TEST_F (BandChainTest, SingleSampleFormEqualsProcess)
{
    const auto input = makeSignal (1.8f);

    for (const auto& s : busySetups())
    {
        SCOPED_TRACE (::testing::Message()
                      << "warp " << s.settings.warpType << ", circuitry " << s.settings.circuitryType);

        BandChain blockChain;
        blockChain.prepare (numChannels, numSamples);
        blockChain.settings = s.settings;
        blockChain.warpAmount = s.warpAmount;
        // Circuitry memory and Shred holds start nonzero, so the test shows the block path reads
        // that state as well as writing it.
        blockChain.circuitry.memory = { 0.02f, -0.01f };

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
            // Each channel's per-sample run starts from the same memory and hold the block chain
            // was given.
            float memory = ch == 0 ? 0.02f : -0.01f;
            ShredState hold;
            hold.held = 0.3f;
            const auto* x = input.getReadPointer (ch);
            // chainBySample updates memory and hold in place, so after the loop memory holds the
            // channel's final state.
            const auto expected = chaintest::chainBySample (s.settings, s.warpAmount, x, x, numSamples, memory, hold);

            for (int i = 0; i < numSamples; ++i)
                ASSERT_EQ (expected[(size_t) i], output.getSample (ch, i)) << "channel " << ch << ", sample " << i;

            // The block path must leave the same circuitry memory the per-sample path ends with.
            EXPECT_EQ (memory, blockChain.circuitry.memory[(size_t) ch]);
        }
    }
}

TEST_F (BandChainTest, TransferSampleIsTheChainsStagesAndMixAndLeavesTheChainAlone)
{
    for (const auto& s : busySetups())
    {
        SCOPED_TRACE (::testing::Message()
                      << "warp " << s.settings.warpType << ", circuitry " << s.settings.circuitryType);
        apply (s);
        // Memory is published too, so the test can check that transferSample changes neither the
        // working copy nor the published one.
        chain.circuitry.memory = { 0.05f, 0.0f };
        chain.circuitry.publishMemory();

        for (int i = -40; i <= 40; ++i)
        {
            const auto x = 0.04f * static_cast<float> (i);
            const auto memoryBefore = chain.circuitry.memory;
            const auto publishedBefore = chain.circuitry.getPublishedMemory();

            ShredState probeHold;
            probeHold.held = 0.3f;
            // Channel 0's memory is passed as the argument; the checks that follow show this call
            // leaves the chain's memory unchanged.
            const auto transferred =
                BandChain::transferSample (chain.settings, chain.warpAmount, x, chain.circuitry.memory[0], probeHold);

            EXPECT_EQ (chain.circuitry.memory, memoryBefore);
            EXPECT_EQ (chain.circuitry.getPublishedMemory(), publishedBefore);
            EXPECT_EQ (chain.warpAmount, s.warpAmount);

            // The curve the sound is shaped by: the stages and the mix, no DC blocker.
            auto memory = 0.05f;
            ShredState hold;
            hold.held = 0.3f;
            // A local copy of the same memory and a fresh hold of 0.3 give the stages' output. The
            // mix against x itself must then equal transferSample bit for bit.
            const auto stages = BandChain::stagesSample (s.settings, s.warpAmount, x, memory, hold);
            ASSERT_EQ (transferred, mixStage (stages, x, s.settings.dryWet, BandChain::mixGain (s.settings)))
                << "x " << x;
        }
    }
}
} // namespace
