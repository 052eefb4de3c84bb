#pragma once

#include "AntiderivativeTable.h"
#include "SaturationAlgorithms.h"
#include "ShapeAlgorithms.h"

#include <array>
#include <cmath>
#include <optional>

namespace halvex
{
// The antiderivatives of the memoryless shape and saturation curves, F(x) = integral of the curve
// from 0 to x, in double precision: a first-order anti-aliased stage divides differences of F
// over differences of its input, and in single precision those differences lose most of their
// digits when the input moves little. Each is built from the curve itself, with its float
// coefficients, so it integrates exactly the curve the plain stage evaluates. Closed forms where
// the curve has one; a Bessel series for the phase-modulated sines; a table for the rest.
namespace antiderivative
{
    inline constexpr double ln2 = 0.693147180559945309417;

    // ln cosh u, the integral of tanh, without overflow for large u.
    inline double logCosh (double u) noexcept
    {
        const auto a = std::fabs (u);
        return a + std::log1p (std::exp (-2.0 * a)) - ln2;
    }

    struct SineCosine
    {
        double sine, cosine;
    };

    // sin and cos in double precision, faster than the C library's pair for the arguments the
    // curves give (reduced by pi/2 in three parts, then Taylor polynomials to within 2e-17 on
    // -pi/4..pi/4); beyond 1e5 the C library's.
    inline SineCosine sineCosine (double x) noexcept
    {
        if (! (std::fabs (x) < 1.0e5))
            return { std::sin (x), std::cos (x) };

        constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to a whole number
        const auto j = (x * 0.636619772367581343076 + shifter) - shifter;
        const auto r =
            ((x - j * 1.57079632673412561417) - j * 6.07710050630396597660e-11) - j * 2.02226624879595063154e-21;
        const auto z = r * r;
        const auto z2 = z * z;
        const auto z4 = z2 * z2;

        // Estrin's scheme: the terms in pairs, so the chain of dependent operations stays short.
        const auto sineTail = ((-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0)))
                              + z4 * ((-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)) + z2 * (-1.0 / 1307674368000.0));
        const auto cosineTail = ((-0.5 + z * (1.0 / 24.0)) + z2 * (-1.0 / 720.0 + z * (1.0 / 40320.0)))
                                + z4
                                      * ((-1.0 / 3628800.0 + z * (1.0 / 479001600.0))
                                         + z2 * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0)));
        const auto sine = r + r * z * sineTail;
        const auto cosine = 1.0 + z * cosineTail;

        // The quadrant picks the polynomial and the signs.
        const auto quadrant = static_cast<long long> (j) & 3;
        const bool odd = (quadrant & 1) != 0;
        const auto sineBase = odd ? cosine : sine;
        const auto cosineBase = odd ? sine : cosine;
        return { (quadrant & 2) != 0 ? -sineBase : sineBase, ((quadrant + 1) & 2) != 0 ? -cosineBase : cosineBase };
    }

    // The integral of sin (x + depth sin (rate x)) from 0, from the Jacobi-Anger expansion
    //   sin (x + b sin (r x)) = sum over n of J_n(b) sin ((1 + n r) x),
    // summed up to the order where the Bessel functions fall below double precision. The
    // harmonics come from powers of exp (i r x), so each sample costs two sines and cosines.
    class PhaseModulatedSine
    {
    public:
        static constexpr int maxOrder = 40;

        // A rate of 1 / n for a whole n would divide by zero; the curves' rates are 2 and above.
        PhaseModulatedSine (double depth, double rate) noexcept;

        double operator() (double x) const noexcept { return sum (x) - atZero; }

    private:
        double sum (double x) const noexcept;

        std::array<double, maxOrder + 1> upper {}, lower {}; // J_n / (1 + n r) and J_-n / (1 - n r)
        double rate = 0.0, atZero = 0.0;
        int order = 0;
    };

    // J_0(x) .. J_(count - 1)(x) for x >= 0, by Miller's downward recurrence.
    void besselFirstKind (double x, double* values, int count) noexcept;
} // namespace antiderivative

