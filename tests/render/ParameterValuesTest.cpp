/*
 * Tests how text from the command line becomes parameter values, using a real
 * HalvexAudioProcessor. The calls are parsePlainValue for one value, resolveSettings for a list of
 * ID and text pairs, and applySettings to write resolved settings into the processor. Accepted
 * values must parse to the expected plain value and come back near it after going through the
 * host's normalised value. Rejected values must fail with a message that says what the parameter
 * accepts. Further tests cover exact range ends, unknown or miscased IDs, the last of repeated
 * settings, and describeParameters listing one line per parameter.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <iterator>

#include "ParameterValues.h"
#include "TestHelpers.h"

using namespace halvex;

using namespace halvex::render;

namespace
{
struct ValueCase
{
    const char* id;
    const char* text;
    float expected;
};

class AcceptedValues : public ::testing::TestWithParam<ValueCase>
{
protected:
    HalvexAudioProcessor processor;
};
} // namespace

TEST_P (AcceptedValues, ReadAsPlainValuesAndLandInTheParameter)
{
    const auto& c = GetParam();
    auto& parameter = testing_helpers::param (processor, c.id);
    // -100 is a value no case expects, so a parse that reports success without writing plain fails
    // the check.
    float plain = -100.0f;

    const auto parsed = parsePlainValue (parameter, c.text, plain);
    ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
    EXPECT_FLOAT_EQ (plain, c.expected);

    // Through the host's normalised value and back: skewed and offset ranges must survive.
    std::vector<ResolvedSetting> resolved;
    // The same text goes through resolveSettings and applySettings, the way the command line uses
    // them.
    ASSERT_TRUE (resolveSettings (processor, { { c.id, c.text } }, resolved).wasOk());
    applySettings (resolved);
    // A 1e-3 tolerance, because converting to the normalised value and back in float need not
    // return the exact plain value.
    EXPECT_NEAR (testing_helpers::getPlain (processor, c.id), c.expected, 1.0e-3f);
}

// Whitespace is trimmed and exponent notation is read as a number. Choices are accepted by name in
// any letter case or by index, and booleans by 1/0, on/off or true/false in any case.
INSTANTIATE_TEST_SUITE_P (ParameterValues,
                          AcceptedValues,
                          ::testing::Values (ValueCase { "halvexTopShapeAmount", "0.25", 0.25f },
                                             ValueCase { "halvexTopShapeAmount", "0", 0.0f },
                                             ValueCase { "halvexTopShapeAmount", "1", 1.0f },
                                             ValueCase { "halvexBottomDryWet", " 0.3 ", 0.3f },
                                             ValueCase { "halvexCrossover", "1e-1", 0.1f },
                                             ValueCase { "halvexTopOutputLevel", "2", 2.0f },
                                             ValueCase { "halvexBottomOutputLevel", "1.5", 1.5f },
                                             ValueCase { "halvexAirBandGain", "-6", -6.0f },
                                             ValueCase { "halvexAirBandGain", "-2.5", -2.5f },
                                             ValueCase { "halvexAirBandFreq", "2000", 2000.0f },
                                             ValueCase { "halvexAirBandFreq", "3000", 3000.0f },
                                             ValueCase { "halvexAirBandFreq", "16000", 16000.0f },
                                             ValueCase { "halvexSplitMode", "Mid/Side", 1.0f },
                                             ValueCase { "halvexSplitMode", "mid/side", 1.0f },
                                             ValueCase { "halvexSplitMode", "LEFT/RIGHT", 2.0f },
                                             ValueCase { "halvexSplitMode", "0", 0.0f },
                                             ValueCase { "halvexSplitMode", "2", 2.0f },
                                             ValueCase { "halvexTopWarpType", "Gravity Pull", 11.0f },
                                             ValueCase { "halvexBottomWarpType", "11", 11.0f },
                                             ValueCase { "halvexTopShapeType", "Wave Shaper", 4.0f },
                                             ValueCase { "halvexBottomSatType", "germanium", 6.0f },
                                             ValueCase { "halvexBottomCircuitryType", "Marin66A", 5.0f },
                                             ValueCase { "halvexExciterType", "BBS", 2.0f },
                                             ValueCase { "halvexExciterType", "type a", 0.0f },
                                             ValueCase { "halvexLinkBands", "1", 1.0f },
                                             ValueCase { "halvexLinkBands", "on", 1.0f },
                                             ValueCase { "halvexLinkBands", "TRUE", 1.0f },
                                             ValueCase { "halvexLinkBands", "off", 0.0f },
                                             ValueCase { "halvexLinkBands", "false", 0.0f },
                                             ValueCase { "halvexLinkBands", "0", 0.0f },
                                             ValueCase { "halvexInputGain", "-24", -24.0f },
                                             ValueCase { "halvexInputGain", "6.5", 6.5f },
                                             ValueCase { "halvexOutputTrim", "-12", -12.0f },
                                             ValueCase { "halvexGainLink", "on", 1.0f },
                                             ValueCase { "halvexTopAutoGain", "on", 1.0f },
                                             ValueCase { "halvexBottomSolo", "on", 1.0f },
                                             ValueCase { "halvexDelta", "off", 0.0f }));

namespace
{
struct RejectedCase
{
    const char* id;
    const char* text;
    const char* message;
};

class RejectedValues : public ::testing::TestWithParam<RejectedCase>
{
protected:
    HalvexAudioProcessor processor;
};
} // namespace

TEST_P (RejectedValues, FailWithWhatTheParameterAccepts)
{
    const auto& c = GetParam();
    float plain = 0.0f;

    // Uses the processor's own parameter, so the range and choices in the message are that
    // parameter's real ones.
    const auto parsed = parsePlainValue (testing_helpers::param (processor, c.id), c.text, plain);

    // On an unexpected success the message shows the value the text was read as.
    ASSERT_TRUE (parsed.failed()) << c.id << "=" << c.text << " was read as " << plain;
    EXPECT_TRUE (parsed.getErrorMessage().contains (c.message)) << parsed.getErrorMessage();
}

// Values just past a range end are refused (2.01 against a top of 2), and so are empty text, nan,
// inf and trailing characters. A choice index must be a whole number inside the list, so "1.0",
// "3" and "-1" fail, and a boolean takes only its listed spellings.
INSTANTIATE_TEST_SUITE_P (
    ParameterValues,
    RejectedValues,
    ::testing::Values (
        RejectedCase { "halvexTopShapeAmount", "1.5", "1.5 is out of range for halvexTopShapeAmount: 0 to 1" },
        RejectedCase { "halvexTopShapeAmount", "-0.1", "-0.1 is out of range" },
        RejectedCase { "halvexTopOutputLevel", "2.01", "out of range for halvexTopOutputLevel: 0 to 2" },
        RejectedCase { "halvexAirBandFreq", "1999", "out of range for halvexAirBandFreq: 2000 to 16000" },
        RejectedCase { "halvexAirBandGain", "6.5", "out of range for halvexAirBandGain: -6 to 6" },
        RejectedCase { "halvexTopShapeAmount", "0.5x", "'0.5x' is not a number (halvexTopShapeAmount takes 0 to 1)" },
        RejectedCase { "halvexTopShapeAmount", "", "is not a number" },
        RejectedCase { "halvexTopShapeAmount", "nan", "is not a number" },
        RejectedCase { "halvexTopShapeAmount", "inf", "is not a number" },
        RejectedCase {
            "halvexSplitMode",
            "Mid Side",
            R"('Mid Side' is not a choice of halvexSplitMode: "Band", "Mid/Side", "Left/Right" (or 0 to 2))" },
        RejectedCase { "halvexSplitMode", "3", "is not a choice" },
        RejectedCase { "halvexSplitMode", "1.0", "is not a choice" },
        RejectedCase { "halvexSplitMode", "-1", "is not a choice" },
        RejectedCase { "halvexTopWarpType", "12", "(or 0 to 11)" },
        RejectedCase { "halvexLinkBands", "yes", "use 0/1, on/off or true/false" },
        RejectedCase { "halvexLinkBands", "2", "is not a value of halvexLinkBands" }));

// A range's ends, written as the shortest decimal of the float they are (as --help prints them),
// are in range: "0.1" as a double lies just below 0.1f.
TEST (ParameterValues, EveryRangesEndsAsWrittenAreAccepted)
{
    HalvexAudioProcessor processor;
    int checked = 0;

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // Skips anything unranged, every choice and boolean, and anything with exactly two steps,
        // leaving the float parameters.
        if (ranged == nullptr || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr
            || dynamic_cast<juce::AudioParameterBool*> (p) != nullptr || ranged->getNumSteps() == 2)
            continue;

        // Both ends of the range are checked as written, with no skew or rounding applied.
        for (const auto end : { ranged->getNormalisableRange().start, ranged->getNormalisableRange().end })
        {
            char text[32] = {};
            // to_chars on a float with no precision writes the shortest text that reads back as
            // the same float.
            const auto written = std::to_chars (std::begin (text), std::end (text), end);
            ASSERT_EQ (written.ec, std::errc());
            SCOPED_TRACE (ranged->getParameterID() + " = " + juce::String (text));

            float plain = -1000.0f;
            const auto parsed = parsePlainValue (*ranged, text, plain);
            ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
            // Exact equality: the text must read back as the very float the range ends on.
            EXPECT_EQ (plain, end);
            ++checked;
        }
    }

    // More than 40 checks means the filter did not skip almost every parameter.
    EXPECT_GT (checked, 40) << "every float parameter's two ends";
}

TEST (ResolveSettings, UnknownIdsAreNamedAndCaseSlipsGetASuggestion)
{
    HalvexAudioProcessor processor;
    std::vector<ResolvedSetting> resolved;

    // The first setting is valid, so the error must come from the second, unknown ID and name it.
    const auto unknown = resolveSettings (processor, { { "halvexCrossover", "0.2" }, { "halvexNope", "1" } }, resolved);
    ASSERT_TRUE (unknown.failed());
    EXPECT_TRUE (unknown.getErrorMessage().contains ("unknown parameter ID 'halvexNope'")) << unknown.getErrorMessage();

    // An ID that differs only in letter case is refused, but the message suggests the correctly
    // spelled ID.
    const auto wrongCase = resolveSettings (processor, { { "halvexsplitmode", "1" } }, resolved);
    ASSERT_TRUE (wrongCase.failed());
    EXPECT_TRUE (wrongCase.getErrorMessage().contains ("did you mean halvexSplitMode?")) << wrongCase.getErrorMessage();
}

TEST (ResolveSettings, TheLastSettingOfAnIdWins)
{
    HalvexAudioProcessor processor;
    std::vector<ResolvedSetting> resolved;

    ASSERT_TRUE (resolveSettings (
                     processor, { { "halvexSplitMode", "Left/Right" }, { "halvexSplitMode", "Mid/Side" } }, resolved)
                     .wasOk());
    // Of two settings of one ID, only the later one, Mid/Side at index 1, reaches the parameter.
    applySettings (resolved);

    EXPECT_EQ (testing_helpers::getPlain (processor, "halvexSplitMode"), 1.0f);
}

TEST (DescribeParameters, ListsEveryParameterWithItsRangeOrChoices)
{
    HalvexAudioProcessor processor;
    // trimEnd drops the trailing newline, so fromLines gives no empty last line and the count
    // matches the parameter count.
    const auto lines = juce::StringArray::fromLines (describeParameters (processor).trimEnd());

    // Matches on the ID followed by a space, so an ID that is the start of a longer ID does not
    // pick up the longer one's line. It returns an empty string when no line matches, which makes
    // every contains and endsWith check fail.
    const auto lineFor = [&lines] (const juce::String& id)
    {
        for (const auto& line : lines)
            if (line.trim().startsWith (id + " "))
                return line;
        return juce::String();
    };

    ASSERT_EQ (lines.size(), processor.getParameters().size());
    for (auto* parameter : processor.getParameters())
    {
        // A reference dynamic_cast throws std::bad_cast if any parameter is not a
        // RangedAudioParameter.
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        EXPECT_TRUE (lineFor (id).contains (", default ")) << id;
    }

    // Each line ends with the range, the step when there is one, and the default, written the way
    // --set accepts them.
    EXPECT_TRUE (lineFor ("halvexAirBandFreq").endsWith ("2000 to 16000, step 1, default 8000"))
        << lineFor ("halvexAirBandFreq");
    EXPECT_TRUE (lineFor ("halvexAirBandGain").endsWith ("-6 to 6, step 0.1, default 0"))
        << lineFor ("halvexAirBandGain");
    EXPECT_TRUE (lineFor ("halvexTopOutputLevel").endsWith ("0 to 2, step 0.001, default 1"))
        << lineFor ("halvexTopOutputLevel");
    // A choice line lists the names in quotes, then the index range, then its default by name.
    EXPECT_TRUE (
        lineFor ("halvexSplitMode").endsWith (R"("Band", "Mid/Side", "Left/Right" (or 0 to 2), default "Band")"))
        << lineFor ("halvexSplitMode");
    EXPECT_TRUE (lineFor ("halvexExciterType").endsWith (R"(default "Type B")")) << lineFor ("halvexExciterType");
    EXPECT_TRUE (lineFor ("halvexLinkBands").endsWith ("off/on, default off")) << lineFor ("halvexLinkBands");
}
