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
        alignas (64) float quotients[chunk];
        alignas (64) float midpoints[chunk];
        bool atMidpoint[chunk];

        auto previous = channel.previous;
        auto previousG = stage.antiderivative (static_cast<double> (previous));

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int length = std::min (chunk, numSamples - start);
            auto* x = samples + start;
            bool anyMidpoint = false;

            for (int i = 0; i < length; ++i)
            {
                const auto current = x[i];

                if (! std::isfinite (previous))
                {
                    previous = current;
                    previousG = stage.antiderivative (static_cast<double> (current));
                }

                const auto g = stage.antiderivative (static_cast<double> (current));
                const auto dx = static_cast<double> (current) - static_cast<double> (previous);
                const auto scale =
                    1.0
                    + std::max (std::fabs (static_cast<double> (current)), std::fabs (static_cast<double> (previous)));
                const bool close = ! (std::fabs (dx) > adaaMidpointBelow * scale);

                atMidpoint[i] = close;
                anyMidpoint = anyMidpoint || close;
                quotients[i] = close ? 0.0f : static_cast<float> ((g - previousG) / dx);
                midpoints[i] = close ? (std::isfinite (current) ? 0.5f * previous + 0.5f * current : current) : 0.0f;

                previous = current;
                previousG = g;
            }

            if (anyMidpoint)
                stage.template apply<Arch> (midpoints, length);

            for (int i = 0; i < length; ++i)
                x[i] = atMidpoint[i] ? midpoints[i] : quotients[i];
        }

        channel.previous = previous;
    }
} // namespace stageloops
} // namespace halvex
