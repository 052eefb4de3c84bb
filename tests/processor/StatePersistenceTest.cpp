#include <gtest/gtest.h>

#include "TestHelpers.h"

using namespace halvex;

using namespace testing_helpers;

namespace
{
juce::MemoryBlock wrapXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    HalvexAudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

void setSomeValues (HalvexAudioProcessor& p)
{
    setPlain (p, "halvexTopShapeType", 3);
    setPlain (p, "halvexTopShapeAmount", 0.25f);
    setPlain (p, "halvexBottomOutputLevel", 1.75f);
    setPlain (p, "halvexSplitMode", 2);
    setPlain (p, "halvexLinkBands", 1);
    setPlain (p, "halvexExciterType", 0);
    setPlain (p, "halvexAirBandFreq", 12345);
    setPlain (p, "halvexAirBandGain", -3.3f);
}
} // namespace

TEST (StatePersistence, FreshStateRestoresAllDefaultsIntoAnotherInstance)
{
    HalvexAudioProcessor fresh;
    const auto defaults = allPlainValues (fresh);
    const auto block = stateOf (fresh);

    HalvexAudioProcessor other;
    setSomeValues (other);
    ASSERT_NE (allPlainValues (other), defaults);

    other.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (allPlainValues (other), defaults);
    EXPECT_EQ (getPlain (other, "halvexExciterType"), 1.0f);
}

TEST (StatePersistence, ChangedValuesRoundTripAndTheBlockIsStable)
{
    HalvexAudioProcessor source;
    setSomeValues (source);
    source.flushPendingReset(); // the split mode's reset, as the message thread makes it
    const auto block = stateOf (source);

    HalvexAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (allPlainValues (restored), allPlainValues (source));
    EXPECT_EQ (stateOf (restored), block);
}

TEST (StatePersistence, BlockIsTheWrappedParameterTree)
{
    HalvexAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto xml = HalvexAudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // The tree's 30 parameters and the 24 of the modulation, then the processor's own 13 (the
    // bypass, the two oversampling choices, the listening aids, 1x, the filter and the
    // anti-aliasing), and the editor's own element.
    EXPECT_EQ (xml->getNumChildElements(), 68);
    for (auto* id : { "halvexBypass",
                      "halvexOversampling",
                      "halvexRenderOversampling",
                      "halvexInputGain",
                      "halvexTopSolo",
                      "halvexDelta",
                      "halvexOversamplingOff",
                      "halvexOversamplingFilter",
                      "halvexAntiAliasing",
                      "halvexMod4Depth" })
        EXPECT_NE (xml->getChildByAttribute ("id", id), nullptr) << id;
    EXPECT_NE (xml->getChildByAttribute ("id", "halvexBypass"), nullptr);
    EXPECT_NE (xml->getChildByName ("EDITOR"), nullptr);

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeName (1), "value");
    }
}

namespace
{
// The framework's binary form around raw text bytes, as a damaged or hostile host hands it back.
juce::MemoryBlock rawBlock (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.flush();
    return block;
}
} // namespace

// Blocks that cannot be read, or that are refused before parsing, leave every setting as it was.
TEST (StatePersistence, RefusedBlocksChangeNothing)
{
    HalvexAudioProcessor reference;
    const auto valid = stateOf (reference);

    juce::MemoryBlock badMagic (valid);
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;

    juce::MemoryBlock badXml (valid);
    static_cast<char*> (badXml.getData())[9] = '!';

    const auto terminated = [] (const juce::String& text) { return text.toStdString() + '\0'; };

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "bad magic", badMagic },
        { "bad xml", badXml },
        { "other root", wrapXml (R"(<OTHER><PARAM id="halvexTopShapeAmount" value="0.9"/></OTHER>)") },
        // Deep enough to exhaust a host thread's stack in a recursive parser.
        { "deeply nested",
          rawBlock (terminated ("<PARAMETERS>" + juce::String::repeatedString ("<PARAM>", 100000) + "</PARAMETERS>")) },
        { "huge",
          rawBlock (
              terminated ("<PARAMETERS>"
                          + juce::String::repeatedString ("<PARAM id=\"halvexTopShapeAmount\" value=\"0.9\"/>", 120000)
                          + "</PARAMETERS>")) },
        // A lead byte that promises three more bytes, right at the end of the text.
        { "not UTF-8", rawBlock ("<PARAMETERS><PARAM id=\"halvexTopShapeAmount\" value=\"0.9\"/></PARAMETERS>\xF0") },
    };

    for (const auto& [name, block] : cases)
    {
        HalvexAudioProcessor processor;
        setSomeValues (processor);
        const auto before = stateOf (processor);

        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (stateOf (processor), before) << name;
    }
}

