#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/StateRestorer.h"

// Every parameter the state tree manages, as a preset file holds them: a "PARAMETERS" element.
// Message thread only.
namespace halvex::snapshot
{
std::unique_ptr<juce::XmlElement> take (juce::AudioProcessorValueTreeState&);

bool same (const juce::XmlElement*, const juce::XmlElement*);

// Brings the settings back in one restore, which the audio thread hears whole and which keeps
// its own Poly Control over a changed split mode.
bool apply (StateRestorer&, const juce::XmlElement&);
} // namespace halvex::snapshot
