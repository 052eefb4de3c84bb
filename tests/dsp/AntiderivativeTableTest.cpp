#include "dsp/AdaaStages.h"
#include "dsp/TrimTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

// The band chain spreads a table's building over many blocks, a share of its cells at a time.
namespace
{
using namespace halvex;

struct Curve
{
    const char* name;
    std::function<void (AntiderivativeTable&)> build; // builds (its share of) the table for the curve
};

// Harmonic Clip's wide table, Wave Shaper's, and Foldback's, whose corners split cells.
const Curve curves[] = {
    { "Harmonic Clip", [] (AntiderivativeTable& t) { CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (0.8f), t); } },
    { "Wave Shaper", [] (AntiderivativeTable& t) { CurveIntegral<ShapeCurve<4>> (ShapeCurve<4> (0.6f), t); } },
    { "Foldback", [] (AntiderivativeTable& t)
      { WarpAdaa<WarpCurve<1>> (WarpCurve<1> (0.7f), trimGainAt (warpTrimGains, 1), 1.0f, t); } },
};

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Reads both tables across their range and past its ends.
void expectSameTable (const AntiderivativeTable& built, const AntiderivativeTable& whole, const char* name)
{
    for (double x = -20.0; x < 20.0; x += 0.00731)
        ASSERT_TRUE (sameBits (built (x), whole (x))) << name << " at " << x;
}
} // namespace

TEST (AntiderivativeTable, ATableBuiltInSharesIsTheTableBuiltWhole)
{
    for (const auto& curve : curves)
    {
        AntiderivativeTable whole, shared;
        whole.prepare();
        shared.prepare();
        curve.build (whole);
        ASSERT_TRUE (whole.isComplete()) << curve.name;

        for (const double share : { 0.0, 0.013, 0.25, 0.25, 0.6, 0.999 })
        {
            shared.setBuildShare (share);
            curve.build (shared);
            EXPECT_FALSE (shared.isComplete()) << curve.name << " at " << share;
            EXPECT_LE (shared.cellsBuilt(), (int) std::ceil (share * whole.cellCount())) << curve.name;
        }

        shared.setBuildShare (1.0);
        curve.build (shared);
        ASSERT_TRUE (shared.isComplete()) << curve.name;
        EXPECT_EQ (shared.cornerCount(), whole.cornerCount()) << curve.name;
        expectSameTable (shared, whole, curve.name);
    }
}

// A new curve half way through a build starts again, and the finished table is the new curve's.
TEST (AntiderivativeTable, ANewCurveInTheMiddleOfABuildStartsAgain)
{
    AntiderivativeTable whole, shared;
    whole.prepare();
    shared.prepare();
    CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (0.3f), whole);

    shared.setBuildShare (0.5);
    CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (0.8f), shared);
    CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (0.3f), shared);
    EXPECT_FALSE (shared.isComplete());
    EXPECT_LE (shared.cellsBuilt(), (whole.cellCount() + 1) / 2);

    shared.setBuildShare (1.0);
    CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (0.3f), shared);
    ASSERT_TRUE (shared.isComplete());
    expectSameTable (shared, whole, "Harmonic Clip");
}