// Readable trees with odd or hostile content: each setting ends as the case says, starting from
// the values given (the others at their defaults).
TEST (StatePersistence, OddAndHostileTreesRestoreWhatTheyCan)
{
    using Values = std::vector<std::pair<const char*, float>>;

    struct Case
    {
        const char* name;
        const char* xml;
        Values before, after;
    };

    const Values shape01 { { "halvexTopShapeAmount", 0.1f } };
    auto shapeEnds = [] (float v) { return Values { { "halvexTopShapeAmount", v } }; };

    const std::vector<Case> cases {
        { "a lower-case root",
          R"(<parameters><PARAM id="halvexTopShapeAmount" value="0.9"/></parameters>)",
          shape01,
          shapeEnds (0.9f) },
        { "a missing PARAM keeps its value, an unknown ID is harmless, the range clamps",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.3"/><PARAM id="halvexNoSuchThing" value="7"/>
             <PARAM id="halvexTopOutputLevel" value="9"/></PARAMETERS>)",
          { { "halvexBottomShapeAmount", 0.6f } },
          { { "halvexTopShapeAmount", 0.3f }, { "halvexBottomShapeAmount", 0.6f }, { "halvexTopOutputLevel", 2.0f } } },
        { "non-finite values keep the current setting",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="nan"/><PARAM id="halvexTopDryWet" value="inf"/>
             <PARAM id="halvexTopWarpAmount" value="0.5"/></PARAMETERS>)",
          { { "halvexTopShapeAmount", 0.3f }, { "halvexTopDryWet", 0.4f } },
          { { "halvexTopShapeAmount", 0.3f }, { "halvexTopDryWet", 0.4f }, { "halvexTopWarpAmount", 0.5f } } },
        { "a PARAM without a value resets to its default",
          R"(<PARAMETERS><PARAM id="halvexTopOutputLevel"/></PARAMETERS>)",
          { { "halvexTopOutputLevel", 1.8f } },
          { { "halvexTopOutputLevel", 1.0f } } },
        { "duplicate ids: the last wins",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.2"/><PARAM id="halvexTopShapeAmount" value="0.6"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.6f) },
        { "far out of range",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="1e30"/></PARAMETERS>)",
          shape01,
          shapeEnds (1.0f) },
        { "negative infinity",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="-inf"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.1f) },
        { "text value",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="loud"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.0f) },
        { "nested junk",
          R"(<PARAMETERS><JUNK><PARAM id="halvexTopShapeAmount" value="0.9"/></JUNK></PARAMETERS>)",
          shape01,
          shapeEnds (0.1f) },
        { "absurd exponent",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="1e99999999999999"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.1f) },
        { "number with trailing text",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value=" +0.25dB"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.25f) },
        { "another element after the PARAM",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.5"/><X id="halvexTopShapeAmount" value="0.9"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.5f) },
        { "another element before the PARAM",
          R"(<PARAMETERS><X id="halvexTopShapeAmount" value="0.9"/><PARAM id="halvexTopShapeAmount" value="0.5"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.5f) },
        { "another element alone",
          R"(<PARAMETERS><X id="halvexTopShapeAmount" value="0.9"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.1f) },
        { "another element smuggling NaN",
          R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.5"/><X id="halvexTopShapeAmount" value="nan"/></PARAMETERS>)",
          shape01,
          shapeEnds (0.5f) },
    };

    for (const auto& c : cases)
    {
        HalvexAudioProcessor processor;
        for (const auto& [id, value] : c.before)
            setPlain (processor, id, value);

        const auto block = wrapXml (c.xml);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        for (const auto& [id, value] : c.after)
            EXPECT_NEAR (getPlain (processor, id), value, 1e-6f) << c.name << ": " << id;
    }
}

TEST (StatePersistence, DamagedBlocksNeverCrashAndLeaveTheStateWholeOrUntouched)
{
    HalvexAudioProcessor source;
    juce::Random random (77);
    for (auto* p : stateParameters (source))
        p->setValueNotifyingHost (random.nextFloat());
    const auto valid = stateOf (source);

    HalvexAudioProcessor target;
    for (int i = 0; i < 20000; ++i)
    {
        juce::MemoryBlock damaged (valid);
        auto* bytes = static_cast<juce::uint8*> (damaged.getData());

        switch (i % 5)
        {
            case 0:
                damaged.setSize ((size_t) random.nextInt ((int) valid.getSize()));
                break;
            case 1:
                bytes[random.nextInt ((int) damaged.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));
                break;
            case 2:
                bytes[8 + random.nextInt ((int) damaged.getSize() - 8)] = (juce::uint8) random.nextInt (128);
                break;
            case 3:
                bytes[4 + random.nextInt (4)] = (juce::uint8) random.nextInt (256);
                break; // the length field
            default:
                damaged.append (valid.getData(), valid.getSize());
                break;
        }

        target.setStateInformation (damaged.getData(), (int) damaged.getSize());

        for (auto* p : stateParameters (target))
        {
            const auto v = p->getValue();
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << p->getName (100) << " after case " << i;
        }
    }

    target.setStateInformation (valid.getData(), (int) valid.getSize());
    EXPECT_EQ (allPlainValues (target), allPlainValues (source));
}

// The editor's scale and A/B slots travel with the host state, are taken out before the
// parameters are restored, and never reach a preset; an older state without them restores the
// slots' defaults and keeps the scale.
TEST (StatePersistence, EditorScaleAndCompareSlotsRoundTripOutsideTheParameters)
{
    HalvexAudioProcessor source;
    source.editorSession.setScale (1.5f);
    setPlain (source, "halvexTopShapeAmount", 0.2f);
    source.editorSession.switchSlot(); // B, so far the same settings
    setPlain (source, "halvexTopShapeAmount", 0.7f);
    const auto block = stateOf (source);

    HalvexAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (restored.editorSession.getScale(), 1.5f);
    EXPECT_EQ (restored.editorSession.getActiveSlot(), 1);
    EXPECT_EQ (allPlainValues (restored), allPlainValues (source)) << "the element is no parameter";
    EXPECT_EQ (stateOf (restored), block);

    restored.editorSession.switchSlot();
    EXPECT_EQ (restored.editorSession.getActiveSlot(), 0);
    EXPECT_FLOAT_EQ (getPlain (restored, "halvexTopShapeAmount"), 0.2f) << "slot A came back with the state";

    // A state from before the editor's element: defaults, the scale left alone.
    const auto older = wrapXml ("<PARAMETERS><PARAM id=\"halvexTopShapeAmount\" value=\"0.4\"/></PARAMETERS>");
    restored.editorSession.setScale (2.0f);
    restored.setStateInformation (older.getData(), (int) older.getSize());
    EXPECT_EQ (restored.editorSession.getActiveSlot(), 0);
    EXPECT_FLOAT_EQ (restored.editorSession.getScale(), 2.0f);
    EXPECT_FLOAT_EQ (getPlain (restored, "halvexTopShapeAmount"), 0.4f);

    // A damaged scale is held to the limits; the preset saved afterwards carries no editor element.
    const auto damaged = wrapXml ("<PARAMETERS><EDITOR scale=\"40\"><COMPARE active=\"B\"/></EDITOR></PARAMETERS>");
    restored.setStateInformation (damaged.getData(), (int) damaged.getSize());
    EXPECT_FLOAT_EQ (restored.editorSession.getScale(), 3.0f);
    EXPECT_EQ (restored.editorSession.getActiveSlot(), 1);

    ASSERT_TRUE (restored.presetManager.savePreset ("NoEditorInside"));
    const auto presetFile = restored.presetManager.getPresetFile ("NoEditorInside");
    EXPECT_FALSE (presetFile.loadFileAsString().contains ("EDITOR"));
    EXPECT_FALSE (presetFile.loadFileAsString().contains ("COMPARE"));
    presetFile.deleteFile();
}

// The saved state names its format on the root; a state without the name is the format before
// it (version 1) and loads exactly as it always did.
TEST (StatePersistence, TheStateCarriesItsFormatVersionAndNothingElseChanges)
{
    HalvexAudioProcessor source;
    setSomeValues (source);
    source.flushPendingReset();
    const auto block = stateOf (source);

    const auto xml = HalvexAudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getAttributeName (0), "formatVersion");
    EXPECT_EQ (xml->getStringAttribute ("formatVersion"), juce::String (halvex::stateVersion::current));

    // The same state as a build before the version wrote it: it restores the same values, and
    // is saved again as the versioned block, byte for byte.
    xml->removeAttribute ("formatVersion");
    juce::MemoryBlock unversioned;
    HalvexAudioProcessor::copyXmlToBinary (*xml, unversioned);
    ASSERT_NE (unversioned, block);

    HalvexAudioProcessor restored;
    restored.setStateInformation (unversioned.getData(), (int) unversioned.getSize());
    EXPECT_EQ (allPlainValues (restored), allPlainValues (source));
    EXPECT_EQ (restored.getRestoredStateFormat().version, 1);
    EXPECT_EQ (stateOf (restored), block);
}

