/*
 * Keeps the A/B pair as two parts: the live parameters are the active slot, and otherSettings
 * holds the other slot as an XML snapshot. A switch swaps a fresh snapshot with the stored one
 * under the lock, then applies the stored one outside it. toXml and restoreFrom carry the active
 * letter and the stored snapshot in and out of a saved state.
 */
#include "CompareSlots.h"

#include "ParameterSnapshot.h"

namespace halvex
{
CompareSlots::CompareSlots (juce::AudioProcessorValueTreeState& stateToUse, StateRestorer& stateRestorer)
    : state (stateToUse), restorer (stateRestorer)
{
}

int CompareSlots::getActiveSlot() const
{
    const juce::ScopedLock sl (lock);
    return activeSlot;
}

void CompareSlots::switchSlot()
{
    auto current = snapshot::take (state);
    std::unique_ptr<juce::XmlElement> incoming;

    {
        const juce::ScopedLock sl (lock);
        incoming = std::move (otherSettings);
        otherSettings = std::move (current);
        // Flips between 0 and 1: 1 - 0 gives 1, 1 - 1 gives 0.
        activeSlot = 1 - activeSlot;
    }

    // On the first switch nothing was stored, so nothing is applied and the newly active slot
    // keeps the current settings.
    if (incoming != nullptr)
        snapshot::apply (restorer, *incoming);
}

void CompareSlots::copyActiveToOther()
{
    auto current = snapshot::take (state);
    const juce::ScopedLock sl (lock);
    otherSettings = std::move (current);
}

std::unique_ptr<juce::XmlElement> CompareSlots::toXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (tag);
    const juce::ScopedLock sl (lock);
    xml->setAttribute ("active", activeSlot == 0 ? "A" : "B");

    if (otherSettings != nullptr)
        xml->addChildElement (new juce::XmlElement (*otherSettings));

    return xml;
}

void CompareSlots::restoreFrom (const juce::XmlElement* xml)
{
    const juce::ScopedLock sl (lock);
    // Reset first, so every early return below leaves A active with B empty.
    activeSlot = 0;
    otherSettings.reset();

    if (xml == nullptr || ! xml->hasTagName (tag))
        return;

    activeSlot = xml->getStringAttribute ("active") == "B" ? 1 : 0;

    // Only a parameter tree of this plug-in's kind: anything else could never be restored.
    if (auto* settings = xml->getChildByName (state.state.getType().toString()))
        otherSettings = std::make_unique<juce::XmlElement> (*settings);
}
} // namespace halvex
