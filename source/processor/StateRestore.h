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

// Replaces the parameter state with a saved "PARAMETERS" tree (host state or preset file).
// Returns false, and changes nothing, for a missing element or another root.
// Parameters the tree does not mention, or mentions with a non-finite value, keep their
// current values; unknown IDs are carried along without effect.
bool restoreParameterState (juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml);
} // namespace halvex
