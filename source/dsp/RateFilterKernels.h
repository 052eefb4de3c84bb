/*
 * Implements the half-band up- and downsamplers and the crossover as templates on an architecture
 * tag. The scalar tag runs each of the four lanes (two channels times two paths or bands) one
 * after another, and any other tag packs all four into one four-float batch. Both half-band loops
 * go through cascadeBlock, which loads coefficients and state from HalfBandLanes, runs the
 * allpasses sample by sample and stores the state back, while the caller's lambdas pack the inputs
 * into a frame and unpack the outputs. All memory between blocks lives in the lanes structs, so
 * consecutive blocks of one stream must pass the same struct.
 */
#pragma once

// The rate filters' loops, written once and instantiated per instruction set
// (RateFilterLoops*.cpp). Each lane repeats the framework's arithmetic for its channel in the
// same order, product by product, so the lanes give the per-channel code's bits.

#include "RateFilterLoops.h"

#include <type_traits>

namespace halvex::ratefilters
{
namespace detail
{
    // Lanes 0 and 1 set, 2 and 3 clear.
    template <class Batch>
    inline auto firstPair() noexcept
    {
        // Comparing with zero turns the constant into a mask, which xsimd::select uses to pick the
        // direct (or low) lanes over the other two.
        return Batch ({ 1.0f, 1.0f, 0.0f, 0.0f }) != Batch (0.0f);
    }

    // One first-order allpass of the cascade, as the framework writes it.
    template <typename T>
    inline T allpass (T input, T alpha, T& state) noexcept
    {
        // Each allpass carries one sample of memory in state. Example: with alpha 0.5, state 0 and
        // input 1, the output is 0.5 and the state becomes 1 - 0.25 = 0.75.
        const T output = alpha * input + state;
        state = input - alpha * output;
        return output;
    }

    // Runs the direct path's cascade in lanes 0 and 1 and the delayed path's in 2 and 3 over a
    // block, the states held in registers: frameAt (i) gives sample i's lanes, take (i, y) takes
    // the cascade's output. With an odd count the direct path has one allpass more, which the
    // delayed lanes pass untouched.
    template <class Batch, int Direct, bool Odd, typename FrameAt, typename Take>
    inline void cascadeBlock (HalfBandLanes& lanes, int numSamples, FrameAt&& frameAt, Take&& take) noexcept
    {
        // This mask is only used when Odd is true, to keep the extra allpass out of the delayed
        // lanes.
        const auto directOnly = firstPair<Batch>();
        std::array<Batch, (size_t) Direct> alpha, state;

        for (size_t j = 0; j < (size_t) Direct; ++j)
        {
            // load_aligned relies on the 16-byte alignment that HalfBandLanes declares for alpha
            // and state.
            alpha[j] = Batch::load_aligned (lanes.alpha[j].data());
            state[j] = Batch::load_aligned (lanes.state[j].data());
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = frameAt (i);

            // These are the allpasses both paths run: all Direct of them when the count is even,
            // or Direct - 1 when the direct path has the extra one.
            for (size_t j = 0; j < (size_t) (Odd ? Direct - 1 : Direct); ++j)
                x = allpass (x, alpha[j], state[j]);

            if constexpr (Odd)
            {
                // The last allpass updates a copy of its state. select then keeps the new state
                // and output only in lanes 0 and 1, so lanes 2 and 3 keep their old state and pass
                // their input through.
                auto next = state[Direct - 1];
                const auto y = allpass (x, alpha[Direct - 1], next);
                state[Direct - 1] = xsimd::select (directOnly, next, state[Direct - 1]);
                x = xsimd::select (directOnly, y, x);
            }

            take (i, x);
        }

        // Storing the states back lets the next block continue exactly where this one ended.
        for (size_t j = 0; j < (size_t) Direct; ++j)
            state[j].store_aligned (lanes.state[j].data());
    }

    // Picks the block loop built for the stage's length.
    template <class Batch, typename FrameAt, typename Take>
    inline void cascadeBlock (HalfBandLanes& lanes, int numSamples, FrameAt&& frameAt, Take&& take) noexcept
    {
        // The delayed path holds count - direct allpasses. Example: count 7 and direct 4 gives 3 <
        // 4, so odd is true.
        const auto odd = lanes.count - lanes.direct < lanes.direct;

        // The key is twice the direct length plus one when odd, so count 7 with direct 4 gives 9
        // and selects the <4, true> loop. Any other key runs nothing.
        switch (lanes.direct * 2 + (odd ? 1 : 0))
        {
            case 2:
                cascadeBlock<Batch, 1, false> (lanes, numSamples, frameAt, take);
                break;
            case 3:
                cascadeBlock<Batch, 1, true> (lanes, numSamples, frameAt, take);
                break;
            case 4:
                cascadeBlock<Batch, 2, false> (lanes, numSamples, frameAt, take);
                break;
            case 5:
                cascadeBlock<Batch, 2, true> (lanes, numSamples, frameAt, take);
                break;
            case 6:
                cascadeBlock<Batch, 3, false> (lanes, numSamples, frameAt, take);
                break;
            case 7:
                cascadeBlock<Batch, 3, true> (lanes, numSamples, frameAt, take);
                break;
            case 8:
                cascadeBlock<Batch, 4, false> (lanes, numSamples, frameAt, take);
                break;
            case 9:
                cascadeBlock<Batch, 4, true> (lanes, numSamples, frameAt, take);
                break;
            default:
                break;
        }
    }

