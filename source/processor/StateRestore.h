#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvex
{
// Implemented by a processor that reacts differently to a restored state than to a user's
// change (the split-mode reset of Poly Control): told around every restore on its state.
class StateRestoreListener
{
public:
    virtual ~StateRestoreListener() = default;
    virtual void stateRestoreStarting() = 0;
    virtual void stateRestoreFinished() = 0;
};

// Parses saved-state XML given as UTF-8 bytes, refusing bytes that are not UTF-8, and text so
// large or so deeply nested that the recursive XML parser could exhaust the calling thread's
// stack. A saved state is a few kilobytes, two deep.
std::unique_ptr<juce::XmlElement> parseStateXml (const void* utf8, size_t numBytes);

// The same for a block written by copyXmlToBinary (host state).
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

// Replaces the parameter state with a saved "PARAMETERS" tree (host state or preset file).
// Returns false, and changes nothing, for a missing element or another root.
// Parameters the tree does not mention, or mentions with a non-finite value, keep their
// current values; unknown IDs are carried along without effect.
bool restoreParameterState (juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml);
} // namespace halvex