TEST (StatePersistence, FormatVersionsAreReadAndANewerStateIsNoticedButLoaded)
{
    struct Case
    {
        const char* name;
        const char* attribute; // the root's attributes as written
        int expectedVersion;
        bool expectNote;
    };

    const std::vector<Case> cases {
        { "no attribute", "", 1, false },
        { "version 1", R"(formatVersion="1")", 1, false },
        { "this build's version", R"(formatVersion="2")", halvex::stateVersion::current, false },
        { "a newer version", R"(formatVersion="3")", 3, true },
        { "far newer than an int holds",
          R"(formatVersion="99999999999999999999")",
          std::numeric_limits<int>::max(),
          true },
        { "letters", R"(formatVersion="abc")", 0, true },
        { "an exponent", R"(formatVersion="1e99")", 0, true },
        { "nan", R"(formatVersion="nan")", 0, true },
        { "a number with trailing text", R"(formatVersion="2abc")", 0, true },
        { "a fraction", R"(formatVersion="2.5")", 0, true },
        { "a sign", R"(formatVersion="+2")", 0, true },
        { "negative", R"(formatVersion="-3")", 0, true },
        { "zero", R"(formatVersion="0")", 0, true },
        { "empty", R"(formatVersion="")", 0, true },
        { "blank around the number", R"(formatVersion=" 2 ")", 0, true },
        { "beside other attributes", R"(name="x" formatVersion="7" other="y")", 7, true },
    };

    for (const auto& c : cases)
    {
        HalvexAudioProcessor processor;
        const auto block = wrapXml (juce::String ("<PARAMETERS ") + c.attribute + R"(>
            <PARAM id="halvexTopShapeAmount" value="0.35"/>
            <PARAM id="halvexOversampling" value="2"/>
        </PARAMETERS>)");

        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_NEAR (getPlain (processor, "halvexTopShapeAmount"), 0.35f, 1e-6f) << c.name;
        EXPECT_EQ (getPlain (processor, "halvexOversampling"), 2.0f) << c.name;

        const auto format = processor.getRestoredStateFormat();
        EXPECT_EQ (format.version, c.expectedVersion) << c.name;
        EXPECT_EQ (format.isNewer(), c.expectedVersion > halvex::stateVersion::current) << c.name;
        EXPECT_EQ (halvex::describeUnknownFormat (format).isNotEmpty(), c.expectNote) << c.name;

        // Whatever it was read as, it is saved again as this build's format.
        const auto saved = stateOf (processor);
        const auto xml = HalvexAudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr) << c.name;
        EXPECT_EQ (xml->getStringAttribute ("formatVersion"), juce::String (halvex::stateVersion::current)) << c.name;
    }
}

