/*
 * Converts each decibel trim table into linear gains once, while these namespace-scope constants
 * are initialised.
 */
#include "TrimTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvex
{
namespace
{
    template <std::size_t size>
    std::array<float, size> toGains (const std::array<float, size>& decibels) noexcept
    {
        std::array<float, size> gains {};

        for (std::size_t i = 0; i < size; ++i)
            gains[i] = juce::Decibels::decibelsToGain (decibels[i]);

        return gains;
    }
} // namespace

// toGains takes its size from the source table, so a table whose length differs from these
// declared sizes does not compile.
const std::array<float, 7> shapeTrimGains = toGains (shapeTrimsDb);
const std::array<float, 12> warpTrimGains = toGains (warpTrimsDb);
const std::array<float, 7> saturationTrimGains = toGains (saturationTrimsDb);
const std::array<float, 8> circuitryTrimGains = toGains (circuitryTrimsDb);
} // namespace halvex
