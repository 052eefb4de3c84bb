#pragma once

#include <xsimd/xsimd.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The transcendental functions of the stage curves, written once for a single float and for an
// xsimd batch of floats. Both instantiations run the same IEEE operations in the same order (no
// fused multiply-add), so a sample gives the same bits whichever path computed it. Accuracy
// against the C library's single-precision functions: a few units in the last place, far
// inside 2e-6 for every argument the curves give them. Arguments outside a function's fast
// range (huge, non-finite, subnormal) go to the C library, lane by lane, so those keep its
// exact answers.
namespace halvex::vmath
{
// --- The few primitives that differ between a float and a batch --------------------------

inline float choose (bool condition, float whenTrue, float whenFalse) noexcept
{
    return condition ? whenTrue : whenFalse;
}
inline bool either (bool a, bool b) noexcept { return a || b; }
inline bool both (bool a, bool b) noexcept { return a && b; }
inline bool anyOf (bool condition) noexcept { return condition; }
inline bool allOf (bool condition) noexcept { return condition; }
inline float absOf (float x) noexcept { return std::fabs (x); }
inline float copySign (float magnitude, float sign) noexcept { return std::copysign (magnitude, sign); }

inline std::int32_t bitsOf (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline float floatOfBits (std::int32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// The curves evaluated on a double, for their antiderivatives: the C library's double functions,
// so the tables and series built from a curve are as accurate as double precision allows. The
// audio path never calls these; a float or a batch always takes the templates below.
inline double choose (bool condition, double whenTrue, double whenFalse) noexcept
{
    return condition ? whenTrue : whenFalse;
}
inline double absOf (double x) noexcept { return std::fabs (x); }
inline double copySign (double magnitude, double sign) noexcept { return std::copysign (magnitude, sign); }
inline double sin (double x) noexcept { return std::sin (x); }
inline double cos (double x) noexcept { return std::cos (x); }
inline double sinPlusCos (double x) noexcept { return std::sin (x) + std::cos (x); }
inline double exp (double x) noexcept { return std::exp (x); }
inline double tanh (double x) noexcept { return std::tanh (x); }
inline double atan (double x) noexcept { return std::atan (x); }
inline double powPositive (double base, float exponent) noexcept { return std::pow (base, (double) exponent); }
inline double remainderOf (double a, float period) noexcept { return std::fmod (a, (double) period); }

// Calls the C library for a sample outside the fast range.
template <typename Fallback>
float patchLanes (bool needsFallback, float fast, float x, Fallback&& fallback) noexcept
{
    return needsFallback ? fallback (x) : fast;
}

template <class A>
using FloatBatch = xsimd::batch<float, A>;

template <class A>
using MaskBatch = xsimd::batch_bool<float, A>;

template <class A>
FloatBatch<A>
    choose (const MaskBatch<A>& condition, const FloatBatch<A>& whenTrue, const FloatBatch<A>& whenFalse) noexcept
{
    return xsimd::select (condition, whenTrue, whenFalse);
}

// The same two on batches of doubles, for the anti-aliased stages' quotients.
template <class A>
xsimd::batch<double, A> choose (const xsimd::batch_bool<double, A>& condition,
                                const xsimd::batch<double, A>& whenTrue,
                                const xsimd::batch<double, A>& whenFalse) noexcept
{
    return xsimd::select (condition, whenTrue, whenFalse);
}

template <class A>
xsimd::batch<double, A> absOf (const xsimd::batch<double, A>& x) noexcept
{
    return xsimd::abs (x);
}

template <class A>
MaskBatch<A> either (const MaskBatch<A>& a, const MaskBatch<A>& b) noexcept
{
    return a | b;
}

template <class A>
MaskBatch<A> both (const MaskBatch<A>& a, const MaskBatch<A>& b) noexcept
{
    return a & b;
}

template <class A>
bool anyOf (const MaskBatch<A>& condition) noexcept
{
    return xsimd::any (condition);
}

template <class A>
bool allOf (const MaskBatch<A>& condition) noexcept
{
    return xsimd::all (condition);
}

template <class A>
FloatBatch<A> absOf (const FloatBatch<A>& x) noexcept
{
    return xsimd::abs (x);
}

template <class A>
FloatBatch<A> copySign (const FloatBatch<A>& magnitude, const FloatBatch<A>& sign) noexcept
{
    return xsimd::copysign (magnitude, sign);
}

template <class A>
xsimd::batch<std::int32_t, A> bitsOf (const FloatBatch<A>& x) noexcept
{
    return xsimd::bitwise_cast<xsimd::batch<std::int32_t, A>> (x);
}

template <class A>
FloatBatch<A> floatOfBits (const xsimd::batch<std::int32_t, A>& bits) noexcept
{
    return xsimd::bitwise_cast<FloatBatch<A>> (bits);
}

// The lanes that need it are recomputed one by one; the rest keep the fast result.
template <class A, typename Fallback>
FloatBatch<A> patchLanes (const MaskBatch<A>& needsFallback,
                          const FloatBatch<A>& fast,
                          const FloatBatch<A>& x,
                          Fallback&& fallback) noexcept
{
    if (! xsimd::any (needsFallback))
        return fast;

    constexpr auto size = FloatBatch<A>::size;
    alignas (64) float xs[size], ys[size], flags[size];
    x.store_aligned (xs);
    fast.store_aligned (ys);
    choose (needsFallback, FloatBatch<A> (1.0f), FloatBatch<A> (0.0f)).store_aligned (flags);

    for (std::size_t i = 0; i < size; ++i)
        if (flags[i] != 0.0f)
            ys[i] = fallback (xs[i]);

    return FloatBatch<A>::load_aligned (ys);
}

// --- Building blocks, the same code for both -----------------------------------------------

// Round to the nearest integer (ties to even) for |x| < 2^22: adding and removing 1.5 * 2^23
// pushes the fraction out of the significand. Beyond that range the result is not used.
template <typename V>
V roundToInteger (const V& x) noexcept
{
    const V shifter (12582912.0f);
    return (x + shifter) - shifter;
}

// floor for |x| < 2^22.
template <typename V>
V floorOf (const V& x) noexcept
{
    const auto r = roundToInteger (x);
    return choose (x < r, r - V (1.0f), r);
}

// Limits x to lowest..highest; a NaN comes out as lowest.
template <typename V>
V clampNumber (const V& x, float lowest, float highest) noexcept
{
    const auto aboveLowest = choose (x > V (lowest), x, V (lowest));
    return choose (aboveLowest < V (highest), aboveLowest, V (highest));
}

// 2^n for an integral n in -126..127.
template <typename V>
V powerOfTwo (const V& n) noexcept
{
    const V biased = n + V (127.0f);

    if constexpr (std::is_same_v<V, float>)
        return floatOfBits (static_cast<std::int32_t> (biased) << 23);
    else
        return floatOfBits (xsimd::to_int (biased) << 23);
}

template <typename V>
struct SineCosine
{
    V sine, cosine;
};

// Beyond this the three-part reduction below loses accuracy; the C library takes over.
inline constexpr float sineFastLimit = 8192.0f;

// sin and cos from one reduction by pi/2 (three-part constant, exact products for the
// quadrant counts below sineFastLimit) and minimax polynomials on -pi/4..pi/4.
template <typename V>
SineCosine<V> sineCosineFast (const V& x) noexcept
{
    const auto j = roundToInteger (x * V (0.636619772f));
    const auto r = ((x - j * V (1.5703125f)) - j * V (4.837512969970703125e-4f)) - j * V (7.54978995489188216e-8f);
    const auto z = r * r;

    const auto s = r + r * (z * ((V (-1.9515295891e-4f) * z + V (8.3321608736e-3f)) * z + V (-1.6666654611e-1f)));
    const auto c =
        (V (1.0f) - V (0.5f) * z)
        + z * z * ((V (2.443315711809948e-5f) * z + V (-1.388731625493765e-3f)) * z + V (4.166664568298827e-2f));

    // The quadrant 0..3 picks the polynomial and the sign.
    const auto quadrant = j - V (4.0f) * floorOf (j * V (0.25f));
    const auto odd = either (quadrant == V (1.0f), quadrant == V (3.0f));
    const auto sineBase = choose (odd, c, s);
    const auto cosineBase = choose (odd, s, c);

    return { choose (quadrant >= V (2.0f), -sineBase, sineBase),
             choose (either (quadrant == V (1.0f), quadrant == V (2.0f)), -cosineBase, cosineBase) };
}

template <typename V>
V sin (const V& x) noexcept
{
    const auto fast = sineCosineFast (x).sine;
    const auto zeroKeepingSign = choose (x == V (0.0f), x, fast);
    return patchLanes (absOf (x) > V (sineFastLimit), zeroKeepingSign, x, [] (float v) { return std::sin (v); });
}

template <typename V>
V cos (const V& x) noexcept
{
    return patchLanes (
        absOf (x) > V (sineFastLimit), sineCosineFast (x).cosine, x, [] (float v) { return std::cos (v); });
}

// sin (x) / x: 1 at 0, and 0 where x is too large for the quotient to mean anything.
template <typename V>
V sinc (const V& x) noexcept
{
    const auto atZero = x == V (0.0f);
    const auto quotient = vmath::sin (x) / choose (atZero, V (1.0f), x); // never by zero
    return choose (atZero, V (1.0f), choose (absOf (x) < V (1.0e30f), quotient, V (0.0f)));
}

// sin(x) + cos(x), sharing the reduction.
template <typename V>
V sinPlusCos (const V& x) noexcept
{
    const auto both = sineCosineFast (x);
    return patchLanes (absOf (x) > V (sineFastLimit),
                       both.sine + both.cosine,
                       x,
                       [] (float v) { return std::sin (v) + std::cos (v); });
}

// e^x for x in -87..88, where neither the result nor 2^n leaves the normal range.
template <typename V>
V expInRange (const V& x) noexcept
{
    const auto n = roundToInteger (x * V (1.44269504088896341f));
    auto r = x - n * V (0.693359375f);
    r = r - n * V (-2.12194440e-4f);
    const auto z = r * r;
    const auto p =
        ((((((V (1.9875691500e-4f) * r + V (1.3981999507e-3f)) * r + V (8.3334519073e-3f)) * r + V (4.1665795894e-2f))
               * r
           + V (1.6666665459e-1f))
              * r
          + V (5.0000001201e-1f))
             * z
         + r)
        + V (1.0f);
    return p * powerOfTwo (clampNumber (n, -126.0f, 127.0f));
}

template <typename V>
V exp (const V& x) noexcept
{
    const auto fast = expInRange (clampNumber (x, -87.0f, 88.0f));
    const auto saturated = choose (x > V (89.0f), V (INFINITY), choose (x < V (-104.0f), V (0.0f), fast));
    const auto inRange = both (x >= V (-87.0f), x <= V (88.0f));
    const auto outside = either (x > V (89.0f), x < V (-104.0f));
    return patchLanes (! either (inRange, outside), saturated, x, [] (float v) { return std::exp (v); });
}

// tanh: an odd polynomial near 0, 1 - 2 / (e^2|x| + 1) further out, exactly 1 from |x| = 9
// on, where the float result already is; the sign goes back on last so -0 stays -0. A batch
// whose lanes all lie on one side computes only that side: the lanes get the same values.
template <typename V>
V tanh (const V& x) noexcept
{
    const auto a = absOf (x);
    const auto nearZero = [&a]
    {
        const auto z = a * a;
        return a
               + a
                     * (z
                        * ((((V (-5.70498872745e-3f) * z + V (2.06390887954e-2f)) * z + V (-5.37397155531e-2f)) * z
                            + V (1.33314422036e-1f))
                               * z
                           + V (-3.33332819422e-1f)));
    };
    const auto further = [&a]
    {
        const auto e = expInRange (clampNumber (a, 0.0f, 9.0f) * V (2.0f));
        return choose (a < V (9.0f), V (1.0f) - V (2.0f) / (e + V (1.0f)), V (1.0f));
    };

    const auto small = a < V (0.625f);
    V magnitude;

    if (allOf (small))
        magnitude = nearZero();
    else if (! anyOf (small))
        magnitude = further();
    else
        magnitude = choose (small, nearZero(), further());

    return choose (x == x, copySign (magnitude, x), x); // ordered compare: false for NaN on every instruction set
}

// atan: reduced to |t| <= tan(pi/8) around 0, pi/4 or pi/2, then an odd polynomial.
template <typename V>
V atan (const V& x) noexcept
{
    const auto a = absOf (x);
    const auto beyond = a > V (2.414213562373095f);
    const auto middle = a > V (0.4142135623730950f);
    const auto base =
        choose (beyond, V (1.57079632679489661923f), choose (middle, V (0.78539816339744830962f), V (0.0f)));
    const auto t = choose (beyond, V (-1.0f) / a, choose (middle, (a - V (1.0f)) / (a + V (1.0f)), a));
    const auto z = t * t;
    const auto y = base
                   + ((((V (8.05374449538e-2f) * z + V (-1.38776856032e-1f)) * z + V (1.99777106478e-1f)) * z
                       + V (-3.33329491539e-1f))
                          * z * t
                      + t);
    return copySign (y, x);
}

// Natural logarithm of a normal, positive, finite x.
template <typename V>
V logOfNormal (const V& x) noexcept
{
    // x = m * 2^e with m in 0.5..1, read from the bits.
    const auto bits = bitsOf (x);
    V e;
    V m;

    if constexpr (std::is_same_v<V, float>)
    {
        e = static_cast<float> ((bits >> 23) - 126);
        m = floatOfBits ((bits & 0x007fffff) | 0x3f000000);
    }
    else
    {
        using IntBatch = std::decay_t<decltype (bits)>;
        e = xsimd::to_float ((bits >> 23) - IntBatch (126));
        m = floatOfBits ((bits & IntBatch (0x007fffff)) | IntBatch (0x3f000000));
    }

    const auto belowRootHalf = m < V (0.707106781186547524f);
    e = choose (belowRootHalf, e - V (1.0f), e);
    m = choose (belowRootHalf, (m + m) - V (1.0f), m - V (1.0f));

    const auto z = m * m;
    auto y = ((((((((V (7.0376836292e-2f) * m + V (-1.1514610310e-1f)) * m + V (1.1676998740e-1f)) * m
                   + V (-1.2420140846e-1f))
                      * m
                  + V (1.4249322787e-1f))
                     * m
                 + V (-1.6668057665e-1f))
                    * m
                + V (2.0000714765e-1f))
                   * m
               + V (-2.4999993993e-1f))
                  * m
              + V (3.3333331174e-1f))
             * m * z;
    y = y + V (-2.12194440e-4f) * e;
    y = y - V (0.5f) * z;
    return (m + y) + V (0.693359375f) * e;
}

// base^exponent for a positive exponent: e^(exponent * ln base) for normal bases, exactly 0
// for a zero base, the C library for the rest (subnormal, negative, infinite, NaN).
template <typename V>
V powPositive (const V& base, float exponent) noexcept
{
    const auto normal = both (base >= V (FLT_MIN), base <= V (FLT_MAX));
    const auto safeBase = choose (normal, base, V (1.0f));
    const auto fast = choose (base == V (0.0f), V (0.0f), vmath::exp (V (exponent) * logOfNormal (safeBase)));
    return patchLanes (
        ! either (normal, base == V (0.0f)), fast, base, [exponent] (float v) { return std::pow (v, exponent); });
}

// fmod(a, period) for |a| < 32 * period, exactly as the C library gives it: multiples
// period * 2^k are taken away from the top down, and each subtraction is exact (Sterbenz).
// Other arguments go to the C library.
template <typename V>
V remainderOf (const V& a, float period) noexcept
{
    auto r = absOf (a);
    const V p (period);

    for (float multiple : { 16.0f, 8.0f, 4.0f, 2.0f, 1.0f })
    {
        const auto step = p * V (multiple);
        r = choose (r >= step, r - step, r);
    }

    const auto fast = copySign (r, a);
    const auto inRange = absOf (a) < p * V (32.0f);
    return patchLanes (! inRange, fast, a, [period] (float v) { return std::fmod (v, period); });
}

// Zero for a non-finite value: inf - inf and NaN - NaN are NaN, everything else gives 0.
template <typename V>
V finiteOrZero (const V& y) noexcept
{
    return choose ((y - y) == V (0.0f), y, V (0.0f));
}
} // namespace halvex::vmath
