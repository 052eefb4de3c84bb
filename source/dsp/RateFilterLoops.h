#pragma once

#include "StageLoops.h"

#include <array>

namespace halvex
{
// The loops of the rate path's filters: the polyphase half-band stages that up- and downsample
// and the Linkwitz-Riley band split. Each runs both channels (the split: both channels of both
// bands) in the lanes of one register, with the framework's arithmetic in the framework's order,
// so every path gives the framework's bits. Built for the plain path and SSE2
// (RateFilterLoops*.cpp): four float lanes fill an SSE2 register, so AVX2 runs the SSE2 loops.
namespace ratefilters
{
    // The most first-order allpasses a polyphase path holds: the steepest stage the framework
    // designs (transition 0.05, -90 dB) has seven, four on the direct path.
    static constexpr int maxAllpasses = 4;

    // One half-band stage's allpass cascades for two channels. Coefficients 0 to direct - 1 run
    // on the even phase, direct to count - 1 on the odd one. The state is held per lane:
    // lane 0 and 1 the direct path's left and right, lane 2 and 3 the delayed path's, so that
    // state[j] holds the direct path's allpass j beside the delayed path's allpass j.
    struct HalfBandLanes
    {
        alignas (16) std::array<std::array<float, 4>, maxAllpasses> alpha {};
        alignas (16) std::array<std::array<float, 4>, maxAllpasses> state {};
        std::array<float, 2> delay {}; // downsampling: the delayed path's last output per channel
        int count = 0, direct = 0;
    };

    // Doubles the rate: out[2i] and out[2i + 1] from in[i], per channel.
    template <class Arch>
    void halfBandUp (HalfBandLanes&, const float* const* in, float* const* out, int numSamples) noexcept;

    // Halves the rate: out[i] from in[2i] and in[2i + 1], per channel.
    template <class Arch>
    void halfBandDown (HalfBandLanes&, const float* const* in, float* const* out, int numSamples) noexcept;

    // The low- and high-pass Linkwitz-Riley filters of two channels: lane 0 and 1 the low pass's
    // left and right, lane 2 and 3 the high pass's.
    struct CrossoverLanes
    {
        float g = 0.0f, r2 = 0.0f, h = 0.0f;
        alignas (16) std::array<float, 4> s1 {}, s2 {}, s3 {}, s4 {};
    };

    // low and high receive the two channels' bands of in; all are numSamples long.
    template <class Arch>
    void crossover (CrossoverLanes&,
                    const float* const* in,
                    float* const* low,
                    float* const* high,
                    int numSamples) noexcept;
} // namespace ratefilters

// Calls fn with the architecture tag of the rate filters' loops on the active path.
template <typename Fn>
void withRateFilterArch (Fn&& fn) noexcept
{
    withSimdArch (
        [&] (auto arch) noexcept
        {
#if HALVEX_SIMD_LOOPS
            if constexpr (! std::is_same_v<decltype (arch), stageloops::Scalar>)
                fn (xsimd::sse2 {});
            else
#endif
                fn (arch);
        });
}
} // namespace halvex
