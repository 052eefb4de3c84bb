#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

// Parses saved-state XML given as UTF-8 bytes, refusing bytes that are not UTF-8, and text so
// large or so deeply nested that the recursive XML parser could exhaust the calling thread's
// stack. A saved state is a few kilobytes, two deep.
std::unique_ptr<juce::XmlElement> parseStateXml (const void* utf8, size_t numBytes);

// The same for a block written by copyXmlToBinary (host state).
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

// The tree that replaces the parameter state for a saved "PARAMETERS" element (host state or
// preset file), or an invalid tree for a missing element or another root. Parameters the
// element does not mention, or mentions with a non-finite value, keep their current values;
// unknown IDs are carried along without effect. StateRestorer applies it.
juce::ValueTree makeRestorableTree (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml);
} // namespace halvex