// A later Halvex may add parameters, attributes and elements: this build takes the parameters it
// knows, leaves the others unset, and no longer reports the newer state once its own is restored.
TEST (StatePersistence, ANewerStateLoadsTheParametersThisBuildKnows)
{
    HalvexAudioProcessor processor;
    setPlain (processor, "halvexBottomShapeAmount", 0.6f);

    const auto newer = wrapXml (R"(<PARAMETERS formatVersion="5" colour="teal">
        <PARAM id="halvexTopShapeAmount" value="0.3"/>
        <PARAM id="halvexFutureDrive" value="0.8"/>
        <PARAM id="halvexTopWarpAmount" value="0.45" curve="s"/>
        <MODULATION source="lfo1" target="halvexTopShapeAmount" depth="1"/>
        <PARAM id="halvexBypass" value="1"/>
    </PARAMETERS>)");

    processor.setStateInformation (newer.getData(), (int) newer.getSize());

    EXPECT_TRUE (processor.getRestoredStateFormat().isNewer());
    EXPECT_NEAR (getPlain (processor, "halvexTopShapeAmount"), 0.3f, 1e-6f);
    EXPECT_NEAR (getPlain (processor, "halvexTopWarpAmount"), 0.45f, 1e-6f);
    EXPECT_NEAR (getPlain (processor, "halvexBottomShapeAmount"), 0.6f, 1e-6f) << "not in the state: kept";
    EXPECT_EQ (getPlain (processor, "halvexBypass"), 1.0f);

    // The live state holds no version of its own, so undo steps and A/B slots taken from it are
    // not mistaken for the newer format.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("formatVersion"));

    const auto own = stateOf (processor);
    processor.setStateInformation (own.getData(), (int) own.getSize());
    EXPECT_FALSE (processor.getRestoredStateFormat().isNewer());
    EXPECT_EQ (processor.getRestoredStateFormat().version, halvex::stateVersion::current);
}

