#include "ParameterSnapshot.h"

namespace halvex::snapshot
{
std::unique_ptr<juce::XmlElement> take (juce::AudioProcessorValueTreeState& state)
{
    return state.copyState().createXml();
}

bool same (const juce::XmlElement* a, const juce::XmlElement* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;

    return a->isEquivalentTo (b, false);
}

bool apply (StateRestorer& restorer, const juce::XmlElement& settings) { return restorer.restore (&settings); }
} // namespace halvex::snapshot
