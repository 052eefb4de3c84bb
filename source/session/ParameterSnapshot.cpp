#include "ParameterSnapshot.h"

namespace halvex::snapshot
{
// Built from the parameters themselves rather than with copyState, which takes the tree's lock:
// an edit history takes snapshots from inside a parameter's gesture callback, under that
// parameter's listener lock, while a restore takes the tree's lock and then the parameters'
// listener locks, so taking the tree's lock there could deadlock against a restore elsewhere.
std::unique_ptr<juce::XmlElement> take (juce::AudioProcessorValueTreeState& state)
{
    auto xml = std::make_unique<juce::XmlElement> (state.state.getType().toString());

    for (int i = 0; i < state.state.getNumProperties(); ++i)
    {
        const auto name = state.state.getPropertyName (i);
        xml->setAttribute (name, state.state[name].toString());
    }

    for (const auto& child : state.state)
    {
        const auto id = child.getProperty ("id").toString();
        auto* parameter = state.getParameter (id);

        if (parameter == nullptr)
            continue;

        auto* element = xml->createNewChildElement (child.getType().toString());
        element->setAttribute ("id", id);
        element->setAttribute ("value", parameter->convertFrom0to1 (parameter->getValue()));
    }

    return xml;
}

bool same (const juce::XmlElement* a, const juce::XmlElement* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;

    return a->isEquivalentTo (b, false);
}

bool apply (StateRestorer& restorer, const juce::XmlElement& settings) { return restorer.restore (&settings); }
} // namespace halvex::snapshot
