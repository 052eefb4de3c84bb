#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Exciter.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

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

float limit (float v) { return juce::jlimit (-1.0f, 1.0f, v); }
} // namespace

// The cross-feed wobble runs on from block to block at its own period (37 and 53 samples at 2x
// of 48 kHz, as long in seconds at every other rate): any split into blocks gives the formula's
// bits.
TEST (ExciterWobble, CrossFeedFollowsItsFormulaBitForBitWhateverTheBlocks)
{
    constexpr int type = 1;
    constexpr float amount = 0.5f;
    const float sideAmount = amount * 1.25f;
    constexpr int length = 9000;
    const auto input = stereoRamp (length);

    for (const int rateMultiple : { 1, 2, 8 })
        for (const int block : { 1, 53, 1024, 4097, length })
        {
            SCOPED_TRACE (::testing::Message() << "rate multiple " << rateMultiple << ", blocks of " << block);
            auto leftRight = input;
            auto midSide = input;
            halvex::ExciterPhase leftRightPhase, midSidePhase;
            leftRightPhase.step = midSidePhase.step = 1.0 / rateMultiple;

            for (int start = 0; start < length; start += block)
            {
                const auto n = juce::jmin (block, length - start);
                juce::AudioBuffer<float> lr (leftRight.getArrayOfWritePointers(), 2, start, n);
                halvex::applyLeftRightExciter (lr, type, amount, leftRightPhase);
                juce::AudioBuffer<float> ms (midSide.getArrayOfWritePointers(), 2, start, n);
                halvex::applyMidSideExciter (ms, type, amount, sideAmount, midSidePhase);
            }

            // Positions in samples of 2x at 48 kHz; steps of a power of two add up exactly.
            const auto wobble = [rateMultiple] (int i, double period)
            {
                return std::sin (twoPi * static_cast<float> (std::fmod (i / double (rateMultiple), period))
                                 / static_cast<float> (period));
            };

            for (int i = 0; i < length; ++i)
            {
                const auto l = halvex::exciteSample (input.getSample (0, i), type, 0.975f * amount);
                const auto r = halvex::exciteSample (input.getSample (1, i), type, 1.025f * amount);
                const auto crossFeed = wobble (i, 37.0) * 0.0025f * (l - r);
                ASSERT_EQ (leftRight.getSample (0, i), limit (l - crossFeed)) << "left/right, sample " << i;
                ASSERT_EQ (leftRight.getSample (1, i), limit (r + crossFeed)) << "left/right, sample " << i;

                const auto mid = halvex::exciteSample (
                    (input.getSample (0, i) + input.getSample (1, i)) * 0.5f, type, 0.95f * amount);
                const auto side = halvex::exciteSample ((input.getSample (0, i) - input.getSample (1, i)) * 0.5f,
                                                        type,
                                                        juce::jmin (1.08f * sideAmount, 1.0f));
                const auto s = limit (wobble (i, 53.0) * 0.002f * (mid - side) + side);
                ASSERT_EQ (midSide.getSample (0, i), limit (mid + s)) << "mid/side, sample " << i;
                ASSERT_EQ (midSide.getSample (1, i), limit (mid - s)) << "mid/side, sample " << i;
            }
        }
}

// Above full scale the exciter works on the limited signal and hands back what the limit took
// off: peaks pass, nothing is clipped, and within full scale nothing changes.
TEST (ExciterWobble, AMixAboveFullScaleKeepsWhatTheLimitTookOff)
{
    for (const float level : { 1.2f, 1.5f, 3.0f, -2.0f })
    {
        juce::AudioBuffer<float> hot (2, 64), atFullScale (2, 64);
        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::fill (hot.getWritePointer (ch), level, 64);
            juce::FloatVectorOperations::fill (atFullScale.getWritePointer (ch), level > 0 ? 1.0f : -1.0f, 64);
        }

        auto hotMidSide = hot;
        auto fullMidSide = atFullScale;
        halvex::ExciterPhase p1, p2, p3, p4;
        halvex::applyLeftRightExciter (hot, 1, 0.5f, p1);
        halvex::applyLeftRightExciter (atFullScale, 1, 0.5f, p2);
        halvex::applyMidSideExciter (hotMidSide, 1, 0.5f, 0.625f, p3);
        halvex::applyMidSideExciter (fullMidSide, 1, 0.5f, 0.625f, p4);

        const auto excess = level - (level > 0 ? 1.0f : -1.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
            {
                ASSERT_FLOAT_EQ (hot.getSample (ch, i), atFullScale.getSample (ch, i) + excess) << "level " << level;
                ASSERT_FLOAT_EQ (hotMidSide.getSample (ch, i), fullMidSide.getSample (ch, i) + excess)
                    << "level " << level;
            }

        // Not a flat top: more input still gives more output.
        EXPECT_NE (hot.getSample (0, 10), atFullScale.getSample (0, 10)) << "level " << level;
    }
}

// The wobble's period is a time: at every host rate and factor it lasts 37 samples of 96 kHz.
TEST (ExciterWobble, KeepsItsPeriodInSecondsAtEveryRate)
{
    for (const double rate : { 88200.0, 96000.0, 192000.0, 352800.0, 768000.0, 3072000.0 })
    {
        constexpr double expectedSeconds = 37.0 / 96000.0;
        const auto length = static_cast<int> (rate * expectedSeconds * 20.5);
        juce::AudioBuffer<float> buffer (2, length);

        for (int i = 0; i < length; ++i)
        {
            buffer.setSample (0, i, 0.5f);
            buffer.setSample (1, i, -0.5f);
        }

        halvex::ExciterPhase phase;
        phase.step = 96000.0 / rate;
        halvex::applyLeftRightExciter (buffer, 1, 0.5f, phase);

        // The left output moves against the wobble; its rising crossings of its mean are a
        // period apart.
        double mean = 0.0;
        for (int i = 0; i < length; ++i)
            mean += buffer.getSample (0, i) / length;

        std::vector<int> crossings;
        for (int i = 1; i < length; ++i)
            if (buffer.getSample (0, i - 1) < mean && buffer.getSample (0, i) >= mean)
                crossings.push_back (i);

        ASSERT_GE (crossings.size(), 10u) << rate;
        const auto seconds = (crossings.back() - crossings.front()) / ((crossings.size() - 1) * rate);
        EXPECT_NEAR (seconds, expectedSeconds, 2.0 / rate) << rate << " Hz";
    }
}
