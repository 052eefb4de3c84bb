#include "StateRestore.h"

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

constexpr int maximumStateTextLength = 4 * 1024 * 1024;
constexpr int maximumNesting = 16;

// Counts how deep elements nest, without parsing: enough to turn away pathological input.
// Works on the bytes: the markup characters are ASCII and never occur inside a multi-byte
// UTF-8 sequence.
bool nestsTooDeeply (const char* text, size_t numBytes)
{
    int depth = 0;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto next = i + 1 < numBytes ? text[i + 1] : '\0';

        if (text[i] == '<')
        {
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > maximumNesting)
                return true;
        }
        else if (text[i] == '/' && next == '>')
        {
            --depth;
        }
    }

    return false;
}

float currentPlainValue (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

std::vector<juce::RangedAudioParameter*> treeParameters (const juce::AudioProcessorValueTreeState& state)
{
    std::vector<juce::RangedAudioParameter*> managed;

    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && state.getParameter (ranged->getParameterID()) == ranged)
            managed.push_back (ranged);

    return managed;
}

std::unique_ptr<juce::XmlElement> parseStateXml (const void* utf8, size_t numBytes)
{
    const auto* text = static_cast<const char*> (utf8);

    // Damaged bytes that are not UTF-8 would make the framework's text iteration run past the end.
    if (text == nullptr || numBytes == 0 || numBytes > (size_t) maximumStateTextLength
        || ! juce::CharPointer_UTF8::isValidString (text, (int) numBytes)
        || nestsTooDeeply (text, numBytes))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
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
    return parseStateXml (static_cast<const char*> (data) + 8, (size_t) length);
}

juce::ValueTree makeRestorableTree (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (state.state.getType().toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return {};

    // The state tree would reset a parameter without a child to its default; saved
    // projects and presets from older builds must not lose those settings.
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
                child.setProperty (stateXml::value, std::isfinite (number) ? number : (double) currentPlainValue (*ranged), nullptr);
            }
        }

        if (! mentioned)
        {
            juce::ValueTree added (stateXml::param);
            added.setProperty (stateXml::id, id, nullptr);
            added.setProperty (stateXml::value, currentPlainValue (*ranged), nullptr);
            tree.appendChild (added, nullptr);
        }
    }

    return tree;
}
} // namespace halvex
