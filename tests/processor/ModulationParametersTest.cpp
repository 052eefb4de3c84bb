/*
 * Checks the modulation parameters a processor publishes: expectedRows builds the expected id,
 * name, plain range, default and choice count for the two followers, the LFO and each slot, and
 * the first test walks the processor's parameter list from a fixed index against that table. The
 * second test turns plain values into host text and parses the text back. The third sets a
 * modulated sound and carries it through a host state, a preset file and an A/B switch, then loads
 * a state and a preset that lack modulation and expects defaults.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "processor/ChoiceLists.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"

using namespace halvex;
using namespace testing_helpers;

namespace
{
namespace ID = halvex::ParamIDs;

// One expected parameter; start, end and defaultValue are plain values, not the normalised 0 to 1
// ones.
struct Row
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
    int numChoices; // 0: a number or a switch
};

// Row order must match both ID::modulationIDs and the processor's parameter list index by index:
// Top follower, Bottom follower, LFO, then source, target and depth for each slot.
std::vector<Row> expectedRows()
{
    std::vector<Row> rows;
    for (const auto& [ids, band] : { std::pair { ID::topFollower, "Top" }, std::pair { ID::bottomFollower, "Bottom" } })
    {
        // The init-capture copies band because a structured binding cannot be captured directly
        // before C++20.
        const auto name = [band = band] (const char* what) { return std::string (what) + " " + band; };
        // Static, so the strings outlive the call; pointers taken from it stay valid only while
        // the vector does not reallocate, and the reserve covers 64 names, eight per call.
        static std::vector<std::string> names; // the rows keep pointers to them
        names.reserve (64);
        for (const auto* what : { "Follower Attack", "Follower Release", "Follower Sensitivity", "Follower Input" })
            names.push_back (name (what));
        // n - 4 to n - 1 are the four names just pushed: for the Bottom band on a first call n is
        // 8, so attack takes names[4], "Follower Attack Bottom".
        const auto n = names.size();
        rows.push_back ({ ids.attack, names[n - 4].c_str(), 0.1f, 100.0f, 10.0f, 0 });
        rows.push_back ({ ids.release, names[n - 3].c_str(), 5.0f, 2000.0f, 150.0f, 0 });
        rows.push_back ({ ids.sensitivity, names[n - 2].c_str(), -24.0f, 24.0f, 0.0f, 0 });
        // The follower input is a two-entry choice, so its plain range is the indices 0 to 1.
        rows.push_back ({ ids.input, names[n - 1].c_str(), 0.0f, 1.0f, 0.0f, 2 });
    }

    rows.push_back ({ ID::lfoShape, "LFO Shape", 0.0f, 5.0f, 0.0f, 6 });
    rows.push_back ({ ID::lfoSync, "LFO Sync", 0.0f, 1.0f, 0.0f, 0 });
    rows.push_back ({ ID::lfoRate, "LFO Rate", 0.01f, 20.0f, 1.0f, 0 });
    // Twenty-four divisions give indices 0 to 23; the default index 10 is checked below to read
    // "1/4".
    rows.push_back ({ ID::lfoDivision, "LFO Division", 0.0f, 23.0f, 10.0f, 24 });

    static const char* slotNames[] = { "Mod 1 Source", "Mod 1 Target", "Mod 1 Depth",  "Mod 2 Source",
                                       "Mod 2 Target", "Mod 2 Depth",  "Mod 3 Source", "Mod 3 Target",
                                       "Mod 3 Depth",  "Mod 4 Source", "Mod 4 Target", "Mod 4 Depth" };
    for (size_t slot = 0; slot < ID::modSlots.size(); ++slot)
    {
        // Three names per slot: slot 1's target takes slotNames[4], "Mod 2 Target".
        rows.push_back ({ ID::modSlots[slot].source, slotNames[3 * slot], 0.0f, 3.0f, 0.0f, 4 });
        rows.push_back ({ ID::modSlots[slot].target, slotNames[3 * slot + 1], 0.0f, 11.0f, 0.0f, 12 });
        rows.push_back ({ ID::modSlots[slot].depth, slotNames[3 * slot + 2], -1.0f, 1.0f, 0.0f, 0 });
    }

    return rows;
}
} // namespace

// The modulation's parameters follow every earlier one, in the tree (presets carry them), all
// automatable, at defaults that leave modulation off.
TEST (ModulationParameters, AppendedAfterTheExistingOnesInTheTree)
{
    HalvexAudioProcessor processor;
    const auto& params = processor.getParameters();
    const auto rows = expectedRows();
    // Guards the indexing below: both tables must have one entry per row.
    ASSERT_EQ (rows.size(), ID::modulationIDs.size());
    constexpr int firstModulation = 42; // after Delta and the two quality choices
    constexpr int appendedAfter = 1; // the anti-aliasing choice
    // The modulation block sits between the 42 earlier parameters and the one appended after it,
    // so the total is 42 + rows + 1.
    ASSERT_EQ (params.size(), firstModulation + (int) rows.size() + appendedAfter);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[firstModulation + (int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_STREQ (ID::modulationIDs[i], row.id);
        // A length of 100 keeps the host name from being shortened before the comparison.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_EQ (processor.apvts.getParameter (row.id), ranged) << "in the tree";
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, row.end);
        // The default is stored normalised; converting it to plain lets it be compared with the
        // row.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1.0e-4f);

        if (row.numChoices > 0)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices.size(), row.numChoices);
        }
    }

    // The target choices must be the catalogue's names in the catalogue's order.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param (processor, ID::modSlots[0].target)).choices,
               namesOf (modTargets));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param (processor, ID::lfoDivision)).choices[10], "1/4");
}

TEST (ModulationParameters, HostTextsShowUnitsAndReadBack)
{
    HalvexAudioProcessor processor;

    const struct
    {
        const char* id;
        float plainValue;
        const char* text;
    } cases[] = {
        { ID::topFollower.attack, 0.1f, "0.10 ms" },
        { ID::topFollower.attack, 25.0f, "25.0 ms" },
        { ID::bottomFollower.release, 150.0f, "150 ms" },
        { ID::bottomFollower.release, 2000.0f, "2.00 s" },
        { ID::topFollower.sensitivity, 6.0f, "+6.0 dB" },
        { ID::lfoRate, 0.01f, "0.010 Hz" },
        { ID::lfoRate, 2.5f, "2.50 Hz" },
        { ID::lfoRate, 20.0f, "20.0 Hz" },
        { ID::modSlots[0].depth, 0.5f, "+50 %" },
        { ID::modSlots[3].depth, -1.0f, "-100 %" },
        { ID::modSlots[2].depth, 0.0f, "0 %" },
        { ID::lfoDivision, 11.0f, "1/4 D" },
        { ID::modSlots[1].source, 3.0f, "LFO" },
        { ID::modSlots[1].target, 11.0f, "Input" },
    };

    for (const auto& c : cases)
    {
        auto& p = param (processor, c.id);
        // getText takes a normalised value, hence the conversion of the plain value first.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.plainValue), 100), c.text) << c.id;
        const auto readBack = p.convertFrom0to1 (p.getValueForText (c.text));
        // The tolerance is 0.2 % of the value but never below 0.002: 4 ms at 2000 ms, 0.002 Hz at
        // 0.01 Hz.
        EXPECT_NEAR (readBack, c.plainValue, 0.002f * std::max (1.0f, std::abs (c.plainValue))) << c.text;
    }
}

// The host state, presets and A/B carry the modulation; a state or preset from before it plays
// with modulation off, whatever was set before it loaded.
TEST (ModulationParameters, TravelWithTheSoundAndOlderStatesLoadThemOff)
{
    // Each value differs from the default that expectedRows lists, so a load that fell back to
    // defaults would fail the checks.
    const std::pair<const char*, float> sound[] = {
        { ID::topFollower.attack, 3.0f },
        { ID::bottomFollower.input, 1.0f },
        { ID::lfoShape, 4.0f },
        { ID::lfoSync, 1.0f },
        { ID::lfoRate, 4.5f },
        { ID::lfoDivision, 7.0f },
        { ID::modSlots[0].source, 1.0f },
        { ID::modSlots[0].target, 10.0f },
        { ID::modSlots[0].depth, -0.35f },
        { ID::modSlots[3].source, 3.0f },
        { ID::modSlots[3].target, 4.0f },
        { ID::modSlots[3].depth, 0.8f },
    };

    const auto expectModulation = [&] (HalvexAudioProcessor& p, bool set, const char* where)
    {
        for (const auto& [id, value] : sound)
        {
            auto& parameter = param (p, id);
            // When the sound is not expected, every parameter must read its own default in plain
            // units.
            const auto expected = set ? value : parameter.convertFrom0to1 (parameter.getDefaultValue());
            EXPECT_NEAR (getPlain (p, id), expected, 1.0e-3f) << id << " " << where;
        }
    };

    HalvexAudioProcessor source;
    for (const auto& [id, value] : sound)
        setPlain (source, id, value);

    const auto block = stateOf (source);
    HalvexAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    expectModulation (restored, true, "after a host restore");
    // A restored state must serialise back to the same bytes.
    EXPECT_EQ (stateOf (restored), block);

    ASSERT_TRUE (source.presetManager.savePreset ("Modulated"));
    const auto presetFile = source.presetManager.getPresetFile ("Modulated");
    HalvexAudioProcessor loading;
    ASSERT_TRUE (loading.presetManager.loadPreset (presetFile));
    expectModulation (loading, true, "after a preset load");

    loading.editorSession.switchSlot(); // B starts as a copy of A
    // The change lands on B only; switching back must show A's values untouched.
    setPlain (loading, ID::modSlots[0].depth, 0.9f);
    loading.editorSession.switchSlot();
    expectModulation (loading, true, "back on A");

    // This state names only a parameter from before modulation; restored still holds the modulated
    // sound, so expecting defaults shows that ids absent from a state are reset rather than kept.
    const auto older = juce::String ("<PARAMETERS><PARAM id=\"halvexTopShapeAmount\" value=\"0.4\"/></PARAMETERS>");
    juce::MemoryBlock olderBlock;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (older), olderBlock);
    restored.setStateInformation (olderBlock.getData(), (int) olderBlock.getSize());
    expectModulation (restored, false, "after an older state");
    // The parameter the older state does name still loads.
    EXPECT_FLOAT_EQ (getPlain (restored, "halvexTopShapeAmount"), 0.4f);

    const auto olderPreset = presetFile.getSiblingFile ("OlderModulation.hvxpreset");
    // The older preset is the same XML text written as a preset file beside the saved one.
    ASSERT_TRUE (olderPreset.replaceWithText (older));
    ASSERT_TRUE (loading.presetManager.loadPreset (olderPreset));
    expectModulation (loading, false, "after an older preset");

    // Both files are removed so later runs start without them.
    presetFile.deleteFile();
    olderPreset.deleteFile();
}
