/*
 * Checks shapeSample and saturateSample against the formulas in DspReference for each of types 0
 * to 6, over negative, zero, small, full-scale and over-range inputs. The tolerance comes from
 * reference::tolerance of the expected value. Worked values pin a few points to hand-computed
 * numbers, zero input must give exactly zero, and each trim table's linear gains must equal its
 * decibel list.
 */
#include "DspReference.h"
#include "dsp/SaturationAlgorithms.h"
#include "dsp/ShapeAlgorithms.h"
#include "dsp/TrimTables.h"

#include <gtest/gtest.h>

namespace
{
using namespace halvex;

// Negative, zero, small, full-scale and over-range inputs.
constexpr float inputs[] = { -4.0f,  -1.5f, -1.0f, -0.7f, -0.25f, -0.001f, 0.0f,
                             0.001f, 0.3f,  0.5f,  0.9f,  1.0f,   1.3f,    3.0f };
// The smallest amount is near zero but not zero, so the curves are also checked close to their
// linear end.
constexpr float amounts[] = { 0.0002f, 0.1f, 0.35f, 0.5f, 0.77f, 1.0f };

TEST (ShapeAlgorithms, EveryCurveFollowsItsFormula)
{
    for (int type = 0; type < 7; ++type)
        for (auto a : amounts)
            for (auto x : inputs)
            {
                const auto expected = reference::shape (type, a, x);
                EXPECT_NEAR (shapeSample (x, type, a), expected, reference::tolerance (expected))
                    << "type " << type << ", amount " << a << ", x " << x;
            }
}

TEST (ShapeAlgorithms, WorkedValues)
{
    // Fold at amount 1 is sin(17x).
    EXPECT_NEAR (shapeSample (0.2f, 0, 1.0f), std::sin (3.4), 1.0e-6);

    // Neural Mutator at amount 1 is a steep sigmoid: 2 / (1 + e^-3.1) - 1 at x = 0.1.
    EXPECT_NEAR (shapeSample (0.1f, 2, 1.0f), 0.914, 0.0005);
    EXPECT_NEAR (shapeSample (-0.1f, 2, 1.0f), -0.914, 0.0005);

    // Fracture at amount 1: 0.1 sin(90x) + 0.9x.
    EXPECT_NEAR (shapeSample (0.5f, 6, 1.0f), 0.1 * std::sin (45.0) + 0.45, 1.0e-5);
}

TEST (ShapeAlgorithms, SilenceStaysSilent)
{
    for (int type = 0; type < 7; ++type)
        for (auto a : amounts)
            EXPECT_EQ (shapeSample (0.0f, type, a), 0.0f) << "type " << type << ", amount " << a;
}

TEST (SaturationAlgorithms, EveryCurveFollowsItsFormula)
{
    for (int type = 0; type < 7; ++type)
        for (auto x : inputs)
        {
            const auto expected = reference::saturate (type, x);
            EXPECT_NEAR (saturateSample (x, type), expected, reference::tolerance (expected))
                << "type " << type << ", x " << x;
        }
}

TEST (SaturationAlgorithms, WorkedValues)
{
    // Germanium keeps the sign of an odd power: -(0.5^0.85).
    EXPECT_NEAR (saturateSample (-0.5f, 6), -0.5548, 0.0001);

    // The odd powers of Triode and Pentode keep the sign of x.
    EXPECT_NEAR (saturateSample (-2.0f, 1), -0.8 - std::tanh (4.375), 1.0e-5);
    EXPECT_NEAR (saturateSample (-2.0f, 2), -5.6 - std::tanh (6.0), 1.0e-5);

    // "None" and unknown types leave the sample alone.
    for (auto type : { 0, 7, -1 })
        EXPECT_EQ (saturateSample (0.731f, type), 0.731f) << "type " << type;
}

TEST (SaturationAlgorithms, SilenceStaysSilent)
{
    for (int type = 0; type < 7; ++type)
        EXPECT_EQ (saturateSample (0.0f, type), 0.0f) << "type " << type;
}

TEST (TrimTables, GainsAreTheDecibelValues)
{
    // The tolerance is a millionth of the expected gain, a relative bound whatever the gain's
    // size.
    const auto check = [] (const auto& gains, const double* decibels, const char* table)
    {
        for (size_t i = 0; i < gains.size(); ++i)
            EXPECT_NEAR (gains[i], reference::gain (decibels[i]), 1.0e-6 * reference::gain (decibels[i]))
                << table << " " << i;
    };

    // The sizes are asserted first, so that check never reads a decibel list past its end.
    ASSERT_EQ (shapeTrimGains.size(), std::size (reference::shapeTrimsDb));
    ASSERT_EQ (warpTrimGains.size(), std::size (reference::warpTrimsDb));
    ASSERT_EQ (saturationTrimGains.size(), std::size (reference::saturationTrimsDb));
    ASSERT_EQ (circuitryTrimGains.size(), std::size (reference::circuitryTrimsDb));

    check (shapeTrimGains, reference::shapeTrimsDb, "shape");
    check (warpTrimGains, reference::warpTrimsDb, "warp");
    check (saturationTrimGains, reference::saturationTrimsDb, "saturation");
    check (circuitryTrimGains, reference::circuitryTrimsDb, "circuitry");
}
} // namespace
