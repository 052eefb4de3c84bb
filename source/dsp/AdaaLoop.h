#pragma once

#include "AdaaStages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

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
    template <class Stage, class = void>
    struct AveragesInClosedForm : std::false_type
    {
    };

    template <class Stage>
    struct AveragesInClosedForm<Stage, std::enable_if_t<Stage::averagesInClosedForm>> : std::true_type
    {
    };

    // First-order anti-aliasing of a stage whose average between two inputs has a closed form:
    // no antiderivatives, so it runs in single precision and in SIMD, each sample against the
    // input before it. Lag and non-finite inputs as below.
    template <class Arch, class Stage>
    void closedFormAdaa (float* samples, int numSamples, const Stage& stage, AdaaChannel& channel) noexcept
    {
        constexpr int chunk = 64;
        alignas (64) float previous[chunk];
        auto before = channel.previous;

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int length = std::min (chunk, numSamples - start);
            auto* x = samples + start;

            // After a non-finite input the next one starts afresh from itself.
            for (int i = 0; i < length; ++i)
            {
                previous[i] = std::isfinite (before) ? before : x[i];
                before = x[i];
            }

            stage.template applyAverages<Arch> (x, previous, length);
        }

        channel.previous = before;
    }

    // First-order antiderivative anti-aliasing of a memoryless stage over one channel's samples,
    // in place: y[n] = (G(x[n]) - G(x[n-1])) / (x[n] - x[n-1]), the stage function's average
    // between consecutive inputs. It lags the plain stage by half a sample. The antiderivative
    // runs in double precision sample by sample, the quotients in double precision in SIMD; both
    // give the same bits on every path, and the midpoint fallback runs through the stage's own
    // loop for Arch, which gives the plain loop's bits. A non-finite input gets the plain stage's
    // value and is not carried on: the next sample starts again from itself.
    template <class Arch, class Stage>
    void adaa (float* samples, int numSamples, const Stage& stage, AdaaChannel& channel) noexcept
    {
        if constexpr (AveragesInClosedForm<Stage>::value)
        {
            closedFormAdaa<Arch> (samples, numSamples, stage, channel);
            return;
        }

        constexpr int chunk = 64;

        // Entry 0 is the input before the chunk, entry i + 1 the chunk's sample i.
        double inputs[chunk + 1], antiderivatives[chunk + 1], restartInputs[chunk], restartAntiderivatives[chunk];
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

            // Each average starts at the input before; after a non-finite one (rare, so looked
            // for apart) it starts afresh from its own input.
            const double* from = inputs;
            const double* fromG = antiderivatives;
            bool allFinite = true;

            for (int i = 0; i < length; ++i)
                allFinite = allFinite && std::fabs (inputs[i]) <= std::numeric_limits<double>::max();

            if (! allFinite)
            {
                for (int i = 0; i < length; ++i)
                {
                    const bool restart = ! std::isfinite (inputs[i]);
                    restartInputs[i] = restart ? inputs[i + 1] : inputs[i];
                    restartAntiderivatives[i] = restart ? antiderivatives[i + 1] : antiderivatives[i];
                }

                from = restartInputs;
                fromG = restartAntiderivatives;
            }

            const auto midpointCount = adaaQuotients<Arch> (
                from, inputs + 1, fromG, antiderivatives + 1, quotients, atMidpoint, length);

            if (midpointCount > 0)
            {
                for (int i = 0; i < length; ++i)
                {
                    const auto begin = static_cast<float> (from[i]), to = x[i];
                    midpoints[i] = atMidpoint[i] ? (std::isfinite (to) ? 0.5f * begin + 0.5f * to : to) : 0.0f;
                }

                stage.template apply<Arch> (midpoints, length);

                for (int i = 0; i < length; ++i)
                    x[i] = atMidpoint[i] ? midpoints[i] : quotients[i];
            }
            else
            {
                std::copy_n (quotients, length, x);
            }

            inputs[0] = inputs[length];
            antiderivatives[0] = antiderivatives[length];
        }

        channel.previous = static_cast<float> (inputs[0]);
    }
} // namespace stageloops
} // namespace halvex
