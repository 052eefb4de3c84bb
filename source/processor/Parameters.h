#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModulationParameters.h"
#include "PendingParameters.h"
#include "SwitchParameter.h"
#include "dsp/BandChain.h"
#include "state/BandLink.h"

namespace halvex
{
// Any thread: a parameter's value, or its default when something put a non-finite value into
// it (a host can, and so could a damaged state): the sound never runs on a NaN setting.
float finiteValue (const juce::AudioParameterFloat&) noexcept;
int finiteIndex (const juce::AudioParameterChoice&) noexcept;

// A band's nine parameters, typed, in the host's order.
struct BandParameters
{
    juce::AudioParameterChoice& shapeType;
    juce::AudioParameterFloat& shapeAmount;
    juce::AudioParameterChoice& warpType;
    juce::AudioParameterFloat& warpAmount;
    juce::AudioParameterChoice& saturationType;
    juce::AudioParameterFloat& saturationAmount;
    juce::AudioParameterChoice& circuitryType;
    juce::AudioParameterFloat& dryWet;
    juce::AudioParameterFloat& outputLevel;

    // Any thread: the settings the band's chain runs with, and its warp amount.
    BandSettings read() const noexcept;
    float warpTarget() const noexcept;
};

// The global gain staging: Input in front of both bands, Output after everything. Linked, the
// Output also moves by the opposite of the Input, so driving harder keeps the level.
struct GainParameters
{
    juce::AudioParameterFloat& input; // dB
    juce::AudioParameterFloat& output; // dB
    SwitchParameter& link;

    // Any thread: the gains the sound applies, as factors.
    float inputFactor() const noexcept;
    float outputFactor() const noexcept;
};

// A band's listening switches: aids for the ear, not part of the sound a preset keeps.
struct ListenParameters
{
    SwitchParameter& solo;
    SwitchParameter& mute;
    SwitchParameter& bypass;
};

// Every parameter, created once, in the host's order: everything else reads them through these
// references instead of looking them up by ID. The state tree manages the sound's parameters;
// the project's (bypass, oversampling, listening aids) sit outside it, so no preset carries them.
// The order is the host's and never changes; they are made here and handed over all at once
// (ParameterTree), and the tree's state is made once all are there.
struct Parameters
{
    explicit Parameters (PendingParameters&);

    BandParameters top, bottom;
    const BandParameters& of (Band band) const noexcept { return band == Band::top ? top : bottom; }
    juce::AudioParameterChoice& splitMode;
    // "Poly Control": the crossover in Band mode, the exciter amount in the other modes.
    juce::AudioParameterFloat& polyControl;
    SwitchParameter& linkBands;
    juce::AudioParameterChoice& exciterType;
    // Kept for the states that carry them; the sound reads none of the three.
    juce::AudioParameterFloat& exciterAmount;
    juce::AudioParameterFloat& airBandFrequency;
    juce::AudioParameterFloat& airBandGain;

    // The processor's own, outside the tree: a host must not ramp the two oversampling choices.
    SwitchParameter& bypass;
    juce::AudioParameterChoice& oversampling;
    juce::AudioParameterChoice& renderOversampling;

    GainParameters gain;
    SwitchParameter& topAutoGain;
    SwitchParameter& bottomAutoGain;
    SwitchParameter& autoGainOf (Band band) const noexcept { return band == Band::top ? topAutoGain : bottomAutoGain; }

    ListenParameters topListen, bottomListen;
    const ListenParameters& listenOf (Band band) const noexcept { return band == Band::top ? topListen : bottomListen; }
    SwitchParameter& delta;

    // Quality, the processor's own: 1x (no oversampling, overriding the factor while on) and
    // the oversampling filters' kind.
    SwitchParameter& oversamplingOff;
    juce::AudioParameterChoice& oversamplingFilter;

    // The modulation: followers, LFO and slots, after everything else.
    ModulationParameters modulation;

    // Quality again, added after the modulation: the stages' anti-aliasing ("Off", "ADAA").
    juce::AudioParameterChoice& antiAliasing;
};
} // namespace halvex
