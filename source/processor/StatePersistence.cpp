#include "PluginProcessor.h"
#include "state/StateRestore.h"
#include "state/StateVersion.h"

namespace halvex
{
namespace
{
    namespace names = stateXml;

    juce::XmlElement* findParamElement (juce::XmlElement& xml, const juce::String& id)
    {
        for (auto* child : xml.getChildWithTagNameIterator (names::param.toString()))
            if (child->getStringAttribute (names::id) == id)
                return child;

        return nullptr;
    }
} // namespace

// The processor's own parameters besides the tree's: the bypass, the oversampling choices, the
// listening aids and the quality choices. They belong to a project, not to a sound, so presets never carry them.
std::array<juce::RangedAudioParameter*, HalvexAudioProcessor::numOwnParameters>
    HalvexAudioProcessor::ownParameters() const
{
    const auto& p = parameters;
    return {
        &p.bypass,           &p.oversampling,       &p.renderOversampling, &p.topListen.solo,      &p.topListen.mute,
        &p.topListen.bypass, &p.bottomListen.solo,  &p.bottomListen.mute,  &p.bottomListen.bypass, &p.delta,
        &p.oversamplingOff,  &p.oversamplingFilter, &p.antiAliasing
    };
}

void HalvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
    {
        writeStateFormat (*xml);

        // Saving changes nothing: a split-mode reset the sound already uses is saved as it
        // sounds, and is still made (or, once someone moves Poly Control, dropped) as before.
        if (const auto pending = polyControlReset->pendingValue(); ! std::isnan (pending))
            if (auto* element = findParamElement (*xml, parameters.polyControl.getParameterID()))
                element->setAttribute (names::value, parameters.polyControl.convertFrom0to1 (pending));

        // Saved in the same form as the parameters beside them.
        for (auto* parameter : ownParameters())
        {
            auto* element = xml->createNewChildElement (names::param.toString());
            element->setAttribute (names::id, parameter->getParameterID());
            element->setAttribute (names::value, parameter->convertFrom0to1 (parameter->getValue()));
        }

        // The editor's scale and A/B slots belong to the project too, never to a preset.
        editorSession.addTo (*xml);

        copyXmlToBinary (*xml, destData);
    }
}

void HalvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = parseStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Taken out before the parameters are restored, so that presets saved later never carry
    // them. A state from before they were saved restores their defaults (not bypassed, 2x, no
    // listening aid on).
    std::array<float, numOwnParameters> restored {};
    const auto own = ownParameters();

    for (size_t i = 0; i < own.size(); ++i)
    {
        restored[i] = own[i]->getDefaultValue();

        if (auto* element = findParamElement (*xml, own[i]->getParameterID()))
        {
            const auto plain = element->getDoubleAttribute (names::value, std::numeric_limits<double>::quiet_NaN());
            if (std::isfinite (plain))
                restored[i] = own[i]->convertTo0to1 ((float) plain);

            xml->removeChildElement (element, true);
        }
    }

    const auto editorElement = EditorSession::detach (*xml);

    // One restore: the audio thread hears these change with the parameters, not before them.
    const auto parametersRestored = restorer.restore (xml.get(),
                                                      [&]
                                                      {
                                                          for (size_t i = 0; i < own.size(); ++i)
                                                              own[i]->setValueNotifyingHost (restored[i]);
                                                      });
    updateReportedLatency();

    if (parametersRestored)
    {
        restoredStateVersion = readStateFormat (*xml).version;
        editorSession.restore (editorElement.get());
    }
}
} // namespace halvex
