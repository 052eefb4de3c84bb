/*
 * Checks the processor's parameter list against a hand-written table and a set of index rules. The
 * first 25 parameters are compared row by row: ID, name, range, step, skew, default, kind and
 * choice list. The parameters after them are checked at fixed indices: bypass at 25, the two
 * oversampling choices at 26 and 27, gain staging and listening aids at 28 to 39, the quality
 * switches at 40 and 41, and anti-aliasing at 66, each with whether the value tree holds it.
 * Further tests check that the typed references are the ID lookups' own objects, the short label
 * lists, host texts and their read-back, the air band skew, and that instances keep separate
 * values.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "processor/ChoiceLists.h"
#include "processor/PluginProcessor.h"

using namespace halvex;

namespace
{
// Picks the extra check a table row gets in the switch below: a choice row compares its choice
// list, a floating row must be an AudioParameterFloat, and a boolean row must report isBoolean
// with two steps.
enum class Kind
{
    choice,
    floating,
    boolean
};

// start, end, interval and skew are compared field by field with the parameter's
// NormalisableRange. defaultValue is in plain units, so it is compared after convertFrom0to1.
// choices stays empty except on choice rows.
struct ExpectedParameter
{
    juce::String id;
    juce::String name;
    Kind kind;
    float start, end, interval, skew;
    float defaultValue;
    juce::StringArray choices;
};

std::vector<ExpectedParameter> expectedBand (const juce::String& band)
{
    // For band "Top", id ("ShapeType") gives "halvexTopShapeType" and name ("Shape Type") gives
    // "Shape Type Top", with the band after the section.
    auto id = [&band] (const char* suffix) { return "halvex" + band + suffix; };
    auto name = [&band] (const char* section) { return section + (" " + band); };

    // The nine rows must be in the processor's registration order. For a choice row, end must be
    // the list size minus one, because an AudioParameterChoice spans 0 to size − 1.
    return {
        { id ("ShapeType"), name ("Shape Type"), Kind::choice, 0, 6, 1, 1, 0, halvex::shapeTypeNames },
        { id ("ShapeAmount"), name ("Shape Amount"), Kind::floating, 0, 1, 0.001f, 1, 0, {} },
        { id ("WarpType"), name ("Warp Type"), Kind::choice, 0, 11, 1, 1, 0, halvex::warpTypeNames },
        { id ("WarpAmount"), name ("Warp Amount"), Kind::floating, 0, 1, 0.001f, 1, 0, {} },
        { id ("SatType"), name ("Saturation Type"), Kind::choice, 0, 6, 1, 1, 0, halvex::saturationTypeNames },
        { id ("SatAmount"), name ("Saturation Amount"), Kind::floating, 0, 1, 0.001f, 1, 0, {} },
        { id ("CircuitryType"), name ("Circuitry"), Kind::choice, 0, 8, 1, 1, 0, halvex::circuitryTypeNames },
        { id ("DryWet"), name ("Dry/Wet"), Kind::floating, 0, 1, 0.001f, 1, 1, {} },
        { id ("OutputLevel"), name ("Output Level"), Kind::floating, 0, 2, 0.001f, 1, 1, {} },
    };
}

// Top's nine rows, then Bottom's nine, then seven global rows make the 25 that must fill indices 0
// to 24.
std::vector<ExpectedParameter> expectedTable()
{
    auto rows = expectedBand ("Top");
    auto bottom = expectedBand ("Bottom");
    rows.insert (rows.end(), bottom.begin(), bottom.end());

    rows.push_back (
        { "halvexSplitMode", "Split Mode", Kind::choice, 0, 2, 1, 1, 0, { "Band", "Mid/Side", "Left/Right" } });
    rows.push_back ({ "halvexCrossover", "Poly Control", Kind::floating, 0, 1, 0.001f, 1, 0.5f, {} });
    rows.push_back ({ "halvexLinkBands", "Link Bands", Kind::boolean, 0, 1, 1, 1, 0, {} });
    rows.push_back (
        { "halvexExciterType", "Exciter Type", Kind::choice, 0, 2, 1, 1, 1, { "Type A", "Type B", "BBS" } });
    rows.push_back ({ "halvexExciterAmount", "Exciter Amount", Kind::floating, 0, 1, 0.001f, 1, 0.4f, {} });
    // The default of 8000 is plain Hz; the skew test below checks that it sits at about 0.776
    // normalised.
    rows.push_back ({ "halvexAirBandFreq", "AirBand Frequency", Kind::floating, 2000, 16000, 1, 0.3f, 8000, {} });
    rows.push_back ({ "halvexAirBandGain", "AirBand Gain", Kind::floating, -6, 6, 0.1f, 1, 0, {} });
    return rows;
}
} // namespace

TEST (ParameterLayout, MatchesTheParameterTableRowByRow)
{
    HalvexAudioProcessor processor;
    // getParameters lists parameters in the order they were added, so every fixed index in this
    // test pins that order.
    const auto& params = processor.getParameters();
    const auto expected = expectedTable();

    // The 25 of the table, then the plug-in's own bypass and oversampling choices, which the
    // parameter tree (and so a preset) does not carry, then the gain staging (in the tree) and
    // the listening aids (not in it), then the quality choices (not in it either), then the
    // modulation's 24 (in the tree), then the anti-aliasing choice (not in it), appended last.
    ASSERT_EQ (params.size(), 67);
    ASSERT_EQ (expected.size(), 25u);
    EXPECT_EQ (params[25], processor.getBypassParameter());
    EXPECT_EQ (params[25]->getName (100), "Bypass");
    // 54 = the table's 25 + the five gain-staging rows marked inTree + the 24 modulation
    // parameters. Every other parameter is outside the tree, so a preset built from the tree
    // leaves them out.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), 54);

    // The twelve parameters that must follow the bypass and the two oversampling choices, at
    // indices 28 to 39.
    const struct
    {
        const char* id;
        const char* name;
        float start, end; // a switch: 0, 1
        bool inTree;
    } later[] = {
        { "halvexInputGain", "Input", -24.0f, 24.0f, true },
        { "halvexOutputTrim", "Output", -24.0f, 24.0f, true },
        { "halvexGainLink", "Gain Link", 0.0f, 1.0f, true },
        { "halvexTopAutoGain", "Auto Gain Top", 0.0f, 1.0f, true },
        { "halvexBottomAutoGain", "Auto Gain Bottom", 0.0f, 1.0f, true },
        { "halvexTopSolo", "Solo Top", 0.0f, 1.0f, false },
        { "halvexTopMute", "Mute Top", 0.0f, 1.0f, false },
        { "halvexTopBypass", "Bypass Top", 0.0f, 1.0f, false },
        { "halvexBottomSolo", "Solo Bottom", 0.0f, 1.0f, false },
        { "halvexBottomMute", "Mute Bottom", 0.0f, 1.0f, false },
        { "halvexBottomBypass", "Bypass Bottom", 0.0f, 1.0f, false },
        { "halvexDelta", "Delta", 0.0f, 1.0f, false },
    };

    for (int i = 0; i < (int) std::size (later); ++i)
    {
        const auto& row = later[i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[28 + i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getParameterIndex(), 28 + i);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, row.end);
        // Only the switches end at 1; the two gain rows span −24 to 24 and must not be boolean.
        EXPECT_EQ (ranged->isBoolean(), row.end == 1.0f);
        // Each of these defaults to plain 0: 0 dB for a gain, off for a switch.
        EXPECT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), 0.0f) << "0 dB or off";
        // For a tree row, the tree's lookup must return this same object; for any other row the
        // lookup must not return it.
        EXPECT_EQ (processor.apvts.getParameter (row.id) == ranged, row.inTree);
    }

    const struct
    {
        const char* id;
        const char* name;
        juce::StringArray choices;
    } appended[] = {
        { "halvexOversampling", "Oversampling", { "2x", "4x", "8x", "16x" } },
        { "halvexRenderOversampling", "Render Oversampling", { "Same", "4x", "8x", "16x" } },
    };

    for (int i = 0; i < 2; ++i)
    {
        // Indices 26 and 27 sit right after bypass at 25 and before the block that starts at 28.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (params[26 + i]);
        ASSERT_NE (choice, nullptr);
        EXPECT_EQ (choice->getParameterID(), appended[i].id);
        EXPECT_EQ (choice->getName (100), appended[i].name);
        EXPECT_EQ (choice->choices, appended[i].choices);
        EXPECT_EQ (choice->getIndex(), 0) << "default";
        EXPECT_FALSE (choice->isAutomatable()) << "a host must not ramp it";
    }

    // The quality choices, appended after the listening aids: 1x as a switch of its own, so that
    // the factor's list (and every saved or automated value of it) keeps its meaning.
    auto* off = dynamic_cast<juce::RangedAudioParameter*> (params[40]);
    ASSERT_NE (off, nullptr);
    EXPECT_EQ (off->getParameterID(), "halvexOversamplingOff");
    EXPECT_EQ (off->getName (100), "Oversampling Off");
    EXPECT_TRUE (off->isBoolean());
    EXPECT_EQ (off->getDefaultValue(), 0.0f);

    auto* filter = dynamic_cast<juce::AudioParameterChoice*> (params[41]);
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->getParameterID(), "halvexOversamplingFilter");
    EXPECT_EQ (filter->getName (100), "Oversampling Filter");
    EXPECT_EQ (filter->choices, juce::StringArray ({ "Minimum phase", "Linear phase" }));
    EXPECT_EQ (filter->getIndex(), 0) << "default";

    // Index 66 is the last of the 67, after the 24 modulation parameters at 42 to 65.
    auto* antiAliasing = dynamic_cast<juce::AudioParameterChoice*> (params[66]);
    ASSERT_NE (antiAliasing, nullptr);
    EXPECT_EQ (antiAliasing->getParameterID(), "halvexAntiAliasing");
    EXPECT_EQ (antiAliasing->getName (100), "Anti-aliasing");
    EXPECT_EQ (antiAliasing->choices, juce::StringArray ({ "Off", "ADAA" }));
    EXPECT_EQ (antiAliasing->getIndex(), 0) << "default: today's sound";

    // The static_casts give the initializer list a single element type, because filter and
    // antiAliasing are held as AudioParameterChoice pointers.
    for (auto* quality : { off,
                           static_cast<juce::RangedAudioParameter*> (filter),
                           static_cast<juce::RangedAudioParameter*> (antiAliasing) })
    {
        EXPECT_FALSE (quality->isAutomatable()) << quality->getParameterID() << ": a host must not ramp it";
        EXPECT_EQ (processor.apvts.getParameter (quality->getParameterID()), nullptr) << "not in the tree";
    }

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& row = expected[i];
        SCOPED_TRACE (row.id.toStdString());

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getParameterIndex(), (int) i);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // The default is checked twice: once through the parameter's own default, and once through
        // the live value of a fresh processor, within 1e-4 in plain units.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1e-4f);
        EXPECT_NEAR (testing_helpers::getPlain (processor, row.id), row.defaultValue, 1e-4f);

        switch (row.kind)
        {
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, row.choices);
                break;
            }
            case Kind::floating:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                break;
            case Kind::boolean:
                EXPECT_TRUE (ranged->isBoolean());
                EXPECT_EQ (ranged->getNumSteps(), 2);
                break;
        }
    }
}

// The typed references are the parameters their IDs name, so code that reads them reads what a
// host, a preset or a saved state sets.
TEST (ParameterLayout, TypedReferencesAreTheParametersOfTheirIDs)
{
    namespace ID = halvex::ParamIDs;
    HalvexAudioProcessor processor;
    // processor.parameters holds typed references. This test checks that each one is the object a
    // host or a saved state reaches through its ID.
    const auto& p = processor.parameters;

    std::vector<std::pair<const juce::RangedAudioParameter*, const char*>> pairs {
        { &p.splitMode, ID::splitMode },         { &p.polyControl, ID::crossover },
        { &p.linkBands, ID::linkBands },         { &p.exciterType, ID::exciterType },
        { &p.exciterAmount, ID::exciterAmount }, { &p.airBandFrequency, ID::airBandFreq },
        { &p.airBandGain, ID::airBandGain }
    };

    // Each band's ID list must be in the same order as the typed array, because element i is
    // paired with ID i.
    for (const auto& [band, ids] : { std::pair { &p.top, ID::topBand }, std::pair { &p.bottom, ID::bottomBand } })
    {
        const juce::RangedAudioParameter* typed[] = {
            &band->shapeType,        &band->shapeAmount,   &band->warpType, &band->warpAmount, &band->saturationType,
            &band->saturationAmount, &band->circuitryType, &band->dryWet,   &band->outputLevel
        };
        for (size_t i = 0; i < ids.all().size(); ++i)
            pairs.emplace_back (typed[i], ids.all()[i]);
    }

    // Equal addresses mean the typed reference and the tree's parameter are the same object, not a
    // copy.
    for (const auto& [parameter, id] : pairs)
        EXPECT_EQ (parameter, processor.apvts.getParameter (id)) << id;

    // Some of these, such as bypass, the oversampling choices and the listening aids, are not in
    // the tree, so these are looked up through the processor's own getParameterWithID.
    const std::pair<const juce::RangedAudioParameter*, const char*> later[] = {
        { &p.gain.input, ID::inputGain },
        { &p.gain.output, ID::outputTrim },
        { &p.gain.link, ID::gainLink },
        { &p.topAutoGain, ID::topAutoGain },
        { &p.bottomAutoGain, ID::bottomAutoGain },
        { &p.topListen.solo, ID::topSolo },
        { &p.topListen.mute, ID::topMute },
        { &p.topListen.bypass, ID::topBypass },
        { &p.bottomListen.solo, ID::bottomSolo },
        { &p.bottomListen.mute, ID::bottomMute },
        { &p.bottomListen.bypass, ID::bottomBypass },
        { &p.delta, ID::delta },
        { &p.bypass, ID::bypass },
        { &p.oversampling, ID::oversampling },
        { &p.renderOversampling, ID::renderOversampling },
    };

    for (const auto& [parameter, id] : later)
        EXPECT_EQ (parameter, processor.getParameterWithID (id)) << id;
}

TEST (ParameterLayout, ShortLabelListsParallelTheirNameListsAndStayWithinFiveCharacters)
{
    const std::vector<std::pair<const juce::StringArray*, const juce::StringArray*>> pairs {
        { &halvex::shapeTypeNames, &halvex::shapeTypeShortNames },
        { &halvex::warpTypeNames, &halvex::warpTypeShortNames },
        { &halvex::saturationTypeNames, &halvex::saturationTypeShortNames },
        { &halvex::circuitryTypeNames, &halvex::circuitryTypeShortNames },
    };

    for (const auto& [names, shortNames] : pairs)
    {
        // A short list must hold one label per full name, so the two can be read with the same
        // index.
        EXPECT_EQ (names->size(), shortNames->size());
        for (const auto& label : *shortNames)
            EXPECT_LE (label.length(), 5) << label;
    }

    // Spot checks pin two entries by position, so reordering a list shows up here.
    EXPECT_EQ (halvex::circuitryTypeShortNames[5], "M66A");
    EXPECT_EQ (halvex::warpTypeShortNames[10], "HYPAR");
    EXPECT_EQ (halvex::exciterTypeNames.size(), 3);
}

// Hosts show the same texts as the editor's readouts: amounts in percent, output levels in
// decibels, Poly Control as the crossover frequency in Band mode and as a percentage otherwise.
// Each text typed back into a host gives the value it was written for.
TEST (ParameterLayout, HostTextsShowUnitsAndReadBack)
{
    HalvexAudioProcessor processor;
    using testing_helpers::param;

    struct Case
    {
        int splitMode;
        const char* id;
        float plainValue;
        const char* text;
    };

    // In Band mode the Crossover texts fit a geometric sweep of 20·1000^x Hz. For example, 0.5
    // gives about 632 Hz and 0.6 gives about 1262 Hz, shown as "1.26 kHz". Output level 2 reads
    // "+6.0 dB" (20·log10 2 ≈ 6.02), and 0.996 reads "100 %" after rounding to whole percent.
    const std::vector<Case> cases {
        { 0, "halvexTopCircuitryType", 5, "Marin66A" },
        { 0, "halvexExciterType", 1, "Type B" },
        { 0, "halvexSplitMode", 1, "Mid/Side" },
        { 0, "halvexCrossover", 0.5f, "632 Hz" },
        { 0, "halvexCrossover", 0.0f, "20 Hz" },
        { 0, "halvexCrossover", 0.6f, "1.26 kHz" },
        { 0, "halvexCrossover", 1.0f, "20.0 kHz" },
        { 1, "halvexCrossover", 0.25f, "25 %" },
        { 2, "halvexCrossover", 0.5f, "50 %" },
        { 0, "halvexTopOutputLevel", 2, "+6.0 dB" },
        { 0, "halvexBottomOutputLevel", 1, "0.0 dB" },
        { 0, "halvexTopOutputLevel", 0.5f, "-6.0 dB" },
        { 0, "halvexTopOutputLevel", 0, "-inf dB" },
        { 0, "halvexTopShapeAmount", 0.25f, "25 %" },
        { 0, "halvexBottomSatAmount", 0.996f, "100 %" },
        { 0, "halvexBottomWarpAmount", 0, "0 %" },
        { 0, "halvexTopDryWet", 1, "100 %" },
        { 0, "halvexAirBandGain", -6, "-6.0" },
        { 0, "halvexAirBandFreq", 8000, "8000" },
        { 0, "halvexExciterAmount", 0.4f, "0.400" },
        { 0, "halvexInputGain", 6.0f, "+6.0 dB" },
        { 0, "halvexInputGain", 0.0f, "0.0 dB" },
        { 0, "halvexOutputTrim", -12.5f, "-12.5 dB" },
        { 0, "halvexOutputTrim", -24.0f, "-24.0 dB" },
    };

    for (const auto& c : cases)
    {
        // The split mode is set before every case because the Crossover text depends on it: Hz in
        // Band mode, percent in modes 1 and 2.
        testing_helpers::setPlain (processor, "halvexSplitMode", (float) c.splitMode);
        auto& p = param (processor, c.id);
        // getText takes a normalised value, so the plain value is converted first.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.plainValue), 100), c.text) << c.id << " in mode " << c.splitMode;

        const auto& range = p.getNormalisableRange();
        const auto readBack = p.convertFrom0to1 (p.getValueForText (c.text));
        // The read-back may miss by 0.6% of the range, enough for rounded texts. For example, "100
        // %" reads back as 1.0 against 0.996, a miss of 0.004, under the 0.006 allowed on a 0 to 1
        // range.
        EXPECT_NEAR (readBack, c.plainValue, 0.006f * (range.end - range.start)) << c.text << " read back by " << c.id;
    }

    // Each of these switches must write and read the words Off and On.
    for (const auto* id :
         { "halvexLinkBands", "halvexGainLink", "halvexTopAutoGain", "halvexBottomSolo", "halvexDelta" })
    {
        auto& onOff = param (processor, id);
        EXPECT_EQ (onOff.getText (0.0f, 100), "Off") << id;
        EXPECT_EQ (onOff.getText (1.0f, 100), "On") << id;
        EXPECT_EQ (onOff.getValueForText ("On"), 1.0f) << id;
    }
}

TEST (ParameterLayout, AirBandFrequencyIsSkewedTowardTheLowEnd)
{
    HalvexAudioProcessor processor;
    auto& freq = testing_helpers::param (processor, "halvexAirBandFreq");

    // The skewed range maps x to start + (end − start)·x^(1/skew). At 0.5 that gives 2000 +
    // 14000·0.0992 ≈ 3389 Hz.
    EXPECT_NEAR (freq.convertFrom0to1 (0.5f), 2000.0f + 14000.0f * std::pow (0.5f, 1.0f / 0.3f), 1.0f);
    EXPECT_NEAR (freq.convertFrom0to1 (0.5f), 3389.0f, 1.0f);
    // Going the other way, 8000 Hz maps to (6000/14000)^0.3 ≈ 0.776 normalised.
    EXPECT_NEAR (freq.getDefaultValue(), 0.776f, 0.001f);
}

TEST (ParameterLayout, InstancesShareListsButNotValues)
{
    // Only values are compared here: a change on a must leave b at its default of 0.
    HalvexAudioProcessor a, b;
    testing_helpers::setPlain (a, "halvexTopShapeAmount", 0.7f);

    EXPECT_NEAR (testing_helpers::getPlain (a, "halvexTopShapeAmount"), 0.7f, 1e-6f);
    EXPECT_EQ (testing_helpers::getPlain (b, "halvexTopShapeAmount"), 0.0f);
}
