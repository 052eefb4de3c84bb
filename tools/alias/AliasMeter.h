#pragma once

#include "processor/PluginProcessor.h"

#include <utility>
#include <vector>

namespace halvex::alias
{
using Setting = std::pair<const char*, float>; // parameter ID, plain value

struct Case
{
    const char* name;
    std::vector<Setting> settings;
};

// The settings the figures are given for: the two shapes that fold and clip hardest, a tube
// saturation, the dearest setting of every stage at once, and the phase-modulated sine.
const std::vector<Case>& standardCases();

// The test tones, in Hz at 48 kHz.
inline constexpr double standardTones[] = { 2503.0, 6007.0, 9001.0 };

// The oversampling factors, in the order the editor lists them: 1x (the switch in front of the
// "Oversampling" choice), then that choice's factors.
inline constexpr int factors[] = { 1, 2, 4, 8, 16 };

// Runs a sine of the given frequency (amplitude 0.8, 48 kHz, stereo) through a real processor
// with the settings at the given oversampling factor, and returns the energy that lies away
// from the tone's harmonics (aliased partials), in dB relative to the output's whole energy.
// antiAliased turns the stages' anti-aliasing (ADAA) on.
double aliasedEnergyDb (const Case& setting, int factor, double toneHz, bool antiAliased = false);

// CPU seconds per second of audio for the settings at the given factor, the least of a few
// timed runs (the steadiest figure on a shared machine).
double cpuPerAudioSecond (const Case& setting, int factor, bool antiAliased = false);

// Sets plain values by parameter ID, the processor's own parameters included.
void apply (HalvexAudioProcessor& processor, const std::vector<Setting>& settings);
} // namespace halvex::alias
