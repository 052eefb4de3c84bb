#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PendingParameters.h"
#include "SwitchParameter.h"
#include "dsp/Modulation.h"

#include <array>

namespace halvex
{
struct FollowerParameters
{
    juce::AudioParameterFloat& attack; // ms
    juce::AudioParameterFloat& release; // ms
    juce::AudioParameterFloat& sensitivity; // dB
    juce::AudioParameterChoice& input; // FollowerInput
};

struct LfoParameters
{
    juce::AudioParameterChoice& shape;
    SwitchParameter& sync;
    juce::AudioParameterFloat& rate; // Hz, while not synced
    juce::AudioParameterChoice& division; // while synced
};

struct SlotParameters
{
    juce::AudioParameterChoice& source;
    juce::AudioParameterChoice& target;
    juce::AudioParameterFloat& depth; // -1..1
};

// The modulation's parameters, in the host's order after every earlier one: the followers, the
// LFO, then the four slots. All are the sound's, in the tree: presets, A/B and undo carry them.
struct ModulationParameters
{
    FollowerParameters top, bottom;
    LfoParameters lfo;
    std::array<SlotParameters, ParamIDs::numModSlots> slots;

    const FollowerParameters& followerOf (int band) const noexcept { return band == 0 ? top : bottom; }

    // Any thread: the settings the modulation runs with (non-finite values read as defaults).
    ModulationSettings read() const noexcept;

    // Makes them all for the tree, in order.
    static ModulationParameters create (PendingParameters&);
};
} // namespace halvex
