#include <gtest/gtest.h>

#include "dsp/Exciter.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;

juce::AudioBuffer<float> stereoRamp (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        buffer.setSample (0, i, 0.9f * std::sin (0.013f * (float) i));
        buffer.setSample (1, i, 0.7f * std::cos (0.029f * (float) i));
    }
    return buffer;
}

float limit (float v)
{
    return juce::jlimit (-1.0f, 1.0f, v);
}
} // namespace

// The cross-feed wobble is read from a table for the first samples of a block and worked out
// beyond it: both must give the formula's bits, in blocks shorter and longer than the table.
TEST (ExciterWobble, CrossFeedFollowsItsFormulaBitForBitAtEveryBlockLength)
{
    constexpr int type = 1;
    constexpr float amount = 0.5f;
    const float sideAmount = amount * 1.25f;

    for (const int length : { 1, 53, 1024, 4095, 4096, 4097, 9000 })
    {
        SCOPED_TRACE (length);
        const auto input = stereoRamp (length);

        auto leftRight = input;
        halvex::applyLeftRightExciter (leftRight, type, amount);

        auto midSide = input;
        halvex::applyMidSideExciter (midSide, type, amount, sideAmount);

        for (int i = 0; i < length; ++i)
        {
            const auto l = halvex::exciteSample (input.getSample (0, i), type, 0.975f * amount);
            const auto r = halvex::exciteSample (input.getSample (1, i), type, 1.025f * amount);
            const auto crossFeed = std::sin (twoPi * static_cast<float> (i) / 37.0f) * 0.0025f * (l - r);
            ASSERT_EQ (leftRight.getSample (0, i), limit (l - crossFeed)) << "left/right, sample " << i;
            ASSERT_EQ (leftRight.getSample (1, i), limit (r + crossFeed)) << "left/right, sample " << i;

            const auto mid = halvex::exciteSample ((input.getSample (0, i) + input.getSample (1, i)) * 0.5f, type, 0.95f * amount);
            const auto side = halvex::exciteSample ((input.getSample (0, i) - input.getSample (1, i)) * 0.5f, type, juce::jmin (1.08f * sideAmount, 1.0f));
            const auto s = limit (std::sin (twoPi * static_cast<float> (i) / 53.0f) * 0.002f * (mid - side) + side);
            ASSERT_EQ (midSide.getSample (0, i), limit (mid + s)) << "mid/side, sample " << i;
            ASSERT_EQ (midSide.getSample (1, i), limit (mid - s)) << "mid/side, sample " << i;
        }
    }
}
