/*
 * Turns each --set text into a plain value for the processor parameter with that ID, applies the
 * results, and describes every parameter for the usage text. parsePlainValue picks a parser by
 * parameter kind: a choice by name or index, a boolean by switch words, and anything else as a
 * number within its normalisable range. resolveSettings only looks up and parses, storing
 * parameter pointers with plain values, so every error surfaces before applySettings changes
 * anything. Only parameters that are juce::RangedAudioParameter are found, checked or listed.
 */
#include "ParameterValues.h"

#include <cmath>
#include <cstdlib>

namespace halvex::render
{
namespace
{
    // Strict: the whole text must be one finite number, so "0.5x" or "" is refused rather than read as 0.
    bool parseNumber (const juce::String& text, double& number)
    {
        // Surrounding spaces are allowed, but text that is empty or only spaces is refused.
        const auto trimmed = text.trim();
        if (trimmed.isEmpty())
            return false;

        const auto utf8 = trimmed.toStdString();
        char* end = nullptr;
        // strtod stops at the first character it cannot read, so end must reach the string's end:
        // "0.5x" stops at 'x' and fails. isfinite then refuses "inf", "nan" and an overflow such
        // as "1e999".
        number = std::strtod (utf8.c_str(), &end);
        return end == utf8.c_str() + utf8.size() && std::isfinite (number);
    }

    juce::String formatNumber (double value)
    {
        // Shortest text that reads back as the same float: 0.001 rather than 0.0010000000475.
        for (int decimals = 0; decimals < 8; ++decimals)
        {
            const auto text = juce::String (value, decimals);
            // Trying 0, 1, 2 and so on decimals in turn, the first text that survives the float
            // round trip wins.
            if (static_cast<float> (text.getDoubleValue()) == static_cast<float> (value))
                return text;
        }

        // A value that needs eight or more decimals falls back to juce::String's default
        // formatting.
        return juce::String (value);
    }

    juce::String choicesText (const juce::AudioParameterChoice& choice)
    {
        // The indices run from 0 to one less than the count: choices "A", "B", "C" give "A", "B",
        // "C" (or 0 to 2), each name in quotes.
        return "\"" + choice.choices.joinIntoString ("\", \"") + "\" (or 0 to "
               + juce::String (choice.choices.size() - 1) + ")";
    }

    juce::Result parseChoice (const juce::AudioParameterChoice& choice, const juce::String& text, float& plainValue)
    {
        const auto trimmed = text.trim();

        // Names are matched before indices, ignoring case, so a choice whose name is made of
        // digits is found by name first.
        for (int i = 0; i < choice.choices.size(); ++i)
        {
            if (choice.choices[i].equalsIgnoreCase (trimmed))
            {
                plainValue = static_cast<float> (i);
                return juce::Result::ok();
            }
        }

        // Only plain digits are read, nine at most, so getIntValue cannot overflow. A sign or a
        // decimal point fails: "-1" and "1.0" are refused. The index must also be below the number
        // of choices.
        if (trimmed.isNotEmpty() && trimmed.length() <= 9 && trimmed.containsOnly ("0123456789"))
        {
            const auto index = trimmed.getIntValue();
            if (index < choice.choices.size())
            {
                plainValue = static_cast<float> (index);
                return juce::Result::ok();
            }
        }

        return juce::Result::fail ("'" + text + "' is not a choice of " + choice.getParameterID() + ": "
                                   + choicesText (choice));
    }

    juce::Result parseSwitch (const juce::RangedAudioParameter& parameter, const juce::String& text, float& plainValue)
    {
        const auto lower = text.trim().toLowerCase();

        // The text is compared after lowercasing, so "ON" and "True" are accepted.
        if (lower == "1" || lower == "on" || lower == "true")
            plainValue = 1.0f;
        else if (lower == "0" || lower == "off" || lower == "false")
            plainValue = 0.0f;
        else
            return juce::Result::fail ("'" + text + "' is not a value of " + parameter.getParameterID()
                                       + ": use 0/1, on/off or true/false");

        return juce::Result::ok();
    }

