#pragma once

#include <array>
#include <cstddef>

// Every choice the plug-in offers, each as one enum and one table: the name hosts and menus
// show, the label the editor prints on its selectors (at most five characters), and the output
// trim in decibels that levels a type against the others. The position of an entry is the value
// saved in projects, presets and automation: entries are only ever added at the end.
//
// The curves' dispatch, the parameter layout, the editor, the factory presets and the renderer's
// help all read these tables; a new stage type is an entry here plus its curve.
namespace halvex
{
struct CatalogueEntry
{
    const char* name;
    const char* shortName;
    float trimDb;
};

template <std::size_t size>
using Catalogue = std::array<CatalogueEntry, size>;

template <typename Enum>
constexpr int indexOf (Enum value) noexcept
{
    return static_cast<int> (value);
}

enum class ShapeType
{
    fold,
    oddifyShaper,
    neuralMutator,
    harmonicClip,
    waveShaper,
    phaseScatter,
    fracture
};

inline constexpr Catalogue<7> shapeTypes { {
    { "Fold", "FOLD", -14.0f },
    { "Oddify Shaper", "ODDSH", -9.6f },
    { "Neural Mutator", "NRMUT", -16.5f },
    { "Harmonic Clip", "HRCLP", -16.0f },
    { "Wave Shaper", "WASHP", -15.0f },
    { "Phase Scatter", "PHSCT", -14.0f },
    { "Fracture", "FRCTU", -0.8f },
} };

enum class WarpType
{
    none,
    foldback,
    tension,
    bias,
    shred,
    harmoshift,
    phasetwist,
    spirophase,
    ripple,
    phantom,
    hyperParabola,
    gravityPull
};

inline constexpr Catalogue<12> warpTypes { {
    { "None", "NONE", 0.0f },
    { "Foldback", "FOLDB", -18.0f },
    { "Tension", "TENSN", 0.0f },
    { "Bias", "BIAS", -12.0f },
    { "Shred", "SHRED", 0.0f },
    { "Harmoshift", "HRMSH", -13.0f },
    { "Phasetwist", "PHSTW", -14.0f },
    { "Spirophase", "SPIPH", 0.0f },
    { "Ripple", "RIPPL", -13.5f },
    { "Phantom", "PHNTM", -13.5f },
    { "Hyper Parabola", "HYPAR", -15.0f },
    { "Gravity Pull", "GRVTY", -16.0f },
} };

enum class SaturationType
{
    none,
    triode,
    pentode,
    tape,
    nickel,
    iron,
    germanium
};

inline constexpr Catalogue<7> saturationTypes { {
    { "None", "NONE", 0.0f },
    { "Triode", "TRIOD", -6.0f },
    { "Pentode", "PNTOD", -7.5f },
    { "Tape", "TAPE", -3.5f },
    { "Nickel", "NIKEL", -0.5f },
    { "Iron", "IRON", -1.5f },
    { "Germanium", "GERMA", -1.0f },
} };

// "Digital" passes its input untrimmed; the others are console and compressor models.
enum class CircuitryType
{
    digital,
    unity108,
    east4M,
    west111,
    vern178,
    marin66A,
    unity12,
    apexComp,
    steeler
};

inline constexpr Catalogue<9> circuitryTypes { {
    { "Digital", "DGTAL", 0.0f },
    { "Unity108", "U108N", -1.8f },
    { "East4M", "E4MOD", 4.0f },
    { "West111", "W111N", 5.8f },
    { "Vern178", "V178R", 0.8f },
    { "Marin66A", "M66A", -1.9f },
    { "Unity12", "U12N", -2.7f },
    { "ApexComp", "APXCQ", -1.5f },
    { "Steeler", "STELR", 1.3f },
} };

// Plain values, as the split mode is read as an index everywhere the signal is routed.
enum SplitMode : int
{
    bandSplit,
    midSideSplit,
    leftRightSplit
};

inline constexpr Catalogue<3> splitModes { {
    { "Band", "BAND", 0.0f },
    { "Mid/Side", "M/S", 0.0f },
    { "Left/Right", "L/R", 0.0f },
} };

enum class ExciterType
{
    typeA,
    typeB,
    bbs
};

inline constexpr Catalogue<3> exciterTypes { {
    { "Type A", "A", -9.0f },
    { "Type B", "B", -8.0f },
    { "BBS", "BBS", -8.5f },
} };

// The live factor; the render factor's list starts with "Same" (the live choice) instead of 2x.
inline constexpr Catalogue<4> oversamplingFactors { {
    { "2x", "2X", 0.0f },
    { "4x", "4X", 0.0f },
    { "8x", "8X", 0.0f },
    { "16x", "16X", 0.0f },
} };

// No oversampling, chosen by its own switch: the factors' list above keeps every saved index
// and automation value meaning what it did. The editor lists it before 2x.
inline constexpr CatalogueEntry noOversampling { "1x", "1X", 0.0f };

inline constexpr Catalogue<2> oversamplingFilters { {
    { "Minimum phase", "MIN", 0.0f },
    { "Linear phase", "LIN", 0.0f },
} };

// The memoryless stages as they are, or in their antiderivative (anti-aliased) form.
inline constexpr Catalogue<2> antiAliasingModes { {
    { "Off", "OFF", 0.0f },
    { "ADAA", "ADAA", 0.0f },
} };

inline constexpr Catalogue<4> renderOversamplingFactors { {
    { "Same", "SAME", 0.0f },
    { "4x", "4X", 0.0f },
    { "8x", "8X", 0.0f },
    { "16x", "16X", 0.0f },
} };

template <std::size_t size>
constexpr std::array<float, size> trimsDbOf (const Catalogue<size>& catalogue) noexcept
{
    std::array<float, size> trims {};
    for (std::size_t i = 0; i < size; ++i)
        trims[i] = catalogue[i].trimDb;
    return trims;
}
} // namespace halvex
