#pragma once

#include "CurveDispatch.h"
#include "VectorMath.h"
#include "state/Catalogue.h"

namespace halvex
{
// The saturation stage's curves; none has an amount of its own. Index 0 ("None") and unknown
// types are the identity.
template <int type>
struct SaturationCurve
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return x;
    }
};

// Triode
template <>
struct SaturationCurve<1>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (0.1f) * (x * x * x) + vmath::tanh (V (2.1875f) * x);
    }
};

// Pentode
template <>
struct SaturationCurve<2>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (0.175f) * (x * x * x * x * x) + vmath::tanh (V (3.0f) * x);
    }
};

// Tape
template <>
struct SaturationCurve<3>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::atan (V (2.25f) * x);
    }
};

// Nickel
template <>
struct SaturationCurve<4>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (0.8f) * vmath::tanh (V (1.75f) * x) + V (0.2f) * x;
    }
};

// Iron
template <>
struct SaturationCurve<5>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return V (0.9f) * vmath::tanh (V (2.5f) * x);
    }
};

// Germanium: an odd power curve, so the sign comes back after the power of the magnitude.
template <>
struct SaturationCurve<6>
{
    template <typename V>
    V operator() (const V& x) const noexcept
    {
        return vmath::copySign (vmath::powPositive (vmath::absOf (x), 0.85f), x);
    }
};

// Calls fn with the curve of the given type; "None" and unknown types pass the sample on.
template <typename Fn>
decltype (auto) withSaturationCurve (int type, Fn&& fn) noexcept
{
    return withCurveOf<SaturationCurve, 0, (int) saturationTypes.size()> (type, std::forward<Fn> (fn));
}

// The saturation curve of the given type, before its trim.
float saturateSample (float x, int type) noexcept;
} // namespace halvex
