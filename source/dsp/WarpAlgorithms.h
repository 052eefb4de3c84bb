#pragma once

#include "CurveDispatch.h"
#include "VectorMath.h"
#include "state/Catalogue.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
// Written out rather than std::clamp so that a NaN passes through to the chain's final test
// and a negative zero keeps its sign bit.
template <typename V>
V limitTo (const V& x, float lowest, float highest) noexcept
{
    return vmath::choose (x < V (lowest), V (lowest), vmath::choose (V (highest) < x, V (highest), x));
}

// The sample-and-hold of "Shred", one per band and channel, so no other signal and no block
// boundary moves it. The hold length is counted in samples of the rate the curve was tuned at
// (TunedRate.h); `step` is how far one sample of the running rate moves it, so the hold lasts as
// long in seconds at every host rate and oversampling factor.
struct ShredState
{
    double position = 0.0;
    double step = 1.0;
    float held = 0.0f;
};

namespace warp
{
    // Written out: the curves are built into the AVX2 stage loops too, which take no JUCE header.
    inline constexpr float pi = 3.1415927f;

    // Computed once (WarpAlgorithms.cpp), with the same tanh as the curves, so that S(1) is
    // exactly 1 and every form of the chain divides by exactly the same value.
    extern const float softNorm;
    extern const float foldbackNorm;

    // S(u): a soft saturation scaled so that S(1) = 1.
    template <typename V>
    V soft (const V& u) noexcept
    {
        return vmath::tanh (V (1.8f) * u) / V (softNorm);
    }

    // Decibels to gain as juce::Decibels does it; this header stays free of the framework
    // because the AVX2 loops include it.
    inline float decibelsToGain (float decibels) noexcept
    {
        return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
    }

    // A cosine-shaped mix weight: 0 at a = 0, 0.5 at a = 0.5, 1 at a = 1.
    inline float weight (float a) noexcept { return 0.5f - 0.5f * std::cos (pi * a); }
} // namespace warp

// The warp curves, each built from the amount once and evaluated on the input already
// limited to -1..1, on a float or a batch of floats. Index 0 ("None") and unknown types
// return that limited input. Only "Shred" has a state; it runs one sample after the other.
template <int type>
struct WarpCurve
{
    static constexpr bool holdsState = false;
    explicit WarpCurve (float) noexcept {}
    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return xc;
    }
};

// Foldback
template <>
struct WarpCurve<1>
{
    explicit WarpCurve (float a) noexcept
        : t (0.95f * a + 0.05f), period (2.0f * t), m (warp::weight (a)), keep (1.0f - m)
    {
    }

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        const auto r = vmath::remainderOf (V (t) + xc, period);
        const auto w = V (2.0f) * vmath::absOf (r - V (t)) - V (t);

        // The fold takes the sign of the input, so either side of zero jumps to a half-wave of its
        // own; zero itself stays zero, so silence stays silent.
        const auto folded = vmath::tanh (V (4.0f) * (V (m) * vmath::copySign (vmath::absOf (w), xc) + V (keep) * xc))
                            / V (warp::foldbackNorm);
        return vmath::choose (xc == V (0.0f), V (0.0f), folded);
    }

    float t, period, m, keep;
};

// Tension: the pinch stops growing at 0.6, the make-up gain with it.
template <>
struct WarpCurve<2>
{
    explicit WarpCurve (float a) noexcept
        : b (std::min (a, 0.6f)), pinch (84.0f * b), makeUp (warp::decibelsToGain (3.0f * b / 0.6f))
    {
    }

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        const auto p = xc + V (b) * (xc / (V (1.0f) + V (pinch) * vmath::absOf (xc)) - xc);
        return warp::soft (V (makeUp) * p);
    }

    float b, pinch, makeUp;
};

// Bias
template <>
struct WarpCurve<3>
{
    explicit WarpCurve (float a) noexcept : m (warp::weight (a)), keep (1.0f - m) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return warp::soft (V (m) * (V (8.0f) * vmath::cos (V (warp::pi) * xc) + V (0.6f)) * xc + V (keep) * xc);
    }

    float m, keep;
};

// Shred: holds the input for n tuned samples and quantises the held value downward to 1/L steps.
template <>
struct WarpCurve<4>
{
    explicit WarpCurve (float a) noexcept
        : holdLength (std::clamp (static_cast<int> (31.0f * a + 1.0f), 1, 32))
        , steps (static_cast<float> (4 - static_cast<int> (-32.0f * a)))
        , m (warp::weight (a))
        , keep (1.0f - m)
    {
    }

    static constexpr bool holdsState = true;

