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

TEST (Shred, EveryChannelOfEveryBandHoldsOnItsOwn)
{
    BandChain chain;
    chain.prepare (2, 64, 96000.0);
    chain.settings.warpType = shred;
    chain.warpAmount = 1.0f;

    // Each channel takes its hold from its own samples, counting its own calls only.
    juce::AudioBuffer<float> buffer (2, 50);
    for (int i = 0; i < 50; ++i)
    {
        buffer.setSample (0, i, 0.0f);
        buffer.setSample (1, i, 0.5f);
    }
    chain.dryBuffer.makeCopyOf (buffer);
    chain.process (buffer);

    EXPECT_EQ (chain.shredHolds[0].held, 0.0f);
    EXPECT_EQ (chain.shredHolds[1].held, 0.5f);
    EXPECT_EQ (chain.shredHolds[0].position, chain.shredHolds[1].position);

    // Equal inputs through both channels from equal holds leave equal holds, whatever ran before
    // on the other channel.
    juce::AudioBuffer<float> same (2, 40);
    for (int i = 0; i < 40; ++i)
        for (int ch = 0; ch < 2; ++ch)
            same.setSample (ch, i, -0.6f + 0.03f * static_cast<float> (i));
    chain.shredHolds[1] = chain.shredHolds[0];
    chain.dryBuffer.makeCopyOf (same);
    chain.process (same);

    EXPECT_EQ (chain.shredHolds[0].held, chain.shredHolds[1].held);
    EXPECT_EQ (chain.shredHolds[0].position, chain.shredHolds[1].position);
    EXPECT_NE (chain.shredHolds[0].held, 0.0f);
}

// The hold is defined in time: at every oversampled rate it lasts as long in seconds as 32
// samples of 2x at 48 kHz.
TEST (Shred, TheHoldLastsAsLongInSecondsAtEveryRate)
{
    struct Case
    {
        double hostRate;
        int factor;
    };

    for (const auto& c : { Case { 48000.0, 2 },
                           Case { 48000.0, 16 },
                           Case { 96000.0, 2 },
                           Case { 44100.0, 2 },
                           Case { 192000.0, 8 },
                           Case { 22050.0, 2 } })
    {
        const auto rate = c.hostRate * c.factor;
        BandChain chain;
        chain.prepare (1, 16, rate);

        auto& hold = chain.shredHolds[0];
        hold.held = 0.0f;

        // Count the calls between new holds of a rising input.
        std::vector<int> holdCalls;
        float lastHeld = hold.held;
        const auto calls = static_cast<int> (rate * 0.01); // 10 ms

        for (int i = 1; i <= calls; ++i)
        {
            warpSample (static_cast<float> (i) / static_cast<float> (calls + 1), shred, 1.0f, hold);
            if (hold.held != lastHeld)
            {
                holdCalls.push_back (i);
                lastHeld = hold.held;
            }
        }

        const auto holdSeconds = 32.0 / 96000.0;
        ASSERT_GE (holdCalls.size(), 2u);
        const auto expectedCalls = static_cast<int> (holdCalls.size());
        EXPECT_NEAR (expectedCalls, 0.01 / holdSeconds, 1.5) << c.hostRate << " Hz at " << c.factor << "x";

        for (size_t k = 1; k < holdCalls.size(); ++k)
            EXPECT_NEAR ((holdCalls[k] - holdCalls[k - 1]) / rate, holdSeconds, 1.0 / rate)
                << c.hostRate << " Hz at " << c.factor << "x, hold " << k;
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
