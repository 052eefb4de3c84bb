#pragma once

#include "CurveDispatch.h"
#include "TrimTables.h"
#include "VectorMath.h"
#include "state/Catalogue.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace halvex
{
// Everything the circuitry models derive from the drive k, computed once per block. Built out of
// line so that a constant drive is never folded at compile time in one caller and computed at
// run time in another: every form of the chain must give the same bits.
struct CircuitryCoefficients
{
    explicit CircuitryCoefficients (float drive) noexcept;

    float c, d, f;
    float trimDown, trimUp, trimApex; // T(v, -0.2k), T(v, +0.2k), T(v, +0.15k) as gains
    float eastScale, eastOffset, eastRate;
    float westScale, westOffset, westRate;
    float vernScale, vernOffset;
    float unity12Scale;
    float steelerScale, steelerAmount, steelerRate;
};

// The bias drift of the memory models: the memory moves toward u at the given rate, and a
// hundredth of it, scaled by depth, is added back.
inline float driftToward (float u, float& m, float rate, float depth) noexcept
{
    m = m + (u - m) * rate;
    return u + m * depth * 0.01f;
}

// The circuitry models 1 to 8, before their final trim. `shape` is the memoryless curve, on a
// float or a batch of floats. Models 2, 3 and 8 then move the channel's memory toward that
// value and add a little of it back (`drift`, one sample after the other): a slow bias drift.
template <int type>
struct CircuitryCurve
{
    static constexpr bool hasMemory = false;
    template <typename V>
    V shape (const V& x) const noexcept
    {
        return x;
    }
    const CircuitryCoefficients& k;
};

// Unity108
template <>
struct CircuitryCurve<1>
{
    static constexpr bool hasMemory = false;
    template <typename V>
    V shape (const V& x) const noexcept
    {
        return vmath::tanh (V (k.d) * x) * V (k.trimDown);
    }
    const CircuitryCoefficients& k;
};

// East4M
template <>
struct CircuitryCurve<2>
{
    static constexpr bool hasMemory = true;

    template <typename V>
    V shape (const V& x) const noexcept
    {
        return vmath::tanh ((x + V (0.05f)) * V (k.eastScale)) - V (k.eastOffset);
    }

    float drift (float u, float& m) const noexcept { return driftToward (u, m, k.eastRate, k.c); }

    const CircuitryCoefficients& k;
};

// West111
template <>
struct CircuitryCurve<3>
{
    static constexpr bool hasMemory = true;

    template <typename V>
    V shape (const V& x) const noexcept
    {
        return V (0.7f) * (vmath::tanh ((x + V (0.05f)) * V (k.westScale)) - V (k.westOffset))
               + V (0.3f) * vmath::tanh (V (k.westScale) * x);
    }

    float drift (float u, float& m) const noexcept { return driftToward (u, m, k.westRate, k.f); }

    const CircuitryCoefficients& k;
};

// Vern178
template <>
struct CircuitryCurve<4>
{
    static constexpr bool hasMemory = false;

    template <typename V>
    V shape (const V& x) const noexcept
    {
        return V (0.5f) * (vmath::tanh ((x + V (0.05f)) * V (k.vernScale)) - V (k.vernOffset))
               + V (0.5f) * vmath::tanh (V (k.d) * x);
    }

    const CircuitryCoefficients& k;
};

// Marin66A: the two small trims cancel, but both are applied as the model states them.
template <>
struct CircuitryCurve<5>
{
    static constexpr bool hasMemory = false;
    template <typename V>
    V shape (const V& x) const noexcept
    {
        return vmath::tanh (V (k.d) * x) * V (k.trimUp) * V (k.trimDown);
    }
    const CircuitryCoefficients& k;
};

// Unity12
template <>
struct CircuitryCurve<6>
{
    static constexpr bool hasMemory = false;
    template <typename V>
    V shape (const V& x) const noexcept
    {
        return vmath::tanh (V (k.unity12Scale) * x) * V (k.trimUp);
    }
    const CircuitryCoefficients& k;
};

// ApexComp
template <>
struct CircuitryCurve<7>
{
    static constexpr bool hasMemory = false;
    template <typename V>
    V shape (const V& x) const noexcept
    {
        return vmath::tanh (V (k.d) * x) * V (k.trimApex);
    }
    const CircuitryCoefficients& k;
};

// Steeler
template <>
struct CircuitryCurve<8>
{
    static constexpr bool hasMemory = true;

    template <typename V>
    V shape (const V& x) const noexcept
    {
        return V (0.05f) * vmath::tanh (V (k.steelerScale) * x) + V (0.95f) * x;
    }

    float drift (float u, float& m) const noexcept { return driftToward (u, m, k.steelerRate, k.steelerAmount); }

    const CircuitryCoefficients& k;
};

// Calls fn with the model of the given type and its final trim gain. Type 0 ("Digital") and
// unknown types pass the sample on untrimmed.
template <typename Fn>
decltype (auto) withCircuitryCurve (int type, const CircuitryCoefficients& k, Fn&& fn) noexcept
{
    const auto trim = type >= 1 && type < (int) circuitryTypes.size() ? circuitryTrimGains[(size_t) type - 1] : 1.0f;
    return withCurveOf<CircuitryCurve, 0, (int) circuitryTypes.size()> (
        type, [&] (const auto& curve) noexcept { return fn (curve, trim); }, k);
}

// The circuitry model of the given type applied to x with its final trim, using and updating
// the given memory value where the model has one.
template <typename Curve>
float circuitryOutput (float x, const Curve& curve, float trimGain, float& memory) noexcept
{
    if constexpr (Curve::hasMemory)
        return curve.drift (curve.shape (x), memory) * trimGain;
    else
        return curve.shape (x) * trimGain;
}

class CircuitryModel
{
public:
    // Sizes the per-channel memory; new channels start at 0, existing ones keep their value.
    void resize (int numChannels);

    float processSample (float x, int type, float drive, int channel) noexcept;

    // The audio path publishes channel 0's memory after each block, so another thread can read
    // it without touching the vector the audio thread writes.
    void publishMemory() noexcept;
    float getPublishedMemory() const noexcept;

    std::vector<float> memory;

private:
    std::atomic<float> publishedMemory { 0.0f };
};
} // namespace halvex
