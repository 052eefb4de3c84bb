#pragma once

#include "state/Catalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvex
{
// Output trims of the exciter types, in decibels, from the catalogue.
inline constexpr auto exciterTrimsDb = trimsDbOf (exciterTypes);

// The excitation of one value: limited to -1..1, bent by the type's curve, level-compensated
// with the square root of the amount, limited again. Any other type passes w through.
float exciteSample (float v, int type, float amount) noexcept;

// Where the cross-feed wobbles stand, in samples of the tuned rate (TunedRate.h). Kept from
// block to block, so that the exciter sounds the same whatever the host's block size; `step`
// is how far one sample of the running rate moves them, so the wobble keeps its frequency at
// every host rate and factor.
struct ExciterPhase
{
    double leftRight = 0.0;
    double midSide = 0.0;
    double step = 1.0;
};

// Left/Right variant: left at 0.975 A, right at 1.025 A, then a faint cross-feed.
// Does nothing below an amount of 0.001 or with fewer than two channels.
void applyLeftRightExciter (juce::AudioBuffer<float>& buffer, int type, float amount, ExciterPhase& phase) noexcept;

// Mid/Side variant: mid at 0.95 A, side at 1.08 B, then a faint cross-feed.
// Does nothing with fewer than two channels.
void applyMidSideExciter (juce::AudioBuffer<float>& buffer,
                          int type,
                          float midAmount,
                          float sideAmount,
                          ExciterPhase& phase) noexcept;

// Both variants excite the signal limited to -1..1 and add back what the limit took off, so a
// mix above full scale keeps its peaks instead of being clipped.
} // namespace halvex
