#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "StateXml.h"

#include <vector>

namespace halvex
{
// The names a parameter state is written with: <PARAMETERS><PARAM id="..." value="..."/>...
namespace stateXml
{
    inline const juce::Identifier param { "PARAM" };
    inline const juce::Identifier id { "id" };
    inline const juce::Identifier value { "value" };
} // namespace stateXml

// The parameters the state tree manages, in the host's order; the processor may own others.
std::vector<juce::RangedAudioParameter*> treeParameters (const juce::AudioProcessorValueTreeState&);

// The tree that replaces the parameter state for a saved "PARAMETERS" element (host state or
// preset file), or an invalid tree for a missing element or another root. Parameters the
// element does not mention, or mentions with a non-finite value, keep their current values;
// unknown IDs are carried along without effect, as is whatever else a newer format adds, so a
// newer state loads as far as this build understands it (its version is not kept: see
// StateVersion.h). Only PARAM elements set parameters: the state
// tree would take any child with a parameter's id, so other elements carrying an id are dropped.
// StateRestorer applies it.
juce::ValueTree makeRestorableTree (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml);
} // namespace halvex
