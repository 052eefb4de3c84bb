#include "StateRestore.h"

namespace halvex
{
namespace
{
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

bool hasFiniteValue (const juce::ValueTree& child)
{
    const auto* value = child.getPropertyPointer (valueProperty);
    return value == nullptr || std::isfinite (static_cast<double> (*value));
}

float currentPlainValue (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

bool restoreParameterState (juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (state.state.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // The state tree would reset a parameter without a child to its default; saved
    // projects and presets from older builds must not lose those settings.
    for (auto* parameter : state.processor.getParameters())
    {
        // Only what the state tree manages; the processor may own parameters besides.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || state.getParameter (ranged->getParameterID()) != ranged)
            continue;

        const auto& id = ranged->getParameterID();
        bool mentioned = false;

        for (auto child : tree)
        {
            if (! child.hasType (paramType) || child[idProperty].toString() != id)
                continue;

            mentioned = true;
            if (! hasFiniteValue (child))
                child.setProperty (valueProperty, currentPlainValue (*ranged), nullptr);
        }

        if (! mentioned)
        {
            juce::ValueTree added (paramType);
            added.setProperty (idProperty, id, nullptr);
            added.setProperty (valueProperty, currentPlainValue (*ranged), nullptr);
            tree.appendChild (added, nullptr);
        }
    }

    auto* listener = dynamic_cast<StateRestoreListener*> (&state.processor);
    if (listener != nullptr)
        listener->stateRestoreStarting();

    state.replaceState (tree);

    if (listener != nullptr)
        listener->stateRestoreFinished();

    return true;
}
} // namespace halvex
