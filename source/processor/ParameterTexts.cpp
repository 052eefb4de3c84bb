/*
 * Turns parameter values into the texts hosts and readouts show, and turns typed text back into
 * values, one pair of functions per unit. The readers use getFloatValue, which takes the leading
 * number and ignores unit text after it, so "25 %" reads as 25 and then 0.25. Sign handling puts
 * "+" only before values that round above zero, and -0.0 prints as "0.0".
 */
#include "ParameterTexts.h"

#include "state/PolyControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace halvex::texts
{
juce::String percent (float unitValue) { return juce::String (juce::roundToInt (unitValue * 100.0f)) + " %"; }

// Both "50" and "50 %" give 0.5.
float fromPercent (const juce::String& text) { return text.getFloatValue() / 100.0f; }

juce::String decibels (float gain)
{
    if (gain <= 0.0f)
        return "-inf dB";

    // Rounded first, so that a gain just under 1 reads "0.0 dB" rather than "-0.0 dB".
    const auto tenths = std::round (20.0f * std::log10 (gain) * 10.0f) / 10.0f;
    // After rounding, -0.0 compares equal to 0, so the ternary prints positive zero without a
    // sign.
    return (tenths > 0.0f ? "+" : "") + juce::String (tenths == 0.0f ? 0.0f : tenths, 1) + " dB";
}

float fromDecibels (const juce::String& text)
{
    if (text.trim().startsWithIgnoreCase ("-inf"))
        return 0.0f;

    // A floor of -1000 dB instead of the default -100 means only readings at or below -1000 dB
    // give a gain of 0.
    return juce::Decibels::decibelsToGain (text.getFloatValue(), -1000.0f);
}

juce::String decibelValue (float decibelsValue)
{
    const auto tenths = std::round (decibelsValue * 10.0f) / 10.0f;
    return (tenths > 0.0f ? "+" : "") + juce::String (tenths == 0.0f ? 0.0f : tenths, 1) + " dB";
}

float fromDecibelValue (const juce::String& text) { return text.getFloatValue(); }

juce::String crossover (float polyControl)
{
    const auto hertz = crossoverFrequencyFor (polyControl);

    // Frequencies that would round to 1000 Hz switch to kilohertz: 999.6 Hz gives "1.00 kHz".
    if (hertz < 999.5f)
        return juce::String (juce::roundToInt (hertz)) + " Hz";

    const auto kilohertz = hertz / 1000.0f;
    // Two decimals below 9.995 kHz and one above: 2000 gives "2.00 kHz", 20000 gives "20.0 kHz".
    return juce::String (kilohertz, kilohertz < 9.995f ? 2 : 1) + " kHz";
}

float fromCrossover (const juce::String& text)
{
    auto hertz = text.getFloatValue();

    // A "k" anywhere scales the number, so "2k", "2 kHz" and "2.00 kHz" all give 2000.
    if (text.containsIgnoreCase ("k"))
        hertz *= 1000.0f;

    // Zero or negative text never reaches polyControlForCrossover and maps to 0.
    if (hertz <= 0.0f)
        return 0.0f;

    return polyControlForCrossover (hertz);
}
juce::String signedPercent (float unitValue)
{
    const auto whole = juce::roundToInt (unitValue * 100.0f);
    return (whole > 0 ? "+" : "") + juce::String (whole) + " %";
}

juce::String milliseconds (float ms)
{
    if (ms >= 1000.0f)
        return juce::String (ms / 1000.0f, 2) + " s";

    // Fewer decimals as the value grows: 0.1 gives "0.10 ms", 12.5 gives "12.5 ms", 150 gives "150
    // ms".
    return juce::String (ms, ms < 10.0f ? 2 : ms < 100.0f ? 1 : 0) + " ms";
}

float fromMilliseconds (const juce::String& text)
{
    const auto value = text.getFloatValue();
    // Keeps only the m and s letters: "150 ms" leaves "ms" and stays 150, while "1.50 s" leaves
    // "s" and gives 1500.
    const auto unit = text.retainCharacters ("msMS").toLowerCase();
    return unit == "s" ? value * 1000.0f : value;
}

// Two, then one decimals by size: 1.5 gives "1.50 Hz" and 20 gives "20.0 Hz".
juce::String hertz (float hz) { return juce::String (hz, hz < 0.1f ? 3 : hz < 10.0f ? 2 : 1) + " Hz"; }

float fromHertz (const juce::String& text) { return text.getFloatValue(); }
} // namespace halvex::texts
