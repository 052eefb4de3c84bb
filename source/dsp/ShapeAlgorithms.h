#pragma once

#include "CurveDispatch.h"
#include "VectorMath.h"
#include "state/Catalogue.h"

namespace halvex
{
// The shape stage's curves. Each is built from the amount once (per block in the band chain)
// so that the sample loop only evaluates the curve, on a float or on a batch of floats: the
// arithmetic is the same either way.
template <int type>
struct ShapeCurve
{
    explicit ShapeCurve (float) noexcept {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return x;
    }

    // The curve's average over mid - half .. mid + half (see Fold's).
    template <typename V>
    V averageAround (const V& mid, const V&) const noexcept
    {
        return mid;
    }
};

// Fold
template <>
struct ShapeCurve<0>
{
    explicit ShapeCurve (float a) noexcept : k (16.0f * a + 1.0f) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::sin (V (k) * x);
    }

    // The curve's average over mid - half .. mid + half, sin (k mid) sin (k half) / (k half): it
    // needs no difference of antiderivatives, so single precision keeps it accurate however
    // close the ends are, and with half = 0 it is the curve at mid, bit for bit.
    template <typename V>
    V averageAround (const V& mid, const V& half) const noexcept
    {
        return vmath::sin (V (k) * mid) * vmath::sinc (V (k) * half);
    }
    float k;
};

// Oddify Shaper
template <>
struct ShapeCurve<1>
{
    explicit ShapeCurve (float a) noexcept : depth (4.5f * a) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return (V (1.0f) + V (depth) * vmath::sin (V (5.0f) * x)) * x;
    }
    float depth;
};

// Neural Mutator
template <>
struct ShapeCurve<2>
{
    explicit ShapeCurve (float a) noexcept : negativeSlope (-(30.0f * a + 1.0f)) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (2.0f) / (V (1.0f) + vmath::exp (V (negativeSlope) * x)) - V (1.0f);
    }
    float negativeSlope;
};

// Harmonic Clip
template <>
struct ShapeCurve<3>
{
    explicit ShapeCurve (float a) noexcept : depth (8.0f * a) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::tanh (x + V (depth) * vmath::sin (V (3.0f) * x));
    }
    float depth;
};

// Wave Shaper
template <>
struct ShapeCurve<4>
{
    explicit ShapeCurve (float a) noexcept : depth (6.0f * a) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::sin (x + V (depth) * vmath::sin (V (2.0f) * x));
    }
    float depth;
};

// Phase Scatter
template <>
struct ShapeCurve<5>
{
    explicit ShapeCurve (float a) noexcept : depth (a), rate (20.0f * a + 5.0f) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::sin (x + V (depth) * vmath::sin (V (rate) * x));
    }
    float depth, rate;
};

// Fracture
template <>
struct ShapeCurve<6>
{
    explicit ShapeCurve (float a) noexcept : f (0.1f * a), rate (400.0f * f + 50.0f), keep (1.0f - f) {}
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (f) * vmath::sin (V (rate) * x) + V (keep) * x;
    }

    // The curve's average over mid - half .. mid + half (see Fold's).
    template <typename V>
    V averageAround (const V& mid, const V& half) const noexcept
    {
        return V (f) * (vmath::sin (V (rate) * mid) * vmath::sinc (V (rate) * half)) + V (keep) * mid;
    }
    float f, rate, keep;
};

// Calls fn with the curve of the given type; an unknown type gets the identity.
template <typename Fn>
decltype (auto) withShapeCurve (int type, float amount, Fn&& fn) noexcept
{
    return withCurveOf<ShapeCurve, -1, (int) shapeTypes.size()> (type, std::forward<Fn> (fn), amount);
}

// The shape curve of the given type at the given amount, before its trim.
float shapeSample (float x, int type, float amount) noexcept;
} // namespace halvex
