#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/StateRestorer.h"

#include <memory>

namespace halvex
{
// A/B comparison: two settings slots. The active slot's settings are the parameters themselves;
// the other slot is kept aside until switched to. An empty other slot (before the first switch
// or copy) takes the settings of the moment it is first switched to.
class CompareSlots
{
public:
    CompareSlots (juce::AudioProcessorValueTreeState&, StateRestorer&);

    // 0 for A, 1 for B.
    int getActiveSlot() const;

    // Message thread: keeps the current settings in the active slot and brings in the other's.
    void switchSlot();

    // Message thread: the other slot becomes a copy of the active one.
    void copyActiveToOther();

    // The slots as they belong in a saved state, and back; a missing or damaged element gives
    // A active with B empty. Any thread.
    std::unique_ptr<juce::XmlElement> toXml() const;
    void restoreFrom (const juce::XmlElement*);

    static constexpr const char* tag = "COMPARE";

private:
    juce::AudioProcessorValueTreeState& state;
    StateRestorer& restorer;
    mutable juce::CriticalSection lock; // against a host saving the state from another thread
    int activeSlot = 0;
    std::unique_ptr<juce::XmlElement> otherSettings;
};
} // namespace halvex
