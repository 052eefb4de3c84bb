#pragma once

#include "Antiderivatives.h"
#include "StageKernels.h"
#include "StageLoops.h"
#include "WarpAlgorithms.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
// The memoryless stages as the anti-aliased loop sees them: the whole stage function g (curve,
// trim, blend with the input and the stage's limits) on floats through the stage's own loop, and
// its antiderivative G in double precision. Taking the stage as one function keeps the dry part
// of each blend on the same half-sample grid as the curve: G holds (1 - amount) x^2 / 2 for it.
// Built once per block, like the curves; a stage whose antiderivative is tabulated rebuilds the
// table it is given only when its curve or amount changed.

// Shape: x + (trim f(x) - x) amount
template <class Curve>
struct ShapeAdaa
{
    ShapeAdaa (const Curve& c, float trimGain, float stageAmount, AntiderivativeTable& table) noexcept
        : curve (c), integral (c, table), trim (trimGain), amount (stageAmount)
    {
    }

    double antiderivative (double x) const noexcept
    {
        const auto a = static_cast<double> (amount);
        return (1.0 - a) * 0.5 * x * x + a * static_cast<double> (trim) * integral (x);
    }

    // The stage function on a float, a batch or (for checking the antiderivative) a double.
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return blendStage (x, curve, trim, amount);
    }

    template <class Arch>
    void apply (float* samples, int numSamples) const noexcept
    {
        stageloops::blend<Arch> (samples, numSamples, curve, trim, amount);
    }

    // A curve that knows its average in closed form skips the antiderivatives altogether.
    static constexpr bool averagesInClosedForm = HasClosedAverage<Curve>::value;

    template <class Arch>
    void applyAverages (float* samples, const float* previous, int numSamples) const noexcept
    {
        if constexpr (averagesInClosedForm)
            stageloops::blendAverages<Arch> (samples, previous, numSamples, curve, trim, amount);
    }

    Curve curve;
    CurveIntegral<Curve> integral;
    float trim, amount;
};

// Saturation: the shape stage's blend on the input limited to -2..2; beyond the limits the
// stage holds its edge value, so G goes on in a straight line.
template <class Curve>
struct SaturationAdaa
{
    static constexpr double limit = 2.0;

    SaturationAdaa (const Curve& c, float trimGain, float stageAmount, AntiderivativeTable& table) noexcept
        : curve (c), integral (c, table), trim (trimGain), amount (stageAmount)
    {
        const auto a = static_cast<double> (amount), t = static_cast<double> (trim);
        atLow = inside (-limit);
        atHigh = inside (limit);
        edgeLow = (1.0 - a) * -limit + a * t * curve (-limit);
        edgeHigh = (1.0 - a) * limit + a * t * curve (limit);
    }

    double antiderivative (double x) const noexcept
    {
        if (x > limit)
            return atHigh + edgeHigh * (x - limit);

        if (x < -limit)
            return atLow + edgeLow * (x + limit);

        return inside (x);
    }

    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return saturationStage (x, curve, trim, amount);
    }

    template <class Arch>
    void apply (float* samples, int numSamples) const noexcept
    {
        stageloops::saturate<Arch> (samples, numSamples, curve, trim, amount);
    }

    Curve curve;
    CurveIntegral<Curve> integral;
    float trim, amount;

private:
    double inside (double x) const noexcept
    {
        const auto a = static_cast<double> (amount);
        return (1.0 - a) * 0.5 * x * x + a * static_cast<double> (trim) * integral (x);
    }

    double atLow = 0.0, atHigh = 0.0, edgeLow = 0.0, edgeHigh = 0.0;
};

// A function whose sign changes where the warp curve itself has a corner; only Foldback has any.
template <class Curve>
double cornersOf (const Curve&, double) noexcept
{
    return 1.0;
}

// Foldback's triangle turns at every multiple of its threshold t, and its magnitude, which the
// curve takes, halfway between.
inline double cornersOf (const WarpCurve<1>& curve, double x) noexcept
{
    return std::sin (2.0 * 3.14159265358979323846 * x / static_cast<double> (curve.t));
}

template <class Curve>
struct CurveTypeIndex;

template <int type>
struct CurveTypeIndex<WarpCurve<type>>
{
    static constexpr int value = type;
};

// Warp (stateless curves only): w(x), the trimmed curve limited to -1..1 on the input limited
// to -1..1, is tabulated (few warp curves have a closed integral, and the limits put corners in
// all of them); the blend x + (w - x) amount is then limited to -2..2, which it reaches only
// outside -1..1, where w is constant and G is a parabola and then a line.
template <class Curve>
struct WarpAdaa
{
    static_assert (! Curve::holdsState, "Shred runs sample by sample");
    static constexpr double cellsPerUnit = 512.0;
    static constexpr int cellCount = 1024; // what its table must be prepared for
    static_assert (2.0 * cellsPerUnit == cellCount);

    WarpAdaa (const Curve& c, float trimGain, float stageAmount, AntiderivativeTable& table) noexcept
        : curve (c), trim (trimGain), amount (stageAmount), bent (table)
    {
        // The limit on the trimmed curve sets in where it crosses -1 or 1: a corner, as are the
        // curve's own.
        table.tabulate (
            { 2, CurveTypeIndex<Curve>::value, amount, trim },
            [this] (double x) noexcept { return statelessWarpOutput (x, curve, trim); },
            -1.0,
            1.0,
            cellsPerUnit,
            [this] (double x) noexcept {
                return (std::fabs (curve (limitTo (x, -1.0f, 1.0f)) * static_cast<double> (trim)) - 1.0)
                       * cornersOf (curve, x);
            });

        const auto a = static_cast<double> (amount);

        // Where (1 - a) x + a w reaches the limit on either side; with a = 1 it never does.
        if (a < 1.0)
        {
            cornerHigh = std::max (1.0, (2.0 - a * bent.highestSlope()) / (1.0 - a));
            cornerLow = std::min (-1.0, (-2.0 - a * bent.lowestSlope()) / (1.0 - a));
        }

        atCornerHigh = blended (cornerHigh);
        atCornerLow = blended (cornerLow);
    }

    double antiderivative (double x) const noexcept
    {
        if (x > cornerHigh)
            return atCornerHigh + 2.0 * (x - cornerHigh);

        if (x < cornerLow)
            return atCornerLow - 2.0 * (x - cornerLow);

        return blended (x);
    }

    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return warpStage (x, curve, trim, amount);
    }

    template <class Arch>
    void apply (float* samples, int numSamples) const noexcept
    {
        stageloops::warp<Arch> (samples, numSamples, curve, trim, amount);
    }

    Curve curve;
    float trim, amount;

private:
    double blended (double x) const noexcept
    {
        if (std::isinf (x))
            return 0.0;

        const auto a = static_cast<double> (amount);
        return (1.0 - a) * 0.5 * x * x + a * bent (x);
    }

    const AntiderivativeTable& bent;
    double cornerHigh = HUGE_VAL, cornerLow = -HUGE_VAL, atCornerHigh = 0.0, atCornerLow = 0.0;
};
} // namespace halvex
