#pragma once

#include <array>
#include <cstddef>

namespace halvex
{
// Output trims in decibels, by type index. They compensate each algorithm's gain so that
// switching types does not jump in level.
inline constexpr std::array<float, 7> shapeTrimsDb { -14.0f, -9.6f, -16.5f, -16.0f, -15.0f, -14.0f, -0.8f };
inline constexpr std::array<float, 12> warpTrimsDb { 0.0f, -18.0f, 0.0f, -12.0f, 0.0f, -13.0f, -14.0f, 0.0f, -13.5f, -13.5f, -15.0f, -16.0f };
inline constexpr std::array<float, 7> saturationTrimsDb { 0.0f, -6.0f, -7.5f, -3.5f, -0.5f, -1.5f, -1.0f };

// Models 1 to 8; model 0 ("Digital") passes its input untrimmed.
inline constexpr std::array<float, 8> circuitryTrimsDb { -1.8f, 4.0f, 5.8f, 0.8f, -1.9f, -2.7f, -1.5f, 1.3f };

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
