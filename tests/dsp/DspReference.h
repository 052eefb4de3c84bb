/*
 * Double-precision reference formulas for each band-chain stage (shape, warp, saturation and
 * circuitry), with per-type trims in decibels that scale each stage's output. shape, saturate and
 * warpCurve choose a curve by type index. warp clamps its input to ±1, applies the curve and trim,
 * and clamps again. circuitry carries a one-value memory by reference, so callers can step it
 * sample by sample. chain applies the stages in order, blending each toward its curve by its
 * amount, then applies the dry/wet mix and output level; tolerance sets how close a
 * single-precision result must come.
 */
#pragma once

#include <algorithm>
#include <cmath>

// The stage formulas evaluated in double precision, written independently of the plug-in's
// single-precision code so that the tests can hold it to them.
namespace reference
{
constexpr double pi = 3.14159265358979323846;

// Converts dB to a linear factor: -6 dB gives about 0.501 and +4 dB about 1.585.
inline double gain (double decibels) { return std::pow (10.0, decibels / 20.0); }

// Each table is indexed by type, so it needs an entry for every type its stage uses; the circuitry
// table starts at type 1.
constexpr double shapeTrimsDb[] = { -14, -9.6, -16.5, -16, -15, -14, -0.8 };
constexpr double warpTrimsDb[] = { 0, -18, 0, -12, 0, -13, -14, 0, -13.5, -13.5, -15, -16 };
constexpr double saturationTrimsDb[] = { 0, -6, -7.5, -3.5, -0.5, -1.5, -1 };
constexpr double circuitryTrimsDb[] = { -1.8, 4, 5.8, 0.8, -1.9, -2.7, -1.5, 1.3 };

// a is the stage amount; at a = 0, type 0 is sin(x) and type 6 is x itself, because f is then 0.
inline double shape (int type, double a, double x)
{
    switch (type)
    {
        case 0:
            return std::sin ((16 * a + 1) * x);
        case 1:
            return (1 + 4.5 * a * std::sin (5 * x)) * x;
        case 2:
            return 2 / (1 + std::exp (-(30 * a + 1) * x)) - 1;
        case 3:
            return std::tanh (x + 8 * a * std::sin (3 * x));
        case 4:
            return std::sin (x + 6 * a * std::sin (2 * x));
        case 5:
            return std::sin (x + a * std::sin ((20 * a + 5) * x));
        case 6:
        {
            const double f = 0.1 * a;
            return f * std::sin ((400 * f + 50) * x) + (1 - f) * x;
        }
        default:
            return x;
    }
}

inline double saturate (int type, double x)
{
    switch (type)
    {
        case 1:
            return 0.1 * std::pow (x, 3) + std::tanh (2.1875 * x);
        case 2:
            return 0.175 * std::pow (x, 5) + std::tanh (3 * x);
        case 3:
            return std::atan (2.25 * x);
        case 4:
            return 0.8 * std::tanh (1.75 * x) + 0.2 * x;
        case 5:
            return 0.9 * std::tanh (2.5 * x);
        case 6:
            return (x < 0 ? -1 : 1) * std::pow (std::abs (x), 0.85);
        default:
            return x;
    }
}

// Normalised so that soft(1) = 1 and soft(-1) = -1, while the slope of 1.8 shapes the curve in
// between.
inline double soft (double u) { return std::tanh (1.8 * u) / std::tanh (1.8); }

// The warp curve v of every stateless type ("Shred" has its own model in its test).
inline double warpCurve (int type, double a, double xc)
{
    // m rises along a half cosine from 0 at a = 0 to 1 at a = 1, passing 0.5 at a = 0.5; several
    // curves use it to cross-fade between a shaped form and xc itself.
    const double m = 0.5 - 0.5 * std::cos (pi * a);
    const double sign = std::signbit (xc) ? -1.0 : 1.0;

    switch (type)
    {
        case 1:
        {
            const double t = 0.95 * a + 0.05;
            const double r = std::fmod (t + xc, 2 * t);
            const double w = 2 * std::abs (r - t) - t;
            // Zero must return zero explicitly, because at xc = 0 the fold gives r = t and w = -t,
            // not 0.
            if (xc == 0)
                return 0;
            return std::tanh (4 * (m * sign * std::abs (w) + (1 - m) * xc)) / std::tanh (2.0);
        }
        case 2:
        {
            // b stops at 0.6, so the pre-gain gain(3b/0.6) reaches at most +3 dB.
            const double b = std::min (a, 0.6);
            const double p = xc + b * (xc / (1 + 84 * b * std::abs (xc)) - xc);
            return soft (gain (3 * b / 0.6) * p);
        }
        case 3:
            return soft (m * (8 * std::cos (pi * xc) + 0.6) * xc + (1 - m) * xc);
        case 5:
            return xc >= 0 ? xc + 2 * a * std::sin (pi * xc) : xc - 2 * a * std::sin (pi * xc);
        case 6:
            return soft (xc + 1.5 * a * std::sin ((6 * a + 3) * xc));
        case 7:
        {
            const auto spiral = [&] (double u)
            {
                const double phi = (12 * a + 1) * (u + 0.25);
                return soft (m * 0.4 * (std::sin (phi) + std::cos (phi)) + (1 - m) * u);
            };
            // Subtracting spiral(0) maps zero to zero, since at u = 0 phi is (12a + 1)/4 and its
            // sine plus cosine need not vanish.
            return spiral (xc) - spiral (0);
        }
        case 8:
            return soft (m * std::sin (xc + 4 * a * std::sin (2.5 * xc)) + (1 - m) * xc);
        case 9:
            return soft (std::sin (xc + 5 * a * std::sin (3 * xc)));
        case 10:
        {
            // At xc = 0, p is 1 and the result is soft(0) = 0; at |xc| = 1, p is 0 and the result
            // is soft(±2).
            const double p = std::pow (1 - std::abs (xc), 10 * a + 1.5);
            return soft (sign * 2 * (1 - p));
        }
        case 11:
            return soft (5 * a * std::sin ((8 * a + 1) * xc) + (1 - a) * xc);
        default:
            return xc;
    }
}

inline double warp (int type, double a, double x)
{
    const double xc = std::clamp (x, -1.0, 1.0);
    // Types outside 0 to 11 get no trim, and the default branch makes their curve xc itself.
    const double trim = type >= 0 && type < 12 ? gain (warpTrimsDb[type]) : 1.0;
    return std::clamp (warpCurve (type, a, xc) * trim, -1.0, 1.0);
}

// One circuitry model with its memory m and drive k, final trim included.
inline double circuitry (int type, double x, double& m, double k = 1)
{
    // c, d and f scale with the drive k; at k = 1 they are 0.3, 1.3 and 0.2. T scales v by 0.2·p
    // dB, so p = -0.2 gives -0.04 dB.
    const double c = 0.3 * k, d = 1 + c, f = 0.2 * k;
    const auto T = [] (double v, double p) { return v * gain (0.2 * p); };
    double y = x;

    switch (type)
    {
        case 1:
            y = T (std::tanh (d * x), -0.2 * k);
            break;
        case 2:
        {
            const double u = std::tanh ((x + 0.05) * 0.5 * d) - std::tanh (0.05 * 0.5 * d);
            // The memory moves toward u before y uses it, so the output already carries this
            // sample's update.
            m += (u - m) * (c * 0.0001);
            y = u + m * c * 0.01;
            break;
        }
        case 3:
        {
            const double e = 0.4 * d;
            const double u = 0.7 * (std::tanh ((x + 0.05) * e) - std::tanh (0.05 * e)) + 0.3 * std::tanh (e * x);
            m += (u - m) * (f * 0.0001);
            y = u + m * f * 0.01;
            break;
        }
        case 4:
        {
            const double q = f + 0.3;
            y = 0.5 * (std::tanh ((x + 0.05) * q) - std::tanh (0.05 * q)) + 0.5 * std::tanh (d * x);
            break;
        }
        case 5:
            y = T (T (std::tanh (d * x), 0.2 * k), -0.2 * k);
            break;
        case 6:
            y = T (std::tanh (1.1 * d * x), 0.2 * k);
            break;
        case 7:
            y = T (std::tanh (d * x), 0.15 * k);
            break;
        case 8:
        {
            const double u = 0.05 * std::tanh (0.3 * d * x) + 0.95 * x;
            m += (u - m) * (0.1 * k * 0.0001);
            y = u + m * 0.1 * k * 0.01;
            break;
        }
        default:
            // Unknown types return x untouched and skip the trim, whose table covers only types 1
            // to 8.
            return x;
    }

    return y * gain (circuitryTrimsDb[type - 1]);
}

struct ChainSettings
{
    // The defaults switch every stage off at full wet and unity level, so chain returns x
    // unchanged.
    double shapeAmount = 0, warpAmount = 0, saturationAmount = 0, dryWet = 1, outputLevel = 1;
    int shapeType = 0, warpType = 0, saturationType = 0, circuitryType = 0;
};

// The whole band chain for one sample of a stateless warp type.
inline double chain (const ChainSettings& s, double x, double dry, double& memory)
{
    // A stage runs only when its amount exceeds 0.0001, and it blends toward its trimmed curve by
    // that amount: at an amount of 0.25, x moves a quarter of the way.
    if (s.shapeAmount > 0.0001)
        x += (shape (s.shapeType, s.shapeAmount, x) * gain (shapeTrimsDb[s.shapeType]) - x) * s.shapeAmount;

    if (s.warpAmount > 0.0001)
        x = std::clamp (x + (warp (s.warpType, s.warpAmount, x) - x) * s.warpAmount, -2.0, 2.0);

    if (s.saturationAmount > 0.0001)
    {
        x = std::clamp (x, -2.0, 2.0); // the stage's input limit
        x += (saturate (s.saturationType, x) * gain (saturationTrimsDb[s.saturationType]) - x) * s.saturationAmount;
    }

    if (s.circuitryType != 0)
        x = circuitry (s.circuitryType, x, memory);

    // The output level is clamped to the range 0 to 2, and a non-finite result is returned as 0.
    const double y = ((x - dry) * s.dryWet + dry) * std::clamp (s.outputLevel, 0.0, 2.0);
    return std::isfinite (y) ? y : 0;
}

// The closeness a single-precision evaluation of these formulas reaches.
inline double tolerance (double expected) { return 2.0e-5 * std::max (1.0, std::abs (expected)); }
} // namespace reference
