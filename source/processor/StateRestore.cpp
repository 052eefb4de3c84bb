#include "StateRestore.h"

#include <charconv>

namespace halvex
{
namespace
{
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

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

constexpr int maximumStateTextLength = 4 * 1024 * 1024;
constexpr int maximumNesting = 16;

// Counts how deep elements nest, without parsing: enough to turn away pathological input.
bool nestsTooDeeply (const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p == '<')
        {
            const auto next = p[1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > maximumNesting)
                return true;
        }
        else if (*p == '/' && p[1] == '>')
        {
            --depth;
        }

        ++p;
    }

    return false;
}

float currentPlainValue (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    if (text.length() > maximumStateTextLength || nestsTooDeeply (text))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    // The framing of copyXmlToBinary: a magic number, the text's length, the text.
    constexpr juce::uint32 xmlMagic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlMagic)
        return {};

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (declaredLength <= 0)
        return {};

    const auto length = juce::jmin (sizeInBytes - 8, declaredLength);
    return parseStateXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, length));
}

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
            if (const auto* value = child.getPropertyPointer (valueProperty))
            {
                const auto number = parseValue (*value);
                child.setProperty (valueProperty, std::isfinite (number) ? number : (double) currentPlainValue (*ranged), nullptr);
            }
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
