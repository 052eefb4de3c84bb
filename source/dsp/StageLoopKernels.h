/*
 * Runs the stage curves, the dry/wet mix, the anti-aliasing quotients and a multi-channel
 * second-order filter over buffers in place. Each loop is a template on an architecture tag,
 * either Scalar or an xsimd architecture. Most loops hand a lambda with generic arguments to
 * forEachBatch, so one expression serves both a float and a batch. forEachBatch sends Scalar to a
 * plain float loop and every other tag to forEachSimdBatch. adaaQuotients, rampedMix and highPass
 * keep their own loops because they count flagged pairs, need per-lane step counts, or carry state
 * from sample to sample. The macros at the end expand to every explicit instantiation for one tag,
 * so each StageLoops*.cpp file needs a single line.
 */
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
    // Processes numSamples floats in place through fn. The matching sample of second, or zero when
    // second is null, is fn's second argument. With 8-lane batches and 19 samples, whole batches
    // cover samples 0 to 15, and samples 16 to 18 go through the padded tail.
    template <class Arch, typename Fn>
    void forEachSimdBatch (float* samples, const float* second, int numSamples, Fn&& fn) noexcept
    {
        using Batch = xsimd::batch<float, Arch>;
        constexpr int size = static_cast<int> (Batch::size);
        int i = 0;

        // The bound i + size <= numSamples keeps every unaligned load and store inside the buffer.
        // With numSamples 0 this loop never runs, and the test below returns at once.
        for (; i + size <= numSamples; i += size)
        {
            // A null second becomes a zero batch, so fn always receives two batches of the same
            // type.
            const auto other = second != nullptr ? Batch::load_unaligned (second + i) : Batch (0.0f);
            fn (Batch::load_unaligned (samples + i), other).store_unaligned (samples + i);
        }

        // A length that is a multiple of the batch size leaves no tail to copy.
        if (i == numSamples)
            return;

        // alignas (64) covers the alignment of any batch used here (AVX2 needs 32 bytes), which
        // the aligned load and store below require.
        alignas (64) float tail[Batch::size] = {};
        alignas (64) float secondTail[Batch::size] = {};

        for (int j = i; j < numSamples; ++j)
        {
            tail[j - i] = samples[j];
            secondTail[j - i] = second != nullptr ? second[j] : 0.0f;
        }

        // Every lane is computed, but only the first numSamples - i results are copied back; the
        // padded lanes' outputs are dropped.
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
        // Scalar has no xsimd batch type, so this branch must be chosen at compile time;
        // forEachSimdBatch is never instantiated for it.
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

// Applies blendStage to each sample in place; the lambda ignores its second argument, which is
// always zero here.
template <class Arch, class Curve>
void blend (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept { return blendStage (x, curve, trim, amount); });
}

// previous arrives as fn's second argument, so previous[i] pairs with samples[i] and must hold
// numSamples values. blendAverage takes the earlier input first.
template <class Arch, class Curve>
void blendAverages (float* samples, const float* previous, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        previous,
                        numSamples,
                        [&] (const auto& x, const auto& before) noexcept
                        { return blendAverage (before, x, curve, trim, amount); });
}