// The gain staging is part of the sound: presets, A/B slots and the host state carry it, and a
// state or preset made before it existed plays at its defaults. The listening aids belong to the
// session: the host state keeps them, presets and A/B slots never touch them.
TEST (StatePersistence, GainStagingTravelsWithTheSoundAndListeningAidsStayWithTheProject)
{
    const std::pair<const char*, float> sound[] = {
        { "halvexInputGain", 6.0f },   { "halvexOutputTrim", -3.5f },    { "halvexGainLink", 1.0f },
        { "halvexTopAutoGain", 1.0f }, { "halvexBottomAutoGain", 1.0f },
    };
    const char* const listening[] = { "halvexTopSolo",    "halvexTopMute",      "halvexTopBypass", "halvexBottomSolo",
                                      "halvexBottomMute", "halvexBottomBypass", "halvexDelta" };

    auto expectSound = [&] (HalvexAudioProcessor& p, bool set, const char* where)
    {
        for (const auto& [id, value] : sound)
            EXPECT_FLOAT_EQ (getPlain (p, id), set ? value : 0.0f) << id << " " << where;
    };
    auto expectListening = [&] (HalvexAudioProcessor& p, bool set, const char* where)
    {
        for (auto* id : listening)
            EXPECT_EQ (getPlain (p, id), set ? 1.0f : 0.0f) << id << " " << where;
    };

    HalvexAudioProcessor source;
    for (const auto& [id, value] : sound)
        setPlain (source, id, value);
    for (auto* id : listening)
        setPlain (source, id, 1.0f);

    HalvexAudioProcessor restored;
    const auto block = stateOf (source);
    restored.setStateInformation (block.getData(), (int) block.getSize());
    expectSound (restored, true, "after a host restore");
    expectListening (restored, true, "after a host restore");

    // The preset carries the sound only; loading it leaves the listening aids as they are.
    ASSERT_TRUE (source.presetManager.savePreset ("GainStaging"));
    const auto presetFile = source.presetManager.getPresetFile ("GainStaging");
    const auto presetText = presetFile.loadFileAsString();
    for (const auto& [id, value] : sound)
        EXPECT_TRUE (presetText.contains (id)) << id;
    for (auto* id : listening)
        EXPECT_FALSE (presetText.contains (id)) << id;

    HalvexAudioProcessor loading;
    setPlain (loading, "halvexTopSolo", 1.0f);
    ASSERT_TRUE (loading.presetManager.loadPreset (presetFile));
    expectSound (loading, true, "after a preset load");
    EXPECT_EQ (getPlain (loading, "halvexTopSolo"), 1.0f);
    EXPECT_EQ (getPlain (loading, "halvexDelta"), 0.0f);

    // A/B: the slots hold the sound, the listening aids stay through a switch.
    loading.editorSession.switchSlot(); // B starts as a copy of A
    setPlain (loading, "halvexInputGain", -9.0f);
    loading.editorSession.switchSlot();
    EXPECT_FLOAT_EQ (getPlain (loading, "halvexInputGain"), 6.0f);
    EXPECT_EQ (getPlain (loading, "halvexTopSolo"), 1.0f);

    // Older states and presets mention none of them: the sound they were made with had none.
    const auto older = wrapXml ("<PARAMETERS><PARAM id=\"halvexTopShapeAmount\" value=\"0.4\"/></PARAMETERS>");
    restored.setStateInformation (older.getData(), (int) older.getSize());
    expectSound (restored, false, "after an older state");
    expectListening (restored, false, "after an older state");
    EXPECT_FLOAT_EQ (getPlain (restored, "halvexTopShapeAmount"), 0.4f);

    const auto olderPreset = presetFile.getSiblingFile ("Older.hvxpreset");
    ASSERT_TRUE (
        olderPreset.replaceWithText ("<PARAMETERS><PARAM id=\"halvexTopShapeAmount\" value=\"0.3\"/></PARAMETERS>"));
    ASSERT_TRUE (loading.presetManager.loadPreset (olderPreset));
    expectSound (loading, false, "after an older preset");
    EXPECT_EQ (getPlain (loading, "halvexTopSolo"), 1.0f);

    presetFile.deleteFile();
    olderPreset.deleteFile();
}