// The antiderivative of each curve. Every one is built from the curve and a table; only the
// curves without a closed form or series use the table (and rebuild it when the curve changes).
template <class Curve>
struct CurveIntegral;

// The identity of unknown shape types and of saturation "None".
struct IdentityIntegral
{
    template <class Curve>
    IdentityIntegral (const Curve&, AntiderivativeTable&) noexcept
    {
    }
    double operator() (double x) const noexcept { return 0.5 * x * x; }
};

template <>
struct CurveIntegral<ShapeCurve<-1>> : IdentityIntegral
{
    using IdentityIntegral::IdentityIntegral;
};

template <>
struct CurveIntegral<SaturationCurve<0>> : IdentityIntegral
{
    using IdentityIntegral::IdentityIntegral;
};

// Fold: sin (k x)
template <>
struct CurveIntegral<ShapeCurve<0>>
{
    CurveIntegral (const ShapeCurve<0>& c, AntiderivativeTable&) noexcept : k (c.k), twiceInverse (2.0 / k) {}
    double operator() (double x) const noexcept
    {
        const auto s = antiderivative::sineCosine (0.5 * k * x).sine;
        return twiceInverse * s * s;
    }
    double k, twiceInverse;
};

// Oddify Shaper: (1 + d sin 5x) x
template <>
struct CurveIntegral<ShapeCurve<1>>
{
    CurveIntegral (const ShapeCurve<1>& c, AntiderivativeTable&) noexcept : depth (c.depth) {}
    double operator() (double x) const noexcept
    {
        const auto [sine, cosine] = antiderivative::sineCosine (5.0 * x);
        return 0.5 * x * x + depth * (sine * (1.0 / 25.0) - x * cosine * (1.0 / 5.0));
    }
    double depth;
};

// Neural Mutator: 2 / (1 + e^(s x)) - 1 = tanh (-s x / 2), s negative.
template <>
struct CurveIntegral<ShapeCurve<2>>
{
    CurveIntegral (const ShapeCurve<2>& c, AntiderivativeTable&) noexcept
        : halfSlope (-0.5 * c.negativeSlope), inverse (1.0 / halfSlope)
    {
    }
    double operator() (double x) const noexcept { return antiderivative::logCosh (halfSlope * x) * inverse; }
    double halfSlope, inverse;
};

// Harmonic Clip: tanh (x + d sin 3x) has no closed integral. Beyond |x| = 9.5 + d the argument
// stays past 9.5, where tanh is within 1.2e-8 of 1 (and the float curve exactly 1), so the
// table covers that and no more.
template <>
struct CurveIntegral<ShapeCurve<3>>
{
    static constexpr double cellsPerUnit = 128.0;
    static_assert (2.0 * (9.5 + 8.0) * cellsPerUnit <= AntiderivativeTable::largestCellCount, "depth is up to 8");

    CurveIntegral (const ShapeCurve<3>& c, AntiderivativeTable& t) noexcept : table (t)
    {
        const auto reach = 9.5 + static_cast<double> (c.depth);
        t.tabulate (
            { 0, 3, c.depth, 1.0f }, [&c] (double x) noexcept { return c (x); }, -reach, reach, cellsPerUnit);
    }
    double operator() (double x) const noexcept { return table (x); }
    const AntiderivativeTable& table;
};

// The phase-modulated sines: the series everywhere would cost a few dozen complex products a
// sample, so the inputs a band usually holds go through a table of it, and only the rest
// through the series itself.
template <class Curve>
struct PhaseModulatedIntegral
{
    static constexpr double reach = 4.0;
    static constexpr double cellsPerUnit = 128.0;

    PhaseModulatedIntegral (const Curve& c, int type, double d, double r, AntiderivativeTable& t) noexcept
        : table (t), depth (d), rate (r)
    {
        t.tabulate (
            { 0, type, c.depth, 1.0f }, [&c] (double x) noexcept { return c (x); }, -reach, reach, cellsPerUnit);
    }

