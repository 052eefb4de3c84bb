#include "DspReference.h"
#include "dsp/BandChain.h"
#include "dsp/WarpAlgorithms.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace halvex;

constexpr int shred = 4;

// At amount 0 every call holds its own input, so one call leaves this thread's hold at a
// known state: counter 0, holding x.
void holdOnThisThread (float x)
{
    warpSample (x, shred, 0.0f);
}

float quantisedDown (double held, int steps)
{
    return static_cast<float> (std::floor (steps * held) / steps);
}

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
        holdOnThisThread (start);

        // A rising ramp inside -1..1: call i (from 1) holds the input of the last call whose
        // number is a multiple of the hold length.
        for (int i = 1; i <= 100; ++i)
        {
            const auto x = -0.95f + 0.019f * static_cast<float> (i);
            const auto heldCall = i - i % c.holdLength;
            const double held = heldCall == 0 ? start : -0.95f + 0.019f * static_cast<float> (heldCall);
            const auto expected = c.weight * quantisedDown (held, c.steps) + (1.0 - c.weight) * x;

            EXPECT_NEAR (warpSample (x, shred, c.amount), expected, 1.0e-6) << "amount " << c.amount << ", call " << i;
        }
    }
}

TEST (Shred, FullAmountStepsDownwardEveryThirtySecondCall)
{
    holdOnThisThread (0.0f);

    float previous = warpSample (-0.9f, shred, 1.0f);

    for (int i = 2; i <= 160; ++i)
    {
        const auto x = -0.9f + 0.011f * static_cast<float> (i);
        const auto y = warpSample (x, shred, 1.0f);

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
    holdOnThisThread (0.0f);

    for (auto x : { -0.8f, 0.1f, 0.66f })
        EXPECT_EQ (warpSample (x, shred, 0.0f), x);

    // The next call at full amount shows what the last call at 0 held.
    EXPECT_FLOAT_EQ (warpSample (-0.2f, shred, 1.0f), quantisedDown (0.66f, 36));
}

// A chain that only runs Shred at full amount: each output is its held, quantised value.
void setUpShredChain (BandChain& chain, int numChannels, int numSamples)
{
    chain.prepare (numChannels, numSamples);
    chain.settings.warpType = shred;
    chain.warpAmount.setTargetValue (1.0f);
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

        holdOnThisThread (0.0f);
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

        holdOnThisThread (0.0f);
        top.process (topBuffer);
        bottom.process (bottomBuffer);

        std::vector<float> outputs (topBuffer.getReadPointer (0), topBuffer.getReadPointer (0) + numSamples);
        outputs.insert (outputs.end(), bottomBuffer.getReadPointer (0), bottomBuffer.getReadPointer (0) + numSamples);
        SCOPED_TRACE ("one channel of each of two bands");
        expectHoldFromCall32 (outputs);
    }
}

TEST (Shred, EachThreadHasItsOwnHold)
{
    holdOnThisThread (0.9f);

    std::vector<float> otherThreadOutputs;
    std::thread other ([&otherThreadOutputs]
                       {
                           // A new thread starts from counter 0 holding 0, and its 32nd call takes a new hold.
                           for (int i = 1; i <= 40; ++i)
                               otherThreadOutputs.push_back (warpSample (0.5f, shred, 1.0f)); });
    other.join();

    ASSERT_EQ (otherThreadOutputs.size(), 40u);
    EXPECT_EQ (otherThreadOutputs[0], 0.0f);
    EXPECT_EQ (otherThreadOutputs[30], 0.0f);
    EXPECT_FLOAT_EQ (otherThreadOutputs[31], 0.5f);

    // This thread still holds its 0.9 at counter 0, untouched by the other thread's 40 calls.
    EXPECT_FLOAT_EQ (warpSample (0.1f, shred, 1.0f), quantisedDown (0.9f, 36));
}
} // namespace
