#pragma once

#include <cmath>

namespace halvex
{
// In Band mode Poly Control is the crossover frequency, 20 Hz to 20 kHz on a log scale. The
// mapping and its inverse, for the band splitter, the host texts and the factory presets.
inline float crossoverFrequencyFor (float polyControl) noexcept
{
    const auto low = std::log10 (20.0f);
    const auto high = std::log10 (20000.0f);
    return std::pow (10.0f, low + (high - low) * polyControl);
}

// Unclamped: a frequency outside the range gives a value outside 0..1.
inline float polyControlForCrossover (float hertz) noexcept { return (float) (std::log10 (hertz / 20.0f) / 3.0); }
} // namespace halvex
