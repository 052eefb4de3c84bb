#include "Lfo.h"

#include "state/ModulationCatalogue.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace halvex
{
namespace
{
    // One value in -1..1 per cycle, the same for the same cycle every time.
    float heldValueFor (double cycle) noexcept
    {
        auto bits = static_cast<std::uint64_t> (static_cast<std::int64_t> (cycle)) + 0x9e3779b97f4a7c15ull;
        bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ull;
        bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebull;
        bits ^= bits >> 31;
        return (float) ((double) (bits >> 11) / (double) (1ull << 52) - 1.0);
    }
} // namespace

void Lfo::startBlock (const LfoSettings& newSettings, const Transport& transport, double sampleRate) noexcept
{
    settings = newSettings;
    const auto bpm = transport.bpm > 0.0 && std::isfinite (transport.bpm) ? transport.bpm : 120.0;
    const auto quarterNotes = juce::jmax (1.0e-6, settings.quarterNotesPerCycle);
    const auto cyclesPerSecond = settings.synced ? bpm / 60.0 / quarterNotes : juce::jmax (0.0, settings.rateHz);
    const auto newCyclesPerSample = sampleRate > 0.0 ? cyclesPerSecond / sampleRate : 0.0;

    // A new rate runs on from the phase reached.
    if (newCyclesPerSample != cyclesPerSample)
    {
        cyclesPerSample = newCyclesPerSample;
        anchorAt (cycles);
    }

    if (transport.playing)
    {
        const auto position =
            settings.synced ? transport.quarterNotes / quarterNotes : transport.seconds * settings.rateHz;
        if (std::isfinite (position))
            anchorAt (position);
    }

    // Kept small while running freely for long, where a double would lose the phase's digits.
    if (! transport.playing && std::abs (cycles) > 1.0e9)
        anchorAt (cycles - std::floor (cycles));
}

float Lfo::valueAt (double position, int shape) noexcept
{
    // On a grid of 2^-24 cycles, finer than the float phase resolves: the same sample reached
    // from another block's song position (a few double roundings away) lands on the same point,
    // and a cycle that starts exactly on a step of the modulation starts there from either side,
    // so a sample and hold never draws the next value one step early at one block size only.
    constexpr double grid = 16777216.0;
    const auto cycles = std::round (position * grid) / grid;
    const auto phase = (float) (cycles - std::floor (cycles));

    switch (static_cast<LfoShape> (shape))
    {
        case LfoShape::triangle:
            return phase < 0.25f ? 4.0f * phase : phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f;
        case LfoShape::sawUp:
            return 2.0f * phase - 1.0f;
        case LfoShape::sawDown:
            return 1.0f - 2.0f * phase;
        case LfoShape::square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case LfoShape::sampleAndHold:
            return heldValueFor (std::floor (cycles));
        case LfoShape::sine:
        default:
            return (float) std::sin (juce::MathConstants<double>::twoPi * (cycles - std::floor (cycles)));
    }
}
} // namespace halvex