// Fills n quotients and n flags and returns the number of flagged pairs. SIMD tags handle whole
// batches, then finish the remainder in the same scalar loop the Scalar tag uses for everything.
template <class Arch>
int adaaQuotients (const double* from,
                   const double* to,
                   const double* fromG,
                   const double* toG,
                   float* quotients,
                   bool* atMidpoint,
                   int n) noexcept
{
    // The same operations on a double or a batch of them: IEEE arithmetic, so every path gives
    // the same bits.
    const auto quotientAt = [] (const auto& a, const auto& b, const auto& ga, const auto& gb) noexcept
    {
        using V = std::decay_t<decltype (a)>;
        const auto dx = b - a;
        const auto absA = vmath::absOf (a), absB = vmath::absOf (b);
        // One plus the larger magnitude makes the test relative for large inputs and absolute
        // (adaaMidpointBelow) near zero.
        const auto scale = V (1.0) + vmath::choose (absA > absB, absA, absB);
        // Example: a = 1.0 and b = 1.000005 give dx = 5e-6 and a threshold of 1e-5 * 2.000005, so
        // apart is false. A NaN, or an infinite input that makes scale infinite, also yields
        // false, because the comparison fails.
        const auto apart = vmath::absOf (dx) > V (adaaMidpointBelow) * scale;
        return std::make_pair ((gb - ga) / vmath::choose (apart, dx, V (1.0)), apart); // never by zero
    };

    // count and i are shared with the tail loop, which resumes where the batches stopped.
    int count = 0, i = 0;

    if constexpr (! std::is_same_v<Arch, Scalar>)
    {
        using Batch = xsimd::batch<double, Arch>;
        constexpr int size = static_cast<int> (Batch::size);
        alignas (64) double lanes[Batch::size];
        // An all-true mask (0 == 0 in every lane), narrowed by each batch's apart mask.
        auto allApart = Batch (0.0) == Batch (0.0);

        for (; i + size <= n; i += size)
        {
            const auto [quotient, apart] = quotientAt (Batch::load_unaligned (from + i),
                                                       Batch::load_unaligned (to + i),
                                                       Batch::load_unaligned (fromG + i),
                                                       Batch::load_unaligned (toG + i));
            // The batch holds doubles while quotients are floats, so the lanes go through an
            // aligned array and are narrowed one at a time.
            quotient.store_aligned (lanes);
            allApart = allApart & apart;

            for (int l = 0; l < size; ++l)
                quotients[i + l] = static_cast<float> (lanes[l]);
        }

        // Close inputs are rare: only then are they marked, one by one with the same test.
        if (! xsimd::all (allApart))
        {
            // The mask only records that some lane was close, not which one, so every pair the
            // batches covered is tested again. The quotients already written stay as they are.
            for (int j = 0; j < i; ++j)
            {
                atMidpoint[j] = ! quotientAt (from[j], to[j], fromG[j], toG[j]).second;
                count += atMidpoint[j] ? 1 : 0;
            }
        }
        else
        {
            // Every batch lane was apart, so all covered flags are false and add nothing to count.
            std::fill (atMidpoint, atMidpoint + i, false);
        }
    }

    // Handles the SIMD remainder, or all n pairs on the Scalar path.
    for (; i < n; ++i)
    {
        const auto [quotient, apart] = quotientAt (from[i], to[i], fromG[i], toG[i]);
        quotients[i] = static_cast<float> (quotient);
        atMidpoint[i] = ! apart;
        count += atMidpoint[i] ? 1 : 0;
    }

    return count;
}

// Applies saturationStage per sample in place; the second argument is always zero and unused.
template <class Arch, class Curve>
void saturate (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept
{
    forEachBatch<Arch> (samples,
                        nullptr,
                        numSamples,
                        [&] (const auto& x, const auto&) noexcept { return saturationStage (x, curve, trim, amount); });
}

// Same form as saturate, with warpStage.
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

                            // Chosen at compile time: for curves with memory, trim is not applied
                            // here at all.
                            if constexpr (Curve::hasMemory)
                                return curve.shape (x);
                            else
                                return curve.shape (x) * Batch (trim);
                        });
}

// dry is fn's second argument; forEachBatch reads a null dry as zeros.
template <class Arch>
void mix (float* samples, const float* dry, int numSamples, float dryWet, float gain) noexcept
{
    forEachBatch<Arch> (samples,
                        dry,
                        numSamples,
                        [&] (const auto& x, const auto& dryValue) noexcept
                        { return mixStage (x, dryValue, dryWet, gain); });
}

