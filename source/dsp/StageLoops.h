#pragma once

#include "CircuitryModel.h"
#include "SaturationAlgorithms.h"
#include "ShapeAlgorithms.h"
#include "WarpAlgorithms.h"

#include <xsimd/xsimd.hpp>

#include <array>

namespace halvex
{
// The SIMD loops are built for x86-64 only. Elsewhere (or when HALVEX_FORCE_SCALAR is set)
// the plain loops are the only ones.
#if defined(HALVEX_FORCE_SCALAR) && HALVEX_FORCE_SCALAR
#define HALVEX_SIMD_LOOPS 0
#elif defined(__x86_64__) || defined(_M_X64)
#define HALVEX_SIMD_LOOPS 1
#else
#define HALVEX_SIMD_LOOPS 0
#endif

// The ways the stage loops can run. The plain loop goes one sample at a time through the
// single-sample forms and is built everywhere; every x86-64 CPU has SSE2; AVX2 is taken when
// the CPU and the operating system offer it. All give the same bits.
enum class SimdPath
{
    scalar,
    sse2,
    avx2
};

// The best path this CPU supports, detected once.
SimdPath fastestSimdPath() noexcept;

// The path the loops use now; the fastest one unless chosen otherwise.
SimdPath activeSimdPath() noexcept;

// Chooses the path (for comparing them); a path the CPU or the build lacks is not taken.
// Returns the path in use afterwards.
SimdPath useSimdPath (SimdPath path) noexcept;

// The loops of the memoryless stage work, over one channel's samples in place. Each is built
// once per instruction set (StageLoops*.cpp).
namespace stageloops
{
    // The architecture tag of the plain loops, in place of an xsimd one.
    struct Scalar
    {
    };

    template <class Arch, class Curve>
    void blend (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept;

    // The blend stage's average between each input and the one before it (previous[i], the
    // input before samples[i]), for a curve with a closed average: the anti-aliased stage
    // without antiderivatives.
    template <class Arch, class Curve>
    void blendAverages (float* samples, const float* previous, int numSamples, const Curve& curve, float trim, float amount) noexcept;

    // Below this distance between consecutive inputs (relative to their size) the difference of
    // antiderivatives loses digits to cancellation faster than the midpoint loses accuracy:
    // there the stage is evaluated at the midpoint, off the exact average by g'' dx^2 / 24.
    inline constexpr double adaaMidpointBelow = 1.0e-5;

    // The first-order anti-aliased averages (toG - fromG) / (to - from) of n samples, in double
    // precision, rounded to float; atMidpoint tells which pairs of inputs are too close (or not
    // finite) for the quotient, whose value is then void. Returns how many are.
    template <class Arch>
    int adaaQuotients (const double* from,
                       const double* to,
                       const double* fromG,
                       const double* toG,
                       float* quotients,
                       bool* atMidpoint,
                       int n) noexcept;

    template <class Arch, class Curve>
    void saturate (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept;

    // Stateless warp curves only: "Shred" runs sample by sample.
    template <class Arch, class Curve>
    void warp (float* samples, int numSamples, const Curve& curve, float trim, float amount) noexcept;

    // Memoryless models get their trimmed output; models with a memory get their memoryless
    // shape, to which the caller adds the drift sample by sample.
    template <class Arch, class Curve>
    void circuitry (float* samples, int numSamples, const Curve& curve, float trim) noexcept;

    template <class Arch>
    void mix (float* samples, const float* dry, int numSamples, float dryWet, float gain) noexcept;

    // The mix moving in even steps from one setting to the next: sample i (from 0) mixes at
    // from + step * (stepsBefore + i + 1), so the ramp's last sample lands on the new setting.
    // stepsBefore places a piece inside a ramp that began in an earlier piece.
    struct MixRamp
    {
        float fromDryWet = 0.0f, dryWetStep = 0.0f, fromGain = 0.0f, gainStep = 0.0f;
        int stepsBefore = 0;
    };

    template <class Arch>
    void rampedMix (float* samples, const float* dry, int numSamples, const MixRamp& ramp) noexcept;

    // One sample's step of a second-order filter in state-space form:
    //   s1' = m11 s1 + m12 s2 + b1 x,  s2' = m21 s1 + m22 s2 + b2 x,  y = c (x - s2) + n1 s1
    // Each new state is one multiply and two adds away from the last.
    struct SecondOrderStep
    {
        double m11 = 0.0, m12 = 0.0, m21 = 0.0, m22 = 0.0, b1 = 0.0, b2 = 0.0, c = 0.0, n1 = 0.0;
    };

    // Up to four channels of one such filter, run side by side in double precision: each sample
    // waits only on its own lane's state. A lane that does not write only follows its samples.
    struct HighPassLanes
    {
        static constexpr int capacity = 4;
        std::array<float*, capacity> samples {};
        std::array<bool, capacity> writes {};
        alignas (32) std::array<double, capacity> s1 {};
        alignas (32) std::array<double, capacity> s2 {};
        int count = 0;
        SecondOrderStep step;
    };

    template <class Arch>
    void highPass (HighPassLanes& lanes, int numSamples) noexcept;
} // namespace stageloops

// Calls fn with the architecture tag of the active path.
template <typename Fn>
void withSimdArch (Fn&& fn) noexcept
{
#if HALVEX_SIMD_LOOPS
    switch (activeSimdPath())
    {
        case SimdPath::avx2:
            fn (xsimd::avx2 {});
            return;
        case SimdPath::sse2:
            fn (xsimd::sse2 {});
            return;
        case SimdPath::scalar:
            break;
    }
#endif

    fn (stageloops::Scalar {});
}
} // namespace halvex
