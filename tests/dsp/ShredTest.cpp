#include "DspReference.h"
#include "dsp/BandChain.h"
#include "dsp/WarpAlgorithms.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace halvex;

constexpr int shred = 4;

// At amount 0 every call holds its own input, so one call leaves the hold at a known state:
// counter 0, holding x.
ShredState holding (float x)
{
    ShredState hold;
    warpSample (x, shred, 0.0f, hold);
    return hold;
}

float quantisedDown (double held, int steps) { return static_cast<float> (std::floor (steps * held) / steps); }

TEST (Shred, HoldLengthAndQuantisationFollowTheAmount)
{
    struct Case
    {
        float amount;
        int holdLength, steps;
        double weight;
    };

    const Case cases[] = { { 0.0f, 1, 4, 0.0 }, { 0.5f, 16, 20, 0.5 }, { 1.0f, 32, 36, 1.0 } };
    constexpr float start = -0.37f;

    for (const auto& c : cases)
    {
        auto hold = holding (start);

        // A rising ramp inside -1..1: call i (from 1) holds the input of the last call whose
        // number is a multiple of the hold length.
        for (int i = 1; i <= 100; ++i)
        {
            const auto x = -0.95f + 0.019f * static_cast<float> (i);
            const auto heldCall = i - i % c.holdLength;
            const double held = heldCall == 0 ? start : -0.95f + 0.019f * static_cast<float> (heldCall);
            const auto expected = c.weight * quantisedDown (held, c.steps) + (1.0 - c.weight) * x;

            EXPECT_NEAR (warpSample (x, shred, c.amount, hold), expected, 1.0e-6)
                << "amount " << c.amount << ", call " << i;
        }
    }
}

TEST (Shred, FullAmountStepsDownwardEveryThirtySecondCall)
{
    auto hold = holding (0.0f);

    float previous = warpSample (-0.9f, shred, 1.0f, hold);

    for (int i = 2; i <= 160; ++i)
    {
        const auto x = -0.9f + 0.011f * static_cast<float> (i);
        const auto y = warpSample (x, shred, 1.0f, hold);

        if (i % 32 != 0)
            EXPECT_EQ (y, previous) << "call " << i;
        else
        {
            EXPECT_NE (y, previous) << "call " << i;
            EXPECT_LE (y, x) << "call " << i;
            EXPECT_GT (y, x - 1.0f / 36.0f) << "call " << i;
        }

        const auto stepsOf36 = y * 36.0f;
        EXPECT_NEAR (stepsOf36, std::round (stepsOf36), 1.0e-4) << "call " << i;
        previous = y;
    }
}

TEST (Shred, AtAmountZeroTheOutputIsTheInputButTheHoldStillMoves)
{
    auto hold = holding (0.0f);

    for (auto x : { -0.8f, 0.1f, 0.66f })
        EXPECT_EQ (warpSample (x, shred, 0.0f, hold), x);

    // The next call at full amount shows what the last call at 0 held.
    EXPECT_FLOAT_EQ (warpSample (-0.2f, shred, 1.0f, hold), quantisedDown (0.66f, 36));
}

// A chain that only runs Shred at full amount: each output is its held, quantised value.
void setUpShredChain (BandChain& chain, int numChannels, int numSamples)
{
    chain.prepare (numChannels, numSamples);
    chain.settings.warpType = shred;
    chain.warpAmount = 1.0f;
}

void fillRamp (juce::AudioBuffer<float>& buffer, float first)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, first + 0.01f * static_cast<float> (ch * buffer.getNumSamples() + i));
}

TEST (Shred, TheHoldCountRunsOnAcrossChannelsAndBands)
{
    constexpr int numSamples = 20;
    constexpr float first = 0.3f;

    // Calls 1 to 31 hold the primed 0; call 32 is channel 1's (or the second band's) sample 11.
    const auto expectHoldFromCall32 = [&] (const std::vector<float>& outputs)
    {
        const auto heldAt32 = first + 0.01f * 31.0f;

        for (size_t call = 1; call <= outputs.size(); ++call)
        {
            const auto expected = call < 32 ? 0.0f : quantisedDown (heldAt32, 36);
            EXPECT_NEAR (outputs[call - 1], expected, 1.0e-6) << "call " << call;
        }
    };

    {
        BandChain chain;
        setUpShredChain (chain, 2, numSamples);
        juce::AudioBuffer<float> buffer (2, numSamples);
        fillRamp (buffer, first);
        chain.dryBuffer.makeCopyOf (buffer);

        *chain.shred = holding (0.0f);
        chain.process (buffer);

        std::vector<float> outputs (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
        outputs.insert (outputs.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + numSamples);
        SCOPED_TRACE ("two channels of one band");
        expectHoldFromCall32 (outputs);
    }

    {
        BandChain top, bottom;
        setUpShredChain (top, 1, numSamples);
        setUpShredChain (bottom, 1, numSamples);
        juce::AudioBuffer<float> topBuffer (1, numSamples), bottomBuffer (1, numSamples);
        fillRamp (topBuffer, first);
        fillRamp (bottomBuffer, first + 0.01f * numSamples);
        top.dryBuffer.makeCopyOf (topBuffer);
        bottom.dryBuffer.makeCopyOf (bottomBuffer);

        // One owner's hold, shared by its two bands.
        ShredState shared = holding (0.0f);
        top.shred = &shared;
        bottom.shred = &shared;
        top.process (topBuffer);
        bottom.process (bottomBuffer);

        std::vector<float> outputs (topBuffer.getReadPointer (0), topBuffer.getReadPointer (0) + numSamples);
        outputs.insert (outputs.end(), bottomBuffer.getReadPointer (0), bottomBuffer.getReadPointer (0) + numSamples);
        SCOPED_TRACE ("one channel of each of two bands");
        expectHoldFromCall32 (outputs);
    }
}

TEST (Shred, EachOwnerHasItsOwnHold)
{
    // Two owners interleaved on one thread: each one's calls see only its own hold.
    auto first = holding (0.9f);
    auto second = holding (0.0f);

    std::vector<float> secondOutputs;
    for (int i = 1; i <= 40; ++i)
    {
        secondOutputs.push_back (warpSample (0.5f, shred, 1.0f, second));
        if (i % 7 == 0)
            warpSample (-0.4f, shred, 0.0f, first); // moves the first hold to -0.4 at counter 0
    }

    // The second hold counts its own calls only: its 32nd call takes a new hold.
    EXPECT_EQ (secondOutputs[0], 0.0f);
    EXPECT_EQ (secondOutputs[30], 0.0f);
    EXPECT_FLOAT_EQ (secondOutputs[31], 0.5f);

    EXPECT_FLOAT_EQ (warpSample (0.1f, shred, 1.0f, first), quantisedDown (-0.4f, 36));
}
} // namespace
