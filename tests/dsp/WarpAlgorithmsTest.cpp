#include "dsp/WarpAlgorithms.h"
#include "DspReference.h"

#include <gtest/gtest.h>

namespace
{
using namespace halvex;

constexpr int shred = 4;

constexpr float inputs[] = { -5.0f,  -1.2f, -1.0f, -0.7f, -0.25f, -0.001f, 0.0f,
                             0.001f, 0.3f,  0.5f,  0.9f,  1.0f,   1.3f,    4.0f };
constexpr float amounts[] = { 0.0002f, 0.1f, 0.35f, 0.5f, 0.6f, 0.77f, 0.9f, 1.0f };

TEST (WarpAlgorithms, EveryStatelessCurveFollowsItsFormula)
{
    ShredState hold;
    for (int type = 0; type < 12; ++type)
    {
        if (type == shred)
            continue;

        for (auto a : amounts)
            for (auto x : inputs)
            {
                const auto expected = reference::warp (type, a, x);
                EXPECT_NEAR (warpSample (x, type, a, hold), expected, reference::tolerance (expected))
                    << "type " << type << ", amount " << a << ", x " << x;
            }
    }
}

TEST (WarpAlgorithms, InputAndOutputStayWithinFullScale)
{
    ShredState hold;
    for (int type = 0; type < 12; ++type)
        for (auto a : amounts)
        {
            // Anything beyond full scale is seen as full scale. Each call starts from the same
            // Shred hold, so "Shred" compares like with like.
            const auto fromSameHold = [&] (float x)
            {
                warpSample (0.3f, shred, 0.0f, hold);
                return warpSample (x, type, a, hold);
            };

            EXPECT_EQ (fromSameHold (5.0f), fromSameHold (1.0f)) << "type " << type << ", amount " << a;
            EXPECT_EQ (fromSameHold (-5.0f), fromSameHold (-1.0f)) << "type " << type << ", amount " << a;

            for (auto x : inputs)
            {
                const auto y = warpSample (x, type, a, hold);
                EXPECT_TRUE (y >= -1.0f && y <= 1.0f)
                    << "type " << type << ", amount " << a << ", x " << x << " gives " << y;
            }
        }
}

TEST (WarpAlgorithms, WorkedValues)
{
    ShredState hold;
    // Harmoshift at 0.5: 0.5 + sin(pi / 2) = 1.5, trimmed by -13 dB; the negative half-wave is pushed past zero.
    EXPECT_NEAR (warpSample (0.5f, 5, 0.5f, hold), 0.336, 0.0005);
    EXPECT_NEAR (warpSample (-0.5f, 5, 0.5f, hold), 0.5 * reference::gain (-13), 1.0e-6);

    // "None" limits to -1..1 and does nothing else.
    EXPECT_EQ (warpSample (-3.0f, 0, 1.0f, hold), -1.0f);
    EXPECT_EQ (warpSample (0.42f, 0, 0.3f, hold), 0.42f);

    // Hyper Parabola: 0 stays 0, full scale reaches S(2), about 1.054 before its -15 dB trim.
    EXPECT_EQ (warpSample (0.0f, 10, 0.7f, hold), 0.0f);
    EXPECT_NEAR (warpSample (1.0f, 10, 0.7f, hold), 1.054 * reference::gain (-15), 0.0005);
    EXPECT_NEAR (warpSample (-1.0f, 10, 0.7f, hold), -1.054 * reference::gain (-15), 0.0005);

    // Unknown types behave as "None".
    EXPECT_EQ (warpSample (0.42f, 12, 0.5f, hold), 0.42f);
    EXPECT_EQ (warpSample (-2.0f, -1, 0.5f, hold), -1.0f);
}

TEST (WarpAlgorithms, FoldbackJumpsToEitherSideOfZeroButKeepsZeroItself)
{
    ShredState hold;
    // At amount 1 the fold just beside 0 is -t = -1, with the sign of the input.
    const auto besideZero = std::tanh (4.0) / std::tanh (2.0) * reference::gain (-18);
    EXPECT_NEAR (warpSample (1.0e-7f, 1, 1.0f, hold), besideZero, 1.0e-5);
    EXPECT_NEAR (warpSample (-1.0e-7f, 1, 1.0f, hold), -besideZero, 1.0e-5);
    EXPECT_EQ (warpSample (0.0f, 1, 1.0f, hold), 0.0f);
    EXPECT_EQ (warpSample (-0.0f, 1, 1.0f, hold), 0.0f);
}

// A curve that gave a constant for silence would put out DC.
TEST (WarpAlgorithms, EveryTypeGivesSilenceForSilence)
{
    for (int type = 0; type < 12; ++type)
        for (auto a : amounts)
        {
            ShredState hold;
            for (int call = 0; call < 40; ++call)
            {
                EXPECT_EQ (warpSample (0.0f, type, a, hold), 0.0f) << "type " << type << ", amount " << a;
                EXPECT_EQ (warpSample (-0.0f, type, a, hold), 0.0f) << "type " << type << ", amount " << a;
            }
        }
}

TEST (WarpAlgorithms, TensionCurveStopsGrowingAtPointSix)
{
    ShredState hold;
    for (auto x : inputs)
    {
        EXPECT_EQ (warpSample (x, 2, 0.6f, hold), warpSample (x, 2, 0.9f, hold)) << "x " << x;
        EXPECT_EQ (warpSample (x, 2, 0.6f, hold), warpSample (x, 2, 1.0f, hold)) << "x " << x;
    }

    EXPECT_NE (warpSample (0.3f, 2, 0.3f, hold), warpSample (0.3f, 2, 0.6f, hold));
}
} // namespace