    juce::Result
        parseRangedNumber (const juce::RangedAudioParameter& parameter, const juce::String& text, float& plainValue)
    {
        const auto& range = parameter.getNormalisableRange();
        double number = 0.0;

        if (! parseNumber (text, number))
            return juce::Result::fail ("'" + text + "' is not a number (" + parameter.getParameterID() + " takes "
                                       + formatNumber (range.start) + " to " + formatNumber (range.end) + ")");

        // Compared as the float the parameter holds: "0.1" is a range's end of 0.1f, which as a
        // double lies just below it.
        const auto value = static_cast<float> (number);

        // Both ends of the range are inclusive. The range's step is not checked here.
        if (value < range.start || value > range.end)
            return juce::Result::fail (formatNumber (number) + " is out of range for " + parameter.getParameterID()
                                       + ": " + formatNumber (range.start) + " to " + formatNumber (range.end));

        plainValue = value;
        return juce::Result::ok();
    }

    // This is a linear search by exact ID. The first match is returned, and parameters that are
    // not ranged are skipped.
    juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID() == id)
                    return ranged;

        return nullptr;
    }

    juce::String unknownIdMessage (juce::AudioProcessor& processor, const juce::String& id)
    {
        // The first parameter whose ID differs only in case is offered as the suggestion.
        // Otherwise the message points the user to --help.
        auto message = "unknown parameter ID '" + id + "'";

        // IDs are case-sensitive keys; a near miss in case is the likeliest typo.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().equalsIgnoreCase (id))
                    return message + " (did you mean " + ranged->getParameterID() + "?)";

        return message + " (halvex-render --help lists them)";
    }
} // namespace

juce::Result parsePlainValue (const juce::RangedAudioParameter& parameter, const juce::String& text, float& plainValue)
{
    // The choice test comes first, so a choice parameter is always read by name or index, whatever
    // isBoolean reports for it.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return parseChoice (*choice, text, plainValue);

    if (parameter.isBoolean())
        return parseSwitch (parameter, text, plainValue);

    return parseRangedNumber (parameter, text, plainValue);
}

juce::Result resolveSettings (juce::AudioProcessor& processor,
                              const std::vector<ParameterSetting>& settings,
                              std::vector<ResolvedSetting>& resolved)
{
    // Cleared first, so on failure the vector holds only the settings resolved before the failing
    // one. Use it only when the result is ok.
    resolved.clear();

    for (const auto& setting : settings)
    {
        auto* parameter = findParameter (processor, setting.id);
        if (parameter == nullptr)
            return juce::Result::fail (unknownIdMessage (processor, setting.id));

        float plainValue = 0.0f;
        if (auto result = parsePlainValue (*parameter, setting.value, plainValue); result.failed())
            return result;

        // A repeated ID is kept as two entries, in the order given, rather than merged.
        resolved.push_back ({ parameter, plainValue });
    }

    return juce::Result::ok();
}

void applySettings (const std::vector<ResolvedSetting>& resolved)
{
    // Each plain value goes through the parameter's own range to 0..1 before being set, so
    // listeners see the change as from a host.
    for (const auto& setting : resolved)
        setting.parameter->setValueNotifyingHost (setting.parameter->convertTo0to1 (setting.plainValue));
}

juce::String describeParameters (const juce::AudioProcessor& processor)
{
    juce::String text;

    // Every ID and its description a column apart, however long the longest ID.
    int column = 27;
    // The column starts at 27 and widens to the longest ID plus one: a 30-character ID makes every
    // column 31 wide.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            column = juce::jmax (column, ranged->getParameterID().length() + 1);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // The default is held normalised and is converted back to a plain value for display.
        const auto defaultPlain = ranged->convertFrom0to1 (ranged->getDefaultValue());
        text << "  " << ranged->getParameterID().paddedRight (' ', column);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            // The default choice is the plain default rounded to an index: a plain default of 2.0
            // prints choices[2].
            text << choicesText (*choice) << ", default \"" << choice->choices[juce::roundToInt (defaultPlain)] << "\"";
        }
        else if (ranged->isBoolean())
        {
            // A boolean default above 0.5 once converted is shown as on.
            text << "off/on, default " << (defaultPlain > 0.5f ? "on" : "off");
        }
        else
        {
            const auto& range = ranged->getNormalisableRange();
            text << formatNumber (range.start) << " to " << formatNumber (range.end) << ", step "
                 << formatNumber (range.interval) << ", default " << formatNumber (defaultPlain);
        }

        text << "\n";
    }

    return text;
}
} // namespace halvex::render