    // The plain form: one channel's path (lane 0 or 1 direct, 2 or 3 delayed) on one sample.
    inline float cascade (HalfBandLanes& lanes, int lane, float x) noexcept
    {
        // Direct lanes run the first direct coefficients, and delayed lanes run count - direct of
        // them. Each lane uses its own column of alpha and state.
        const auto length = lane < 2 ? lanes.direct : lanes.count - lanes.direct;

        for (int j = 0; j < length; ++j)
            x = allpass (x, lanes.alpha[(size_t) j][(size_t) lane], lanes.state[(size_t) j][(size_t) lane]);

        return x;
    }

    // The Linkwitz-Riley pair's state-variable stages: the first shared in form, the second
    // fed with the first's low pass (low lanes) or high pass (high lanes).
    struct CrossoverStep
    {
        template <typename T, typename Pick>
        static T run (T x, T g, T r2g, T h, T& s1, T& s2, T& s3, T& s4, Pick&& pickLow) noexcept
        {
            // First stage: the high pass is the input less the feedback r2g * s1 + s2, scaled by
            // h. Band and low pass follow through the two integrators, and each integrator's state
            // becomes g times its input plus its output.
            const T yH = (x - r2g * s1 - s2) * h;
            const T yB = g * yH + s1;
            s1 = g * yH + yB;
            const T yL = g * yB + s2;
            s2 = g * yB + yL;

            // The second stage takes the first stage's low pass in the low lanes and its high pass
            // in the high lanes, so each band runs through two equal stages.
            const T yH2 = (pickLow (yL, yH) - r2g * s3 - s4) * h;
            const T yB2 = g * yH2 + s3;
            s3 = g * yH2 + yB2;
            const T yL2 = g * yB2 + s4;
            s4 = g * yB2 + yL2;

            return pickLow (yL2, yH2);
        }
    };
} // namespace detail

template <class Arch>
void halfBandUp (HalfBandLanes& lanes, const float* const* in, float* const* out, int numSamples) noexcept
{
    // The scalar tag goes channel by channel, one sample at a time, through the single-lane
    // cascade.
    if constexpr (std::is_same_v<Arch, stageloops::Scalar>)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // The even output comes from the direct path and the odd output from the delayed
                // path, and both are fed the same input sample.
                out[ch][2 * i] = detail::cascade (lanes, ch, in[ch][i]);
                out[ch][2 * i + 1] = detail::cascade (lanes, 2 + ch, in[ch][i]);
            }
        }
    }
    else
    {
        using Batch = xsimd::batch<float, Arch>;
        static_assert (Batch::size == 4);
        // This aligned frame packs the four lanes for load_aligned and receives the result from
        // store_aligned.
        alignas (16) std::array<float, 4> frame;

        detail::cascadeBlock<Batch> (
            lanes,
            numSamples,
            [&] (int i) noexcept
            {
                // Each input sample feeds both its channel's direct lane and its delayed lane.
                frame = { in[0][i], in[1][i], in[0][i], in[1][i] };
                return Batch::load_aligned (frame.data());
            },
            [&] (int i, Batch y) noexcept
            {
                y.store_aligned (frame.data());
                out[0][2 * i] = frame[0];
                out[1][2 * i] = frame[1];
                out[0][2 * i + 1] = frame[2];
                out[1][2 * i + 1] = frame[3];
            });
    }
}