    float operator() (float xc, ShredState& state) const noexcept
    {
        state.position += state.step;

        if (state.position >= holdLength)
        {
            state.held = xc;
            state.position -= holdLength;

            // A hold shortened by the amount starts over rather than firing on every call.
            if (state.position >= holdLength)
                state.position = 0.0;
        }

        const auto q = std::floor (steps * state.held) / steps;
        return m * q + keep * xc;
    }

    int holdLength;
    float steps, m, keep;
};

// Harmoshift: both half-waves are pushed the same way, so the negative one crosses zero.
template <>
struct WarpCurve<5>
{
    explicit WarpCurve (float a) noexcept : depth (2.0f * a) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        const auto bend = V (depth) * vmath::sin (V (warp::pi) * xc);
        return vmath::choose (xc >= V (0.0f), xc + bend, xc - bend);
    }

    float depth;
};

// Phasetwist
template <>
struct WarpCurve<6>
{
    explicit WarpCurve (float a) noexcept : depth (1.5f * a), rate (6.0f * a + 3.0f) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return warp::soft (xc + V (depth) * vmath::sin (V (rate) * xc));
    }

    float depth, rate;
};

// Spirophase: the spiral is offset from zero, so its value at zero is taken off again; a
// constant out of silence would be pure DC.
template <>
struct WarpCurve<7>
{
    explicit WarpCurve (float a) noexcept
        : rate (12.0f * a + 1.0f), mix (warp::weight (a) * 0.4f), keep (1.0f - warp::weight (a)), atZero (spiral (0.0f))
    {
    }

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return spiral (xc) - V (atZero);
    }

    template <typename V>
    V spiral (const V& xc) const noexcept
    {
        const auto phi = V (rate) * (xc + V (0.25f));
        return warp::soft (V (mix) * vmath::sinPlusCos (phi) + V (keep) * xc);
    }

    float rate, mix, keep, atZero;
};

// Ripple
template <>
struct WarpCurve<8>
{
    explicit WarpCurve (float a) noexcept : m (warp::weight (a)), keep (1.0f - m), depth (4.0f * a) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return warp::soft (V (m) * vmath::sin (xc + V (depth) * vmath::sin (V (2.5f) * xc)) + V (keep) * xc);
    }

    float m, keep, depth;
};

// Phantom
template <>
struct WarpCurve<9>
{
    explicit WarpCurve (float a) noexcept : depth (5.0f * a) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return warp::soft (vmath::sin (xc + V (depth) * vmath::sin (V (3.0f) * xc)));
    }

    float depth;
};

// Hyper Parabola
template <>
struct WarpCurve<10>
{
    explicit WarpCurve (float a) noexcept : exponent (10.0f * a + 1.5f) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        const auto p = vmath::powPositive (V (1.0f) - vmath::absOf (xc), exponent);
        return warp::soft (vmath::copySign (V (2.0f) * (V (1.0f) - p), xc));
    }

    float exponent;
};

// Gravity Pull
template <>
struct WarpCurve<11>
{
    explicit WarpCurve (float a) noexcept : depth (5.0f * a), rate (8.0f * a + 1.0f), keep (1.0f - a) {}

    static constexpr bool holdsState = false;

    template <typename V>
    V operator() (const V& xc) const noexcept
    {
        return warp::soft (V (depth) * vmath::sin (V (rate) * xc) + V (keep) * xc);
    }

    float depth, rate, keep;
};

// Calls fn with the curve of the given type; "None" and unknown types get the plain limit.
template <typename Fn>
decltype (auto) withWarpCurve (int type, float amount, Fn&& fn) noexcept
{
    return withCurveOf<WarpCurve, 0, (int) warpTypes.size()> (type, std::forward<Fn> (fn), amount);
}

// The warp algorithm of a stateless curve: limit the input, bend it, trim and limit the result.
template <typename V, typename Curve>
V statelessWarpOutput (const V& x, const Curve& curve, float trimGain) noexcept
{
    return limitTo (curve (limitTo (x, -1.0f, 1.0f)) * V (trimGain), -1.0f, 1.0f);
}

// The whole warp algorithm for one sample, "Shred" included.
template <typename Curve>
float warpOutput (float x, const Curve& curve, float trimGain, ShredState& shred) noexcept
{
    if constexpr (Curve::holdsState)
        return limitTo (curve (limitTo (x, -1.0f, 1.0f), shred) * trimGain, -1.0f, 1.0f);
    else
        return statelessWarpOutput (x, curve, trimGain);
}

// The warp algorithm of the given type at amount a, trimmed, in -1..1. Uses and updates the
// given Shred hold state when the type is "Shred".
float warpSample (float x, int type, float amount, ShredState& shred) noexcept;
} // namespace halvex
