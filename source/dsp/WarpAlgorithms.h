#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace halvex
{
// Written out rather than std::clamp so that a NaN passes through to the chain's final test
// and a negative zero keeps its sign bit.
inline float limitTo (float x, float lowest, float highest) noexcept
{
    return x < lowest ? lowest : (highest < x ? highest : x);
}

// The sample-and-hold of "Shred": one pair per thread, shared by every call on that thread.
struct ShredState
{
    int counter = 0;
    float held = 0.0f;
};

ShredState& shredStateOfThisThread() noexcept;

namespace warp
{
    inline constexpr float pi = 3.1415927f;

    // Computed once, so every form of the chain divides by exactly the same value.
    inline const float softNorm = std::tanh (1.8f);
    inline const float foldbackNorm = std::tanh (2.0f);

    // S(u): a soft saturation scaled so that S(1) = 1.
    inline float soft (float u) noexcept { return std::tanh (1.8f * u) / softNorm; }

    // A cosine-shaped mix weight: 0 at a = 0, 0.5 at a = 0.5, 1 at a = 1.
    inline float weight (float a) noexcept { return 0.5f - 0.5f * std::cos (pi * a); }
} // namespace warp

// The warp curves, each built from the amount once and evaluated on the input already
// limited to -1..1. Index 0 ("None") and unknown types return that limited input.
template <int type>
struct WarpCurve
{
    explicit WarpCurve (float) noexcept {}
    float operator() (float xc, ShredState&) const noexcept { return xc; }
};

// Foldback
template <>
struct WarpCurve<1>
{
    explicit WarpCurve (float a) noexcept
        : t (0.95f * a + 0.05f), period (2.0f * t), m (warp::weight (a)), keep (1.0f - m)
    {
    }

    float operator() (float xc, ShredState&) const noexcept
    {
        const auto r = std::fmod (t + xc, period);
        const auto w = 2.0f * std::abs (r - t) - t;

        // The fold takes the sign bit of the input, so -0 folds to the negative side.
        return std::tanh (4.0f * (m * std::copysign (std::abs (w), xc) + keep * xc)) / warp::foldbackNorm;
    }

    float t, period, m, keep;
};

// Tension: the pinch stops growing at 0.6, the make-up gain with it.
template <>
struct WarpCurve<2>
{
    explicit WarpCurve (float a) noexcept
        : b (std::min (a, 0.6f)), pinch (84.0f * b), makeUp (juce::Decibels::decibelsToGain (3.0f * b / 0.6f))
    {
    }

    float operator() (float xc, ShredState&) const noexcept
    {
        const auto p = xc + b * (xc / (1.0f + pinch * std::abs (xc)) - xc);
        return warp::soft (makeUp * p);
    }

    float b, pinch, makeUp;
};

// Bias
template <>
struct WarpCurve<3>
{
    explicit WarpCurve (float a) noexcept
        : m (warp::weight (a)), keep (1.0f - m) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return warp::soft (m * (8.0f * std::cos (warp::pi * xc) + 0.6f) * xc + keep * xc);
    }

    float m, keep;
};

// Shred: holds the input for n calls and quantises the held value downward to 1/L steps.
template <>
struct WarpCurve<4>
{
    explicit WarpCurve (float a) noexcept
        : holdLength (juce::jlimit (1, 32, static_cast<int> (31.0f * a + 1.0f))), steps (static_cast<float> (4 - static_cast<int> (-32.0f * a))), m (warp::weight (a)), keep (1.0f - m)
    {
    }

    float operator() (float xc, ShredState& state) const noexcept
    {
        if (++state.counter >= holdLength)
        {
            state.held = xc;
            state.counter = 0;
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
    explicit WarpCurve (float a) noexcept
        : depth (2.0f * a) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return xc >= 0.0f ? xc + depth * std::sin (warp::pi * xc)
                          : xc - depth * std::sin (warp::pi * xc);
    }

    float depth;
};

// Phasetwist
template <>
struct WarpCurve<6>
{
    explicit WarpCurve (float a) noexcept
        : depth (1.5f * a), rate (6.0f * a + 3.0f) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return warp::soft (xc + depth * std::sin (rate * xc));
    }

    float depth, rate;
};

// Spirophase
template <>
struct WarpCurve<7>
{
    explicit WarpCurve (float a) noexcept
        : rate (12.0f * a + 1.0f), mix (warp::weight (a) * 0.4f), keep (1.0f - warp::weight (a))
    {
    }

    float operator() (float xc, ShredState&) const noexcept
    {
        const auto phi = rate * (xc + 0.25f);
        return warp::soft (mix * (std::sin (phi) + std::cos (phi)) + keep * xc);
    }

    float rate, mix, keep;
};

// Ripple
template <>
struct WarpCurve<8>
{
    explicit WarpCurve (float a) noexcept
        : m (warp::weight (a)), keep (1.0f - m), depth (4.0f * a) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return warp::soft (m * std::sin (xc + depth * std::sin (2.5f * xc)) + keep * xc);
    }

    float m, keep, depth;
};

// Phantom
template <>
struct WarpCurve<9>
{
    explicit WarpCurve (float a) noexcept
        : depth (5.0f * a) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return warp::soft (std::sin (xc + depth * std::sin (3.0f * xc)));
    }

    float depth;
};

// Hyper Parabola
template <>
struct WarpCurve<10>
{
    explicit WarpCurve (float a) noexcept
        : exponent (10.0f * a + 1.5f) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        const auto p = std::pow (1.0f - std::abs (xc), exponent);
        return warp::soft (std::copysign (2.0f * (1.0f - p), xc));
    }

    float exponent;
};

// Gravity Pull
template <>
struct WarpCurve<11>
{
    explicit WarpCurve (float a) noexcept
        : depth (5.0f * a), rate (8.0f * a + 1.0f), keep (1.0f - a) {}

    float operator() (float xc, ShredState&) const noexcept
    {
        return warp::soft (depth * std::sin (rate * xc) + keep * xc);
    }

    float depth, rate, keep;
};

template <typename Fn>
auto withWarpCurve (int type, float amount, Fn&& fn) noexcept
{
    switch (type)
    {
        case 1:
            return fn (WarpCurve<1> (amount));
        case 2:
            return fn (WarpCurve<2> (amount));
        case 3:
            return fn (WarpCurve<3> (amount));
        case 4:
            return fn (WarpCurve<4> (amount));
        case 5:
            return fn (WarpCurve<5> (amount));
        case 6:
            return fn (WarpCurve<6> (amount));
        case 7:
            return fn (WarpCurve<7> (amount));
        case 8:
            return fn (WarpCurve<8> (amount));
        case 9:
            return fn (WarpCurve<9> (amount));
        case 10:
            return fn (WarpCurve<10> (amount));
        case 11:
            return fn (WarpCurve<11> (amount));
        default:
            return fn (WarpCurve<0> (amount));
    }
}

// The whole warp algorithm for one sample: limit the input, bend it, trim and limit the result.
template <typename Curve>
float warpOutput (float x, const Curve& curve, float trimGain, ShredState& shred) noexcept
{
    return limitTo (curve (limitTo (x, -1.0f, 1.0f), shred) * trimGain, -1.0f, 1.0f);
}

// The warp algorithm of the given type at amount a, trimmed, in -1..1. Uses and updates this
// thread's Shred hold state when the type is "Shred".
float warpSample (float x, int type, float amount) noexcept;
} // namespace halvex
