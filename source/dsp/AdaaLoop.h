#pragma once

#include "AdaaStages.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
// What a first-order anti-aliased stage keeps from one block to the next, per band, stage and
// channel: the last input. Its antiderivative is worked out again at the start of each block, so
// a stage whose curve or amount changed between blocks starts from the new curve's value.
struct AdaaChannel
{
    float previous = 0.0f;
};

namespace stageloops
{
    // Below this distance between consecutive inputs (relative to their size) the difference of
    // antiderivatives loses digits to cancellation faster than the midpoint loses accuracy:
    // there the stage is evaluated at the midpoint, off the exact average by g'' dx^2 / 24.
    inline constexpr double adaaMidpointBelow = 1.0e-5;

    // First-order antiderivative anti-aliasing of a memoryless stage over one channel's samples,
    // in place: y[n] = (G(x[n]) - G(x[n-1])) / (x[n] - x[n-1]), the stage function's average
    // between consecutive inputs. It lags the plain stage by half a sample. The antiderivative and
    // the quotient run in double precision, sample by sample, the same on every path; the
    // midpoint fallback runs through the stage's own loop for Arch, which gives the plain loop's
    // bits. A non-finite input gets the plain stage's value and is not carried on: the next
    // sample starts again from itself.
    template <class Arch, class Stage>
    void adaa (float* samples, int numSamples, const Stage& stage, AdaaChannel& channel) noexcept
    {
        constexpr int chunk = 64;

        // Entry 0 is the input before the chunk, entry i + 1 the chunk's sample i.
        double inputs[chunk + 1], antiderivatives[chunk + 1];
        alignas (64) float quotients[chunk];
        alignas (64) float midpoints[chunk];
        bool atMidpoint[chunk];

        inputs[0] = static_cast<double> (channel.previous);
        antiderivatives[0] = stage.antiderivative (inputs[0]);

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int length = std::min (chunk, numSamples - start);
            auto* x = samples + start;

            // The antiderivatives first, on their own: the costly part, sample by sample.
            for (int i = 0; i < length; ++i)
            {
                inputs[i + 1] = static_cast<double> (x[i]);
                antiderivatives[i + 1] = stage.antiderivative (inputs[i + 1]);
            }

            bool anyMidpoint = false;

            for (int i = 0; i < length; ++i)
            {
                // After a non-finite input the next one starts afresh from itself.
                const bool restart = ! std::isfinite (inputs[i]);
                const auto previous = restart ? inputs[i + 1] : inputs[i];
                const auto previousG = restart ? antiderivatives[i + 1] : antiderivatives[i];

                const auto dx = inputs[i + 1] - previous;
                const auto scale = 1.0 + std::max (std::fabs (previous), std::fabs (inputs[i + 1]));
                const bool close = ! (std::fabs (dx) > adaaMidpointBelow * scale);
                const auto quotient = (antiderivatives[i + 1] - previousG) / (close ? 1.0 : dx);
                const auto from = static_cast<float> (previous), to = x[i];

                quotients[i] = static_cast<float> (quotient);
                midpoints[i] = close ? (std::isfinite (to) ? 0.5f * from + 0.5f * to : to) : 0.0f;
                atMidpoint[i] = close;
                anyMidpoint = anyMidpoint || close;
            }

            if (anyMidpoint)
                stage.template apply<Arch> (midpoints, length);

            for (int i = 0; i < length; ++i)
                x[i] = atMidpoint[i] ? midpoints[i] : quotients[i];

            inputs[0] = inputs[length];
            antiderivatives[0] = antiderivatives[length];
        }

        channel.previous = static_cast<float> (inputs[0]);
    }
} // namespace stageloops
} // namespace halvex
