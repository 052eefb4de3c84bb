#pragma once

#include "Catalogue.h"

// The modulation's choices, as the stage types' are kept: one enum and one table each, entries
// only ever added at the end (their position is what projects, presets and automation store).
namespace halvex
{
enum class LfoShape
{
    sine,
    triangle,
    sawUp,
    sawDown,
    square,
    sampleAndHold
};

inline constexpr Catalogue<6> lfoShapes { {
    { "Sine", "SINE", 0.0f },
    { "Triangle", "TRI", 0.0f },
    { "Saw Up", "SAW+", 0.0f },
    { "Saw Down", "SAW-", 0.0f },
    { "Square", "SQUAR", 0.0f },
    { "Sample & Hold", "S&H", 0.0f },
} };

// What a band's envelope follower listens to.
enum class FollowerInput
{
    band,
    sidechain
};

inline constexpr Catalogue<2> followerInputs { {
    { "Band", "BAND", 0.0f },
    { "Sidechain", "SIDE", 0.0f },
} };

enum class ModSource
{
    none,
    followerTop,
    followerBottom,
    lfo
};

inline constexpr Catalogue<4> modSources { {
    { "None", "NONE", 0.0f },
    { "Follower Top", "ENV T", 0.0f },
    { "Follower Bottom", "ENV B", 0.0f },
    { "LFO", "LFO", 0.0f },
} };

enum class ModTarget
{
    shapeTop,
    warpTop,
    saturationTop,
    dryWetTop,
    outputLevelTop,
    shapeBottom,
    warpBottom,
    saturationBottom,
    dryWetBottom,
    outputLevelBottom,
    polyControl,
    input
};

inline constexpr int numModTargets = 12;

inline constexpr Catalogue<numModTargets> modTargets { {
    { "Shape Top", "SHP T", 0.0f },
    { "Warp Top", "WRP T", 0.0f },
    { "Saturation Top", "SAT T", 0.0f },
    { "Dry/Wet Top", "MIX T", 0.0f },
    { "Output Level Top", "LVL T", 0.0f },
    { "Shape Bottom", "SHP B", 0.0f },
    { "Warp Bottom", "WRP B", 0.0f },
    { "Saturation Bottom", "SAT B", 0.0f },
    { "Dry/Wet Bottom", "MIX B", 0.0f },
    { "Output Level Bottom", "LVL B", 0.0f },
    { "Poly Control", "POLY", 0.0f },
    { "Input", "INPUT", 0.0f },
} };

// The LFO's synced lengths, 1/32 to 4 bars of 4/4, each as a triplet, straight and dotted.
struct NoteDivision
{
    const char* name;
    double quarterNotes;
};

inline constexpr std::array<NoteDivision, 24> noteDivisions { {
    { "1/32 T", 0.125 * 2.0 / 3.0 },  { "1/32", 0.125 },  { "1/32 D", 0.125 * 1.5 },
    { "1/16 T", 0.25 * 2.0 / 3.0 },   { "1/16", 0.25 },   { "1/16 D", 0.25 * 1.5 },
    { "1/8 T", 0.5 * 2.0 / 3.0 },     { "1/8", 0.5 },     { "1/8 D", 0.5 * 1.5 },
    { "1/4 T", 1.0 * 2.0 / 3.0 },     { "1/4", 1.0 },     { "1/4 D", 1.0 * 1.5 },
    { "1/2 T", 2.0 * 2.0 / 3.0 },     { "1/2", 2.0 },     { "1/2 D", 2.0 * 1.5 },
    { "1 bar T", 4.0 * 2.0 / 3.0 },   { "1 bar", 4.0 },   { "1 bar D", 4.0 * 1.5 },
    { "2 bars T", 8.0 * 2.0 / 3.0 },  { "2 bars", 8.0 },  { "2 bars D", 8.0 * 1.5 },
    { "4 bars T", 16.0 * 2.0 / 3.0 }, { "4 bars", 16.0 }, { "4 bars D", 16.0 * 1.5 },
} };

inline constexpr int quarterNoteDivision = 10; // "1/4", the default

// Input and Output reach this far either side of 0 dB; modulation of the Input moves across the
// whole of it.
inline constexpr float trimRangeDecibels = 24.0f;
} // namespace halvex
