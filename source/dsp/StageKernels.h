#pragma once

#include "WarpAlgorithms.h"

#include <type_traits>
#include <utility>

namespace halvex
{
// The per-sample arithmetic of the band chain's stages, for a float or a batch of floats. The
// block loops and the single-sample forms both go through these, so they give the same bits.

// Shape and saturation: blend the trimmed curve with the input by the stage amount.
template <typename V, typename Curve>
V blendStage (const V& x, const Curve& curve, float trim, float amount) noexcept
{
    const auto s = curve (x) * V (trim);
    return x + (s - x) * V (amount);
}

// Whether a curve knows its own average between two inputs in closed form (averageAround).
template <class Curve, class = void>
struct HasClosedAverage : std::false_type
{
};

template <class Curve>
struct HasClosedAverage<Curve, std::void_t<decltype (std::declval<const Curve&>().averageAround (0.0f, 0.0f))>>
    : std::true_type
{
};

// The blend stage's average between the inputs `from` and `to`, for a curve with a closed
// average: the blend is linear in the curve, so it averages the curve and blends that with the
// inputs' midpoint. Equal inputs give blendStage's bits.
template <typename V, typename Curve>
V blendAverage (const V& from, const V& to, const Curve& curve, float trim, float amount) noexcept
{
    const auto mid = vmath::choose (from == to, to, V (0.5f) * from + V (0.5f) * to);
    const auto half = V (0.5f) * to - V (0.5f) * from;
    const auto s = curve.averageAround (mid, half) * V (trim);
    return mid + (s - mid) * V (amount);
}

// Saturation: the shape-and-blend of the other stages on an input limited to -2..2, so that a
// hot signal on a floating-point bus cannot drive the tube polynomials far beyond full scale.
template <typename V, typename Curve>
V saturationStage (const V& x, const Curve& curve, float trim, float amount) noexcept
{
    return blendStage (limitTo (x, -2.0f, 2.0f), curve, trim, amount);
}

// Warp with a stateless curve, blended by the amount and limited to -2..2.
template <typename V, typename Curve>
V warpStage (const V& x, const Curve& curve, float trim, float amount) noexcept
{
    const auto w = statelessWarpOutput (x, curve, trim);
    return limitTo (x + (w - x) * V (amount), -2.0f, 2.0f);
}

// Warp for one sample, "Shred" and its hold included.
template <typename Curve>
float warpStage (float x, const Curve& curve, float trim, float amount, ShredState& shred) noexcept
{
    const auto w = warpOutput (x, curve, trim, shred);
    return limitTo (x + (w - x) * amount, -2.0f, 2.0f);
}

// Dry/wet and output level; a non-finite result becomes silence. The settings may differ per
// lane, as they do while the mix ramps.
template <typename V>
V mixStageEach (const V& x, const V& dry, const V& dryWet, const V& gain) noexcept
{
    const auto y = ((x - dry) * dryWet + dry) * gain;
    return vmath::finiteOrZero (y);
}

template <typename V>
V mixStage (const V& x, const V& dry, float dryWet, float gain) noexcept
{
    return mixStageEach (x, dry, V (dryWet), V (gain));
}
} // namespace halvex