    double operator() (double x) const noexcept
    {
        if (std::fabs (x) < reach)
            return table (x);

        // Its coefficients cost a set of Bessel functions: worked out when first needed.
        if (! series.has_value())
            series.emplace (depth, rate);

        return (*series) (x);
    }

    const AntiderivativeTable& table;
    double depth, rate;
    mutable std::optional<antiderivative::PhaseModulatedSine> series;
};

// Wave Shaper: sin (x + d sin 2x)
template <>
struct CurveIntegral<ShapeCurve<4>> : PhaseModulatedIntegral<ShapeCurve<4>>
{
    CurveIntegral (const ShapeCurve<4>& c, AntiderivativeTable& t) noexcept
        : PhaseModulatedIntegral (c, 4, c.depth, 2.0, t)
    {
    }
};

// Phase Scatter: sin (x + d sin (r x))
template <>
struct CurveIntegral<ShapeCurve<5>> : PhaseModulatedIntegral<ShapeCurve<5>>
{
    CurveIntegral (const ShapeCurve<5>& c, AntiderivativeTable& t) noexcept
        : PhaseModulatedIntegral (c, 5, c.depth, c.rate, t)
    {
    }
};

// Fracture: f sin (r x) + keep x
template <>
struct CurveIntegral<ShapeCurve<6>>
{
    CurveIntegral (const ShapeCurve<6>& c, AntiderivativeTable&) noexcept
        : f (c.f), rate (c.rate), keep (c.keep), sineScale (2.0 * f / rate)
    {
    }
    double operator() (double x) const noexcept
    {
        const auto s = antiderivative::sineCosine (0.5 * rate * x).sine;
        return sineScale * s * s + 0.5 * keep * x * x;
    }
    double f, rate, keep, sineScale;
};

// The smooth saturation curves do not change with the amount (the stage blends them with its
// input), so each has one table over the stage's input range -2..2 (beyond it the stage holds
// its edge), built once for the process and shared by every stage: a lookup costs a fraction of
// the logarithms and exponentials of their closed forms. prepareFixedTables builds them; it runs
// when a band chain is prepared, so the audio thread only reads them.
void prepareFixedTables();
const AntiderivativeTable& fixedSaturationTable (int type) noexcept; // Triode (1) .. Iron (5)

template <int type>
struct FixedTableIntegral
{
    FixedTableIntegral (const SaturationCurve<type>&, AntiderivativeTable&) noexcept
        : fixed (fixedSaturationTable (type))
    {
    }
    double operator() (double x) const noexcept { return fixed (x); }
    const AntiderivativeTable& fixed;
};

// Triode: 0.1 x^3 + tanh (2.1875 x)
template <>
struct CurveIntegral<SaturationCurve<1>> : FixedTableIntegral<1>
{
    using FixedTableIntegral::FixedTableIntegral;
};

// Pentode: 0.175 x^5 + tanh (3 x)
template <>
struct CurveIntegral<SaturationCurve<2>> : FixedTableIntegral<2>
{
    using FixedTableIntegral::FixedTableIntegral;
};

// Tape: atan (2.25 x)
template <>
struct CurveIntegral<SaturationCurve<3>> : FixedTableIntegral<3>
{
    using FixedTableIntegral::FixedTableIntegral;
};

// Nickel: 0.8 tanh (1.75 x) + 0.2 x
template <>
struct CurveIntegral<SaturationCurve<4>> : FixedTableIntegral<4>
{
    using FixedTableIntegral::FixedTableIntegral;
};

// Iron: 0.9 tanh (2.5 x)
template <>
struct CurveIntegral<SaturationCurve<5>> : FixedTableIntegral<5>
{
    using FixedTableIntegral::FixedTableIntegral;
};

// Germanium: sign (x) |x|^0.85
template <>
struct CurveIntegral<SaturationCurve<6>>
{
    CurveIntegral (const SaturationCurve<6>&, AntiderivativeTable&) noexcept {}
    double operator() (double x) const noexcept
    {
        constexpr auto power = 1.0 + static_cast<double> (0.85f);
        return std::pow (std::fabs (x), power) * (1.0 / power);
    }
};
} // namespace halvex
