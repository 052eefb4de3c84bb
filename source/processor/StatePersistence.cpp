#include "PluginProcessor.h"
#include "StateRestore.h"

namespace
{
const juce::Identifier paramType { "PARAM" };

juce::XmlElement* findBypassElement (juce::XmlElement& xml)
{
    for (auto* child : xml.getChildWithTagNameIterator (paramType.toString()))
        if (child->getStringAttribute ("id") == halvex::ParamIDs::bypass)
            return child;

    return nullptr;
}
} // namespace

void HalvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A split-mode reset the audio thread has already applied belongs in the saved state.
    flushPendingReset();

    if (const auto xml = apvts.copyState().createXml())
    {
        // The bypass is part of a project, in the same form as the parameters beside it.
        auto* bypassElement = xml->createNewChildElement (paramType.toString());
        bypassElement->setAttribute ("id", halvex::ParamIDs::bypass);
        bypassElement->setAttribute ("value", bypassParameter->get() ? 1 : 0);

        // The editor's scale and A/B slots belong to the project too, never to a preset.
        editorSession.addTo (*xml);

        copyXmlToBinary (*xml, destData);
    }
}

void HalvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = halvex::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Taken out before the parameters are restored, so that presets saved later never carry it.
    // A state from before the bypass was saved restores as not bypassed.
    bool bypassed = false;
    if (auto* bypassElement = findBypassElement (*xml))
    {
        bypassed = bypassElement->getDoubleAttribute ("value") >= 0.5;
        xml->removeChildElement (bypassElement, true);
    }

    const auto editorElement = halvex::EditorSession::detach (*xml);

    // One restore for the audio thread: the bypass changes with the parameters, not before them.
    beginRestore();

    const auto restored = halvex::restoreParameterState (apvts, xml.get());
    if (restored)
        bypassParameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    endRestore();

    if (restored)
        editorSession.restore (editorElement.get());
}