// Unlike mix, dry is indexed directly here, so it must hold numSamples values.
template <class Arch>
void rampedMix (float* samples, const float* dry, int numSamples, const MixRamp& ramp) noexcept
{
    // Example: stepsBefore 10, fromDryWet 0.2 and dryWetStep 0.01 give sample 0 a dry/wet of 0.2 +
    // 0.01 * 11 = 0.31.
    const auto mixAt = [&ramp] (const auto& x, const auto& dryValue, const auto& steps) noexcept
    {
        using V = std::decay_t<decltype (x)>;
        return mixStageEach (x,
                             dryValue,
                             V (ramp.fromDryWet) + V (ramp.dryWetStep) * steps,
                             V (ramp.fromGain) + V (ramp.gainStep) * steps);
    };

    if constexpr (std::is_same_v<Arch, Scalar>)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = mixAt (samples[i], dry[i], static_cast<float> (ramp.stepsBefore + i + 1));
    }
    else
    {
        using Batch = xsimd::batch<float, Arch>;
        constexpr int size = static_cast<int> (Batch::size);

        alignas (64) float lanes[Batch::size];
        // Lane l holds stepsBefore + l + 1, the step count of the batch's l-th sample when i is 0.
        for (int lane = 0; lane < size; ++lane)
            lanes[lane] = static_cast<float> (ramp.stepsBefore + lane + 1);

        // Whole numbers below 2^24 add exactly, so every lane's step count is the plain loop's.
        const auto firstSteps = Batch::load_aligned (lanes);
        int i = 0;

        for (; i + size <= numSamples; i += size)
        {
            // Adding i gives lane l the count stepsBefore + i + l + 1, the scalar formula at
            // sample i + l.
            const auto steps = firstSteps + Batch (static_cast<float> (i));
            mixAt (Batch::load_unaligned (samples + i), Batch::load_unaligned (dry + i), steps)
                .store_unaligned (samples + i);
        }

        // The leftover samples use the scalar formula, so the step counts carry on without a gap.
        for (; i < numSamples; ++i)
            samples[i] = mixAt (samples[i], dry[i], static_cast<float> (ramp.stepsBefore + i + 1));
    }
}

namespace
{
    // SecondOrderStep's eight coefficients converted to T, either double or a batch that
    // broadcasts each one to every lane.
    template <typename T>
    struct StateSpaceCoefficients
    {
        T m11, m12, m21, m22, b1, b2, c, n1;
    };

    template <typename T>
    StateSpaceCoefficients<T> coefficientsOf (const SecondOrderStep& k) noexcept
    {
        return { T (k.m11), T (k.m12), T (k.m21), T (k.m22), T (k.b1), T (k.b2), T (k.c), T (k.n1) };
    }

    // The same operations in the same order in every lane and on every path, so the plain and
    // the SIMD loops give the same bits.
    template <typename T>
    T stateSpaceStep (T x, T& s1, T& s2, const StateSpaceCoefficients<T>& k) noexcept
    {
        // y reads the old states. next1 is held aside because s2's update also reads the old s1;
        // assigning s1 first would change s2.
        const auto y = k.c * (x - s2) + k.n1 * s1;
        const auto next1 = (k.m11 * s1 + k.m12 * s2) + k.b1 * x;
        s2 = (k.m21 * s1 + k.m22 * s2) + k.b2 * x;
        s1 = next1;
        return y;
    }
} // namespace