template <class Arch>
void halfBandDown (HalfBandLanes& lanes, const float* const* in, float* const* out, int numSamples) noexcept
{
    if constexpr (std::is_same_v<Arch, stageloops::Scalar>)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // This holds the delayed path's output from the previous input pair, carried across
            // blocks in lanes.delay.
            auto delay = lanes.delay[(size_t) ch];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto directOut = detail::cascade (lanes, ch, in[ch][2 * i]);
                // The output is the mean of this pair's direct result and the previous pair's
                // delayed result. Example: with delay 0.2 and directOut 0.6 the output is 0.4.
                out[ch][i] = (delay + directOut) * 0.5f;
                delay = detail::cascade (lanes, 2 + ch, in[ch][2 * i + 1]);
            }

            lanes.delay[(size_t) ch] = delay;
        }
    }
    else
    {
        using Batch = xsimd::batch<float, Arch>;
        static_assert (Batch::size == 4);
        alignas (16) std::array<float, 4> frame;
        // The lambda works on this local copy, which is written back after the block.
        auto delay = lanes.delay;

        detail::cascadeBlock<Batch> (
            lanes,
            numSamples,
            [&] (int i) noexcept
            {
                // Even input samples go to the direct lanes and odd ones to the delayed lanes.
                frame = { in[0][2 * i], in[1][2 * i], in[0][2 * i + 1], in[1][2 * i + 1] };
                return Batch::load_aligned (frame.data());
            },
            [&] (int i, Batch y) noexcept
            {
                y.store_aligned (frame.data());
                out[0][i] = (delay[0] + frame[0]) * 0.5f;
                out[1][i] = (delay[1] + frame[1]) * 0.5f;
                // The delayed lanes' results wait one input pair before they are averaged in.
                delay = { frame[2], frame[3] };
            });

        lanes.delay = delay;
    }
}

template <class Arch>
void crossover (CrossoverLanes& lanes,
                const float* const* in,
                float* const* low,
                float* const* high,
                int numSamples) noexcept
{
    // The sum r2 + g, which every step's feedback uses, is computed once per call.
    const auto r2g = lanes.r2 + lanes.g;

    if constexpr (std::is_same_v<Arch, stageloops::Scalar>)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // Lanes 0 and 1 are the low band's left and right, and lanes 2 and 3 are the high
            // band's.
            const auto ch = lane % 2;
            const auto isLow = lane < 2;
            auto* out = isLow ? low[ch] : high[ch];
            auto s1 = lanes.s1[(size_t) lane], s2 = lanes.s2[(size_t) lane];
            auto s3 = lanes.s3[(size_t) lane], s4 = lanes.s4[(size_t) lane];
            // This picks which output of each stage the lane takes onward, matching the batch
            // path's mask.
            const auto pick = [isLow] (float l, float h) noexcept { return isLow ? l : h; };

            for (int i = 0; i < numSamples; ++i)
                out[i] = detail::CrossoverStep::run (in[ch][i], lanes.g, r2g, lanes.h, s1, s2, s3, s4, pick);

            lanes.s1[(size_t) lane] = s1;
            lanes.s2[(size_t) lane] = s2;
            lanes.s3[(size_t) lane] = s3;
            lanes.s4[(size_t) lane] = s4;
        }
    }
    else
    {
        using Batch = xsimd::batch<float, Arch>;
        static_assert (Batch::size == 4);

        const auto lowLanes = detail::firstPair<Batch>();
        const auto pick = [lowLanes] (Batch l, Batch h) noexcept { return xsimd::select (lowLanes, l, h); };
        const Batch g (lanes.g), r2gBatch (r2g), h (lanes.h);
        auto s1 = Batch::load_aligned (lanes.s1.data()), s2 = Batch::load_aligned (lanes.s2.data());
        auto s3 = Batch::load_aligned (lanes.s3.data()), s4 = Batch::load_aligned (lanes.s4.data());
        alignas (16) std::array<float, 4> frame;

        for (int i = 0; i < numSamples; ++i)
        {
            // The same input sample feeds both bands, so both channels appear twice in the frame.
            frame = { in[0][i], in[1][i], in[0][i], in[1][i] };
            detail::CrossoverStep::run (Batch::load_aligned (frame.data()), g, r2gBatch, h, s1, s2, s3, s4, pick)
                .store_aligned (frame.data());
            low[0][i] = frame[0];
            low[1][i] = frame[1];
            high[0][i] = frame[2];
            high[1][i] = frame[3];
        }

        s1.store_aligned (lanes.s1.data());
        s2.store_aligned (lanes.s2.data());
        s3.store_aligned (lanes.s3.data());
        s4.store_aligned (lanes.s4.data());
    }
}
} // namespace halvex::ratefilters

// Explicitly instantiates the three loops for one architecture tag. Each RateFilterLoops*.cpp file
// expands this macro once.
#define HALVEX_INSTANTIATE_RATE_FILTER_LOOPS(Arch)                                              \
    template void halvex::ratefilters::halfBandUp<Arch> (                                       \
        halvex::ratefilters::HalfBandLanes&, const float* const*, float* const*, int) noexcept; \
    template void halvex::ratefilters::halfBandDown<Arch> (                                     \
        halvex::ratefilters::HalfBandLanes&, const float* const*, float* const*, int) noexcept; \
    template void halvex::ratefilters::crossover<Arch> (                                        \
        halvex::ratefilters::CrossoverLanes&, const float* const*, float* const*, float* const*, int) noexcept;
