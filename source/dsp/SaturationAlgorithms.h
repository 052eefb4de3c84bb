#pragma once

#include <cmath>

namespace halvex
{
// The saturation stage's curves; none has an amount of its own. Index 0 ("None") and unknown
// types are the identity.
template <int type>
struct SaturationCurve
{
    float operator() (float x) const noexcept { return x; }
};

// Triode
template <>
struct SaturationCurve<1>
{
    float operator() (float x) const noexcept { return 0.1f * (x * x * x) + std::tanh (2.1875f * x); }
};

// Pentode
template <>
struct SaturationCurve<2>
{
    float operator() (float x) const noexcept { return 0.175f * (x * x * x * x * x) + std::tanh (3.0f * x); }
};

// Tape
template <>
struct SaturationCurve<3>
{
    float operator() (float x) const noexcept { return std::atan (2.25f * x); }
};

// Nickel
template <>
struct SaturationCurve<4>
{
    float operator() (float x) const noexcept { return 0.8f * std::tanh (1.75f * x) + 0.2f * x; }
};

// Iron
template <>
struct SaturationCurve<5>
{
    float operator() (float x) const noexcept { return 0.9f * std::tanh (2.5f * x); }
};

// Germanium: an odd power curve, so the sign comes back after the power of the magnitude.
template <>
struct SaturationCurve<6>
{
    float operator() (float x) const noexcept { return std::copysign (std::pow (std::abs (x), 0.85f), x); }
};

template <typename Fn>
auto withSaturationCurve (int type, Fn&& fn) noexcept
{
    switch (type)
    {
        case 1:
            return fn (SaturationCurve<1> {});
        case 2:
            return fn (SaturationCurve<2> {});
        case 3:
            return fn (SaturationCurve<3> {});
        case 4:
            return fn (SaturationCurve<4> {});
        case 5:
            return fn (SaturationCurve<5> {});
        case 6:
            return fn (SaturationCurve<6> {});
        default:
            return fn (SaturationCurve<0> {});
    }
}

// The saturation curve of the given type, before its trim.
float saturateSample (float x, int type) noexcept;
} // namespace halvex
