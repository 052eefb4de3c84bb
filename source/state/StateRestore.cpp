#include "StateRestore.h"

#include "ModulationIDs.h"
#include "ParameterIDs.h"
#include "StateVersion.h"

#include <algorithm>
#include <charconv>

namespace halvex
{
namespace
{
    // Reads a "value" attribute as a number, locale-independent and well-defined for any text
    // (the framework's own reader overflows on absurd exponents). Like the framework, it takes the
    // leading number and reads text without one as 0; an out-of-range number gives NaN.
    double parseValue (const juce::var& value)
    {
        if (! value.isString())
            return static_cast<double> (value);

        const auto text = value.toString().trim().toStdString();
        const auto* first = text.data();
        const auto* last = text.data() + text.size();
        if (first != last && *first == '+')
            ++first;

        double result = 0.0;
        const auto [end, error] = std::from_chars (first, last, result);

        if (error == std::errc::result_out_of_range)
            return std::numeric_limits<double>::quiet_NaN();

        return end == first ? 0.0 : result;
    }

    float currentPlainValue (juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    // What a state that does not mention the parameter means by it: a parameter that came later
    // was at its default when the state was made; for the first ones the setting stays.
    float unmentionedPlainValue (juce::RangedAudioParameter& parameter)
    {
        const auto& id = parameter.getParameterID();

        const auto cameLater = [&id] (const auto& ids)
        { return std::any_of (ids.begin(), ids.end(), [&id] (const char* later) { return id == later; }); };

        if (cameLater (ParamIDs::gainStagingIDs) || cameLater (ParamIDs::modulationIDs))
            return parameter.convertFrom0to1 (parameter.getDefaultValue());

        return currentPlainValue (parameter);
    }
} // namespace

std::vector<juce::RangedAudioParameter*> treeParameters (const juce::AudioProcessorValueTreeState& state)
{
    std::vector<juce::RangedAudioParameter*> managed;

    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && state.getParameter (ranged->getParameterID()) == ranged)
            managed.push_back (ranged);

    return managed;
}

juce::ValueTree makeRestorableTree (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (state.state.getType().toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return {};

    // The version describes the file it came from, not the parameters: kept in the live state it
    // would stamp undo steps and A/B slots with another build's format.
    tree.removeProperty (stateVersion::attribute, nullptr);

    for (int i = tree.getNumChildren(); --i >= 0;)
        if (const auto child = tree.getChild (i); ! child.hasType (stateXml::param) && child.hasProperty (stateXml::id))
            tree.removeChild (i, nullptr);

    // The state tree would reset a parameter without a child to its default; saved
    // projects and presets from older builds must not lose those settings (unmentionedPlainValue).
    for (auto* ranged : treeParameters (state))
    {
        const auto& id = ranged->getParameterID();
        bool mentioned = false;

        for (auto child : tree)
        {
            if (! child.hasType (stateXml::param) || child[stateXml::id].toString() != id)
                continue;

            mentioned = true;
            if (const auto* value = child.getPropertyPointer (stateXml::value))
            {
                const auto number = parseValue (*value);
                child.setProperty (
                    stateXml::value, std::isfinite (number) ? number : (double) currentPlainValue (*ranged), nullptr);
            }
        }

        if (! mentioned)
        {
            juce::ValueTree added (stateXml::param);
            added.setProperty (stateXml::id, id, nullptr);
            added.setProperty (stateXml::value, unmentionedPlainValue (*ranged), nullptr);
            tree.appendChild (added, nullptr);
        }
    }

    return tree;
}
} // namespace halvex
