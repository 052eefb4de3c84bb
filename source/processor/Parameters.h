#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

// The parameters of the state tree, created once, in the host's order, into the layout the
// processor's state is built from: everything else reads them through these references instead
// of looking them up by ID.
struct Parameters
{
    explicit Parameters (juce::AudioProcessorValueTreeState::ParameterLayout&);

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
};
} // namespace halvex
