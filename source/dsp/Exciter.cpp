#include "Exciter.h"

#include <array>

namespace halvex
{
namespace
{
    constexpr float minimumAmount = 0.001f;
    constexpr float twoPi = 6.2831855f;

    // The cross-feed wobble starts again with every block, so its first values repeat block after
    // block: they are worked out once, by the same expression, and read back.
    template <int period>
    struct Wobble
    {
        static constexpr int tableSize = 4096;

        Wobble() noexcept
        {
            for (int i = 0; i < tableSize; ++i)
                values[static_cast<size_t> (i)] = compute (i);
        }

        static float compute (int i) noexcept
        {
            return std::sin (twoPi * static_cast<float> (i) / static_cast<float> (period));
        }

        float operator[] (int i) const noexcept
        {
            return i < tableSize ? values[static_cast<size_t> (i)] : compute (i);
        }

        std::array<float, tableSize> values {};
    };

    const Wobble<37> leftRightWobble;
    const Wobble<53> midSideWobble;

    // Everything of one excitation that depends only on the type and the amount.
    struct Excitation
    {
        Excitation (int exciterType, float amount) noexcept
            : type (exciterType), a (amount)
        {
            const auto trim = (type >= 0 && type < 3) ? juce::Decibels::decibelsToGain (exciterTrimsDb[type]) : 1.0f;
            compensation = 1.0f + std::sqrt (a) * (trim - 1.0f);
        }

        float operator() (float v) const noexcept
        {
            const auto w = juce::jlimit (-1.0f, 1.0f, v);
            float u = w;

            switch (type)
            {
                case 0:
                    u = w + (std::tanh ((4.0f * a + 2.0f) * w) - w) * 0.6f * a;
                    break;
                case 1:
                    u = w + (std::tanh ((2.5f * a + 1.5f) * w) - w) * 0.8f * a;
                    break;
                case 2:
                    u = w + (0.4f * std::sin ((2.0f * a + 3.0f) * w) + std::tanh ((3.0f * a + 2.0f) * w)) * 0.4f * a;
                    break;
                default:
                    break;
            }

            return juce::jlimit (-1.0f, 1.0f, u * compensation);
        }

        int type;
        float a;
        float compensation = 1.0f;
    };
} // namespace

float exciteSample (float v, int type, float amount) noexcept
{
    return Excitation (type, amount) (v);
}

void applyLeftRightExciter (juce::AudioBuffer<float>& buffer, int type, float amount) noexcept
{
    if (amount < minimumAmount || buffer.getNumChannels() < 2)
        return;

    const auto leftAmount = juce::jlimit (0.0f, 1.0f, 0.975f * amount);
    const auto rightAmount = juce::jlimit (0.0f, 1.0f, 1.025f * amount);
    const bool exciteLeft = leftAmount >= minimumAmount;
    const bool exciteRight = rightAmount >= minimumAmount;
    const Excitation leftExcitation (type, leftAmount);
    const Excitation rightExcitation (type, rightAmount);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        auto l = left[i];
        auto r = right[i];

        if (exciteLeft)
            l = leftExcitation (l);
        if (exciteRight)
            r = rightExcitation (r);

        const auto crossFeed = leftRightWobble[i] * 0.0025f * (l - r);
        right[i] = juce::jlimit (-1.0f, 1.0f, r + crossFeed);
        left[i] = juce::jlimit (-1.0f, 1.0f, l - crossFeed);
    }
}

void applyMidSideExciter (juce::AudioBuffer<float>& buffer, int type, float midAmount, float sideAmount) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    const auto aM = 0.95f * midAmount;
    const auto aS = 1.08f * sideAmount;
    const auto midLimited = juce::jmin (aM, 1.0f);
    const auto sideLimited = juce::jmin (aS, 1.0f);
    const bool exciteMid = aM >= 0.0f && midLimited >= minimumAmount;
    const bool exciteSide = aS >= 0.0f && sideLimited >= minimumAmount;
    const Excitation midExcitation (type, juce::jmax (0.0f, midLimited));
    const Excitation sideExcitation (type, juce::jmax (0.0f, sideLimited));

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        auto mid = (left[i] + right[i]) * 0.5f;
        auto side = (left[i] - right[i]) * 0.5f;

        if (exciteMid)
            mid = midExcitation (mid);
        if (exciteSide)
            side = sideExcitation (side);

        const auto s = juce::jlimit (-1.0f, 1.0f, midSideWobble[i] * 0.002f * (mid - side) + side);
        left[i] = juce::jlimit (-1.0f, 1.0f, mid + s);
        right[i] = juce::jlimit (-1.0f, 1.0f, mid - s);
    }
}
} // namespace halvex
