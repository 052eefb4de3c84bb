#pragma once

#include <juce_core/juce_core.h>

// The choice lists shared by every instance. Each type list has a parallel list of
// short labels (at most five characters) that the editor prints on its selectors.
namespace halvex
{
inline const juce::StringArray shapeTypeNames { "Fold", "Oddify Shaper", "Neural Mutator", "Harmonic Clip", "Wave Shaper", "Phase Scatter", "Fracture" };
inline const juce::StringArray shapeTypeShortNames { "FOLD", "ODDSH", "NRMUT", "HRCLP", "WASHP", "PHSCT", "FRCTU" };

inline const juce::StringArray warpTypeNames { "None", "Foldback", "Tension", "Bias", "Shred", "Harmoshift", "Phasetwist", "Spirophase", "Ripple", "Phantom", "Hyper Parabola", "Gravity Pull" };
inline const juce::StringArray warpTypeShortNames { "NONE", "FOLDB", "TENSN", "BIAS", "SHRED", "HRMSH", "PHSTW", "SPIPH", "RIPPL", "PHNTM", "HYPAR", "GRVTY" };

inline const juce::StringArray saturationTypeNames { "None", "Triode", "Pentode", "Tape", "Nickel", "Iron", "Germanium" };
inline const juce::StringArray saturationTypeShortNames { "NONE", "TRIOD", "PNTOD", "TAPE", "NIKEL", "IRON", "GERMA" };

inline const juce::StringArray circuitryTypeNames { "Digital", "Unity108", "East4M", "West111", "Vern178", "Marin66A", "Unity12", "ApexComp", "Steeler" };
inline const juce::StringArray circuitryTypeShortNames { "DGTAL", "U108N", "E4MOD", "W111N", "V178R", "M66A", "U12N", "APXCQ", "STELR" };

inline const juce::StringArray exciterTypeNames { "Type A", "Type B", "BBS" };

inline const juce::StringArray splitModeNames { "Band", "Mid/Side", "Left/Right" };

inline const juce::StringArray oversamplingNames { "2x", "4x", "8x", "16x" };
inline const juce::StringArray renderOversamplingNames { "Same", "4x", "8x", "16x" };
} // namespace halvex
