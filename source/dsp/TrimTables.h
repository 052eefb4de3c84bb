#pragma once

#include "state/Catalogue.h"

#include <array>
#include <cstddef>

namespace halvex
{
// Output trims in decibels, by type index, from the catalogue. They compensate each
// algorithm's gain so that switching types does not jump in level.
inline constexpr auto shapeTrimsDb = trimsDbOf (shapeTypes);
inline constexpr auto warpTrimsDb = trimsDbOf (warpTypes);
inline constexpr auto saturationTrimsDb = trimsDbOf (saturationTypes);

// Models 1 to 8; model 0 ("Digital") passes its input untrimmed.
inline constexpr auto circuitryTrimsDb = []
{
    std::array<float, circuitryTypes.size() - 1> trims {};
    for (std::size_t i = 0; i < trims.size(); ++i)
        trims[i] = circuitryTypes[i + 1].trimDb;
    return trims;
}();

// The same tables as linear gains, computed once when the library loads (TrimTables.cpp).
extern const std::array<float, 7> shapeTrimGains;
extern const std::array<float, 12> warpTrimGains;
extern const std::array<float, 7> saturationTrimGains;
extern const std::array<float, 8> circuitryTrimGains;

// Type indices come from choice parameters, but a bad index must not read past a table.
template <std::size_t size>
float trimGainAt (const std::array<float, size>& gains, int index) noexcept
{
    return index >= 0 && static_cast<std::size_t> (index) < size ? gains[static_cast<std::size_t> (index)] : 1.0f;
}
} // namespace halvex