// Runs lanes.count channels (at most capacity) through numSamples filter steps. Each lane's s1 and
// s2 are written back, so the next call continues the recursion.
template <class Arch>
void highPass (HighPassLanes& lanes, int numSamples) noexcept
{
    if constexpr (std::is_same_v<Arch, Scalar>)
    {
        // Copied out of the lanes so that the compiler keeps them in registers.
        const auto k = coefficientsOf<double> (lanes.step);

        for (int l = 0; l < lanes.count; ++l)
        {
            // lanes.samples must be non-null for every l below count.
            auto* x = lanes.samples[(size_t) l];
            auto s1 = lanes.s1[(size_t) l], s2 = lanes.s2[(size_t) l];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto y = stateSpaceStep (static_cast<double> (x[i]), s1, s2, k);
                // The state update above runs whether or not the lane writes.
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
        // Batch groups tile s1 and s2 exactly, so the aligned loads at first = 0, size, ... stay
        // inside them. With SSE2 (2 doubles) the groups are lanes 0-1 and 2-3; with AVX2 (4
        // doubles) there is one group.
        static_assert (HighPassLanes::capacity % size == 0);
        const auto k = coefficientsOf<Batch> (lanes.step);

        // The lanes' samples go through an interleaved copy a chunk at a time, so the recursion
        // loads and stores whole registers instead of assembling one from four channels.
        constexpr int chunk = 64;
        // Frame i of the chunk lives at i * size. Its byte offset is a multiple of the batch
        // width, so each frame can be loaded aligned.
        alignas (32) std::array<double, (size_t) (chunk * size)> interleaved;

        for (int first = 0; first < lanes.count; first += size)
        {
            // Example: count 3 on AVX2 gives used 3; lane 3 is padding whose state is still
            // loaded, advanced on zeros and stored back.
            const int used = std::min (size, lanes.count - first);
            auto s1 = Batch::load_aligned (lanes.s1.data() + first);
            auto s2 = Batch::load_aligned (lanes.s2.data() + first);

            // numSamples 150 is handled as chunks of 64, 64 and 22, and the state carries across
            // them.
            for (int start = 0; start < numSamples; start += chunk)
            {
                const int length = std::min (chunk, numSamples - start);

                for (int l = 0; l < size; ++l)
                {
                    // A lane past the last channel runs on silence.
                    const auto* x = l < used ? lanes.samples[(size_t) (first + l)] + start : nullptr;
                    for (int i = 0; i < length; ++i)
                        interleaved[(size_t) (i * size + l)] = x != nullptr ? x[i] : 0.0;
                }

                for (int i = 0; i < length; ++i)
                {
                    auto* frame = interleaved.data() + i * size;
                    // The filtered frame overwrites its own input in place; the output is read
                    // back from it below.
                    stateSpaceStep (Batch::load_aligned (frame), s1, s2, k).store_aligned (frame);
                }

                // Only real lanes that write are copied out; padded lanes' outputs are dropped.
                for (int l = 0; l < used; ++l)
                {
                    if (! lanes.writes[(size_t) (first + l)])
                        continue;

                    auto* x = lanes.samples[(size_t) (first + l)] + start;
                    for (int i = 0; i < length; ++i)
                        x[i] = static_cast<float> (interleaved[(size_t) (i * size + l)]);
                }
            }

            // State is stored even for padded lanes, so every slot of s1 and s2 stays defined.
            s1.store_aligned (lanes.s1.data() + first);
            s2.store_aligned (lanes.s2.data() + first);
        }
    }
}
} // namespace halvex::stageloops

// Every curve each loop can be given, built for one architecture.
#define HALVEX_STAGE_LOOP_BLEND(Arch, Curve) \
    template void halvex::stageloops::blend<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_AVERAGES(Arch, Curve)                                                                     \
    template void halvex::stageloops::blendAverages<Arch, Curve> (float*, const float*, int, const Curve&, float, float) \
        noexcept;
#define HALVEX_STAGE_LOOP_SATURATE(Arch, Curve) \
    template void halvex::stageloops::saturate<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_WARP(Arch, Curve) \
    template void halvex::stageloops::warp<Arch, Curve> (float*, int, const Curve&, float, float) noexcept;
#define HALVEX_STAGE_LOOP_CIRCUITRY(Arch, Curve) \
    template void halvex::stageloops::circuitry<Arch, Curve> (float*, int, const Curve&, float) noexcept;

#define HALVEX_INSTANTIATE_STAGE_LOOPS(Arch)                                         \
    template void halvex::stageloops::highPass<Arch> (HighPassLanes&, int) noexcept; \
    template int halvex::stageloops::adaaQuotients<Arch> (                            \
        const double*, const double*, const double*, const double*, float*, bool*, int) noexcept; \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<-1>)                           \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<0>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<1>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<2>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<3>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<4>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<5>)                            \
    HALVEX_STAGE_LOOP_BLEND (Arch, halvex::ShapeCurve<6>)                            \
    HALVEX_STAGE_LOOP_AVERAGES (Arch, halvex::ShapeCurve<-1>)                        \
    HALVEX_STAGE_LOOP_AVERAGES (Arch, halvex::ShapeCurve<0>)                         \
    HALVEX_STAGE_LOOP_AVERAGES (Arch, halvex::ShapeCurve<6>)                         \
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
    template void halvex::stageloops::mix<Arch> (float*, const float*, int, float, float) noexcept;              \
    template void halvex::stageloops::rampedMix<Arch> (                                                       \
        float*, const float*, int, const halvex::stageloops::MixRamp&) noexcept;
