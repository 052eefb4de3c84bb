#include "LevelMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace halvex
{
void LevelMeter::prepare (double sampleRate) noexcept
{
    samplesPerSecond = sampleRate > 0.0 ? sampleRate : 48000.0;
    meanSquareState = 0.0;
    meanSquare.store (0.0f, std::memory_order_relaxed);
    peak.store (0.0f, std::memory_order_relaxed);
}

namespace
{
    struct ChannelLevel
    {
        float peak = 0.0f;
        double sumOfSquares = 0.0;
    };

    // Eight running sums the compiler can keep in one register; NaN and infinity pass the peak
    // by (they fail the comparison) but not the sums, which are then worked out again.
    ChannelLevel levelOf (const float* x, int numSamples) noexcept
    {
        constexpr int width = 8;
        std::array<float, width> peaks {}, sums {};
        int i = 0;

        for (; i + width <= numSamples; i += width)
            for (int j = 0; j < width; ++j)
            {
                const auto magnitude = std::abs (x[i + j]);
                peaks[(size_t) j] = magnitude > peaks[(size_t) j] ? magnitude : peaks[(size_t) j];
                sums[(size_t) j] += magnitude * magnitude;
            }

        ChannelLevel level;
        for (int j = 0; j < width; ++j)
        {
            level.peak = std::max (level.peak, peaks[(size_t) j]);
            level.sumOfSquares += sums[(size_t) j];
        }

        for (; i < numSamples; ++i)
        {
            const auto magnitude = std::abs (x[i]);
            level.peak = magnitude > level.peak ? magnitude : level.peak;
            level.sumOfSquares += static_cast<double> (magnitude) * magnitude;
        }

        if (std::isfinite (level.sumOfSquares) && std::isfinite (level.peak))
            return level;

        // A damaged sample: only the finite ones count.
        level = {};
        for (i = 0; i < numSamples; ++i)
        {
            const auto magnitude = std::abs (x[i]);
            if (magnitude <= std::numeric_limits<float>::max())
            {
                level.peak = std::max (level.peak, magnitude);
                level.sumOfSquares += static_cast<double> (magnitude) * magnitude;
            }
        }

        return level;
    }
} // namespace

void LevelMeter::measure (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;

    float blockPeak = 0.0f;
    double sumOfSquares = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto level = levelOf (channels[ch], numSamples);
        blockPeak = std::max (blockPeak, level.peak);
        sumOfSquares += level.sumOfSquares;
    }

    // A one-pole average of the power, stepped once per block by the block's own length, so the
    // reading does not depend on how the host cuts the audio.
    const auto blockMeanSquare = sumOfSquares / (static_cast<double> (numChannels) * numSamples);
    const auto keep = std::exp (-static_cast<double> (numSamples) / (rmsSeconds * samplesPerSecond));
    meanSquareState = blockMeanSquare + keep * (meanSquareState - blockMeanSquare);
    meanSquare.store (static_cast<float> (meanSquareState), std::memory_order_relaxed);

    // The reader only ever resets the peak to silence; a higher one replaces what is there.
    auto held = peak.load (std::memory_order_relaxed);
    while (blockPeak > held && ! peak.compare_exchange_weak (held, blockPeak, std::memory_order_relaxed))
    {
    }

    if (blockPeak > 1.0f)
        clipped.store (true, std::memory_order_relaxed);
}

float LevelMeter::rms() const noexcept { return std::sqrt (meanSquare.load (std::memory_order_relaxed)); }
} // namespace halvex
