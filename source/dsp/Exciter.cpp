/*
 * Bends a stereo buffer through one of three saturation curves, either per channel with the left
 * slightly lighter than the right, or on mid and side with their own amounts. An Excitation works
 * out a type's level compensation once per block and is then applied to each sample. Both block
 * functions limit each sample to -1..1, excite it, add a faint cross-feed scaled by a sine wobble,
 * and then add back whatever the limit removed. The wobble's position is stored in ExciterPhase so
 * it carries on across blocks; it moves by phase.step per sample and wraps at its period.
 */
#include "Exciter.h"

#include <cmath>

namespace halvex
{
namespace
{
    constexpr float minimumAmount = 0.001f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // The cross-feed wobbles' periods in tuned samples.
    constexpr double leftRightPeriod = 37.0;
    constexpr double midSidePeriod = 53.0;

    // One sine cycle per period: at the 37-sample period, position 9.25 gives sin(π/2) = 1.
    float wobbleAt (double position, double period) noexcept
    {
        return std::sin (twoPi * static_cast<float> (position) / static_cast<float> (period));
    }

    double advance (double position, double step, double period) noexcept
    {
        position += step;
        // The position wraps only once it reaches the period, and fmod also handles a large step:
        // 36 + 3 with period 37 gives 2.
        return position >= period ? std::fmod (position, period) : position;
    }

    float limited (float v) noexcept { return juce::jlimit (-1.0f, 1.0f, v); }

    // Everything of one excitation that depends only on the type and the amount.
    struct Excitation
    {
        Excitation (int exciterType, float amount) noexcept : type (exciterType), a (amount)
        {
            // A type outside the trims table gets unity gain, so its compensation stays 1.
            const auto trim = (type >= 0 && type < (int) exciterTrimsDb.size())
                                  ? juce::Decibels::decibelsToGain (exciterTrimsDb[(size_t) type])
                                  : 1.0f;
            // Compensation moves from 1 at amount 0 to the full trim at amount 1, following the
            // square root. With a trim gain of 0.5 and amount 0.25, it is 1 + 0.5 × (0.5 − 1) =
            // 0.75.
            compensation = 1.0f + std::sqrt (a) * (trim - 1.0f);
        }

        float operator() (float v) const noexcept
        {
            const auto w = juce::jlimit (-1.0f, 1.0f, v);
            float u = w;

            switch (type)
            {
                case 0:
                    // Types 0 and 1 add a share of the tanh's departure from w. At amount 0 the
                    // share is zero and the output is the limited input.
                    u = w + (std::tanh ((4.0f * a + 2.0f) * w) - w) * 0.6f * a;
                    break;
                case 1:
                    u = w + (std::tanh ((2.5f * a + 1.5f) * w) - w) * 0.8f * a;
                    break;
                case 2:
                    // This adds the bent terms on top of w instead of blending toward them, so it
                    // raises the level more. The factor 0.4·a still makes it the identity at
                    // amount 0.
                    u = w + (0.4f * std::sin ((2.0f * a + 3.0f) * w) + std::tanh ((3.0f * a + 2.0f) * w)) * 0.4f * a;
                    break;
                default:
                    break;
            }

            // The result is limited again because a trim above 0 dB could push it past full scale.
            return juce::jlimit (-1.0f, 1.0f, u * compensation);
        }

        int type;
        float a;
        float compensation = 1.0f;
    };
} // namespace

float exciteSample (float v, int type, float amount) noexcept { return Excitation (type, amount) (v); }

void applyLeftRightExciter (juce::AudioBuffer<float>& buffer, int type, float amount, ExciterPhase& phase) noexcept
{
    if (amount < minimumAmount || buffer.getNumChannels() < 2)
        return;

    // Near the threshold only one side may be excited: amount 0.001 gives left 0.000975, which is
    // skipped, and right 0.001025, which is excited.
    const auto leftAmount = juce::jlimit (0.0f, 1.0f, 0.975f * amount);
    const auto rightAmount = juce::jlimit (0.0f, 1.0f, 1.025f * amount);
    const bool exciteLeft = leftAmount >= minimumAmount;
    const bool exciteRight = rightAmount >= minimumAmount;
    const Excitation leftExcitation (type, leftAmount);
    const Excitation rightExcitation (type, rightAmount);
    auto position = std::fmod (phase.leftRight, leftRightPeriod);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right[i];
        auto l = limited (inLeft);
        auto r = limited (inRight);

        if (exciteLeft)
            l = leftExcitation (l);
        if (exciteRight)
            r = rightExcitation (r);

        const auto crossFeed = wobbleAt (position, leftRightPeriod) * 0.0025f * (l - r);
        // The added term is zero within full scale and the excess otherwise: an input of 1.3 is
        // excited as 1.0, and 0.3 is added back.
        right[i] = limited (r + crossFeed) + (inRight - limited (inRight));
        left[i] = limited (l - crossFeed) + (inLeft - limited (inLeft));

        // The step is read on every sample, so the wobble keeps its frequency at any running rate.
        position = advance (position, phase.step, leftRightPeriod);
    }

    phase.leftRight = position;
}

void applyMidSideExciter (juce::AudioBuffer<float>& buffer,
                          int type,
                          float midAmount,
                          float sideAmount,
                          ExciterPhase& phase) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    // Only the top is clamped here. A negative amount switches its path off through exciteMid or
    // exciteSide, and the jmax below keeps the square root in Excitation away from negative
    // values.
    const auto aM = 0.95f * midAmount;
    const auto aS = 1.08f * sideAmount;
    const auto midLimited = juce::jmin (aM, 1.0f);
    const auto sideLimited = juce::jmin (aS, 1.0f);
    const bool exciteMid = aM >= 0.0f && midLimited >= minimumAmount;
    const bool exciteSide = aS >= 0.0f && sideLimited >= minimumAmount;
    const Excitation midExcitation (type, juce::jmax (0.0f, midLimited));
    const Excitation sideExcitation (type, juce::jmax (0.0f, sideLimited));
    auto position = std::fmod (phase.midSide, midSidePeriod);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right[i];
        const auto l = limited (inLeft);
        const auto r = limited (inRight);
        // Half sum and half difference, so mid ± side gives back l and r exactly when nothing is
        // excited.
        auto mid = (l + r) * 0.5f;
        auto side = (l - r) * 0.5f;

        if (exciteMid)
            mid = midExcitation (mid);
        if (exciteSide)
            side = sideExcitation (side);

        // 0.2% of mid minus side, swung by the wobble, is fed into the side before left and right
        // are rebuilt as mid ± s.
        const auto s = limited (wobbleAt (position, midSidePeriod) * 0.002f * (mid - side) + side);
        left[i] = limited (mid + s) + (inLeft - l);
        right[i] = limited (mid - s) + (inRight - r);

        position = advance (position, phase.step, midSidePeriod);
    }

    phase.midSide = position;
}
} // namespace halvex
