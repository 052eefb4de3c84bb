#pragma once

// The bodies of the stage loops, included once per instruction set by the StageLoops*.cpp
// files, each compiled for its own target. Only code templated on the architecture belongs
// here, so no function is compiled twice under one name for different instruction sets.

#include "StageKernels.h"
#include "StageLoops.h"

#include <algorithm>
#include <type_traits>

namespace halvex::stageloops
{
namespace
{
    template <class Arch, typename Fn>
    void forEachSimdBatch (float* samples, const float* second, int numSamples, Fn&& fn) noexcept
    {
        using Batch = xsimd::batch<float, Arch>;
        constexpr int size = static_cast<int> (Batch::size);
        int i = 0;

        for (; i + size <= numSamples; i += size)
        {
            const auto other = second != nullptr ? Batch::load_unaligned (second + i) : Batch (0.0f);
            fn (Batch::load_unaligned (samples + i), other).store_unaligned (samples + i);
        }

        if (i == numSamples)
            return;

        alignas (64) float tail[Batch::size] = {};
        alignas (64) float secondTail[Batch::size] = {};

        for (int j = i; j < numSamples; ++j)
        {
            tail[j - i] = samples[j];
            secondTail[j - i] = second != nullptr ? second[j] : 0.0f;
        }

        fn (Batch::load_aligned (tail), Batch::load_aligned (secondTail)).store_aligned (tail);

        for (int j = i; j < numSamples; ++j)
            samples[j] = tail[j - i];
    }

    // Runs fn over whole batches, then over the rest padded with zeros in a batch of its own;
    // every lane is computed on its own, so the padding changes nothing. The plain loops give
    // fn one float at a time.
    template <class Arch, typename Fn>
    void forEachBatch (float* samples, const float* second, int numSamples, Fn&& fn) noexcept
    {
        if constexpr (std::is_same_v<Arch, Scalar>)
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = fn (samples[i], second != nullptr ? second[i] : 0.0f);
        }
        else
        {
            forEachSimdBatch<Arch> (samples, second, numSamples, fn);
        }
    }
} // namespace

template <class Arch, class Curve>
void blend (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept { return blendStage (x, curve, trim, amount); });
}

template <class Arch, class Curve>
void saturate (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept { return saturationStage (x, curve, trim, amount); });
}

template <class Arch, class Curve>
void warp (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept { return warpStage (x, curve, trim, amount); });
}

template <class Arch, class Curve>
void circuitry (float* samples, int numSamples, const Curve& curve, float trim) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept
                        {
                            using Batch = std::decay_t<decltype (x)>;

                            if constexpr (Curve::hasMemory)
                                return curve.shape (x);
                            else
                                return curve.shape (x) * Batch (trim);
                        });
}

template <class Arch>
void mix (float* samples, const float* dry, int numSamples, float dryWet, float gain) noexcept
{
    forEachBatch<Arch> (samples,
                        dry,
                        numSamples,
                        [&] (const auto& x, const auto& dryValue) noexcept
                        { return mixStage (x, dryValue, dryWet, gain); });
}

template <class Arch>
void highPass (HighPassLanes& lanes, int numSamples) noexcept
{
    // The same operations in the same order in every lane and on every path, so the plain and
    // the SIMD loops give the same bits.
    const auto step = [&lanes] (auto v0, auto& s1, auto& s2) noexcept
    {
        const auto v3 = v0 - s2;
        const auto v1 = lanes.a1 * s1 + lanes.a2 * v3;
        const auto v2 = s2 + lanes.g * v1;
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;
        return v3 - (lanes.k + lanes.g) * v1;
    };

    if constexpr (std::is_same_v<Arch, Scalar>)
    {
        for (int l = 0; l < lanes.count; ++l)
        {
            auto* x = lanes.samples[(size_t) l];
            auto s1 = lanes.s1[(size_t) l], s2 = lanes.s2[(size_t) l];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto y = step (static_cast<double> (x[i]), s1, s2);
                if (lanes.writes[(size_t) l])
                    x[i] = static_cast<float> (y);
            }

            lanes.s1[(size_t) l] = s1;
            lanes.s2[(size_t) l] = s2;
        }
    }
    else
    {
        using Batch = xsimd::batch<double, Arch>;
        constexpr int size = static_cast<int> (Batch::size);
        static_assert (HighPassLanes::capacity % size == 0);

        for (int first = 0; first < lanes.count; first += size)
        {
            const int used = std::min (size, lanes.count - first);
            auto s1 = Batch::load_aligned (lanes.s1.data() + first);
            auto s2 = Batch::load_aligned (lanes.s2.data() + first);
            alignas (32) std::array<double, Batch::size> in {};
            alignas (32) std::array<double, Batch::size> out {};

            for (int i = 0; i < numSamples; ++i)
            {
                for (int l = 0; l < used; ++l)
                    in[(size_t) l] = lanes.samples[(size_t) (first + l)][i];

                step (Batch::load_aligned (in.data()), s1, s2).store_aligned (out.data());

                for (int l = 0; l < used; ++l)
                    if (lanes.writes[(size_t) (first + l)])
                        lanes.samples[(size_t) (first + l)][i] = static_cast<float> (out[(size_t) l]);
            }

            s1.store_aligned (lanes.s1.data() + first);
            s2.store_aligned (lanes.s2.data() + first);
        }
    }
}
} // namespace halvex::stageloops

// Every curve each loop can be given, built for one architecture.
#define HALVEX_STAGE_LOOP_BLEND(Arch, Curve) \
    template void halvex::stageloops::blend<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_SATURATE(Arch, Curve) \
    template void halvex::stageloops::saturate<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_WARP(Arch, Curve) \
    template void halvex::stageloops::warp<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_CIRCUITRY(Arch, Curve) \
    template void halvex::stageloops::circuitry<Arch, Curve> (float*, int, const Curve&, float) noexcept;

#define HALVEX_INSTANTIATE_STAGE_LOOPS(Arch)                                         \
    template void halvex::stageloops::highPass<Arch> (HighPassLanes&, int) noexcept; \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<-1>)                           \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<0>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<1>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<2>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<3>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<4>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<5>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<6>)                            \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<0>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<1>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<2>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<3>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<4>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<5>)                    \
    HALVEX_STAGE_LOOP_SATURATE (Arch, halvex::SaturationCurve<6>)                    \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<0>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<1>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<2>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<3>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<5>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<6>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<7>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<8>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<9>)                              \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<10>)                             \
    HALVEX_STAGE_LOOP_WARP (Arch, halvex::WarpCurve<11>)                             \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<0>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<1>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<2>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<3>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<4>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<5>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<6>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<7>)                    \
    HALVEX_STAGE_LOOP_CIRCUITRY (Arch, halvex::CircuitryCurve<8>)                    \
    template void halvex::stageloops::mix<Arch> (float*, const float*, int, float, float) noexcept;
