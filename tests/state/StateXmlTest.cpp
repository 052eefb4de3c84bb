/*
 * Tests the guards on state XML. findUnsafeMarkup scans raw bytes for nesting past the limit,
 * parseStateXml refuses bad input with a reason, and readStateFile reads only regular files up to
 * the size limit. The processor's host-state, preset and settings paths must leave the state
 * unchanged when given such input. hiddenNesting builds texts that hide deep nesting inside text,
 * quotes, comments, CDATA, processing instructions, entities and broken tags; each text is checked
 * directly and through setStateInformation, loadPreset and loadNextPreset. StateFileTest makes a
 * temporary folder for each test, used for links, FIFOs and an oversized file.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "state/StateXml.h"

#include <sys/stat.h>

using namespace halvex;

using namespace testing_helpers;

namespace
{
// Default repeat count for the hostile markup below.
constexpr int manyTimes = 100000;

juce::String repeated (const juce::String& text, int times = manyTimes)
{
    return juce::String::repeatedString (text, times);
}

struct HostileText
{
    const char* where;
    std::string text; // bytes, not always valid UTF-8
};

// Markup that nests far deeper than a thread's stack allows a recursive parser to go, hidden
// where a scan that only looks for '<' and "/>" would miss it or count it away.
std::vector<HostileText> hiddenNesting()
{
    const std::vector<std::pair<const char*, juce::String>> texts {
        { "plain elements", "<PARAMETERS>" + repeated ("<PARAM>") },
        { "self-closing marks in text", "<PARAMETERS>" + repeated ("<a>/>") },
        { "self-closing marks in attribute values", "<PARAMETERS>" + repeated ("<a b=\"/>\">") },
        { "self-closing marks in single-quoted values", "<PARAMETERS>" + repeated ("<a b='/>'>") },
        { "self-closing marks in comments", "<PARAMETERS>" + repeated ("<a><!-- /> -->") },
        { "self-closing marks in CDATA", "<PARAMETERS>" + repeated ("<a><![CDATA[/>]]>") },
        { "self-closing marks in processing instructions", "<PARAMETERS>" + repeated ("<a><?pi /> ?>") },
        { "elements inside an unknown entity's name", "<PARAMETERS>&" + repeated ("<a>") + ";</PARAMETERS>" },
        { "an entity declared to hold elements",
          "<!DOCTYPE PARAMETERS [<!ENTITY e \"" + repeated ("<a>", 1000) + "\">]><PARAMETERS>" + repeated ("&e;", 1000)
              + "</PARAMETERS>" },
        { "elements after a tag the parser abandons",
          "<PARAMETERS><a b=c x=\"" + repeated ("<a>") + "\"></PARAMETERS>" },
        { "elements after an overlong character reference",
          "<PARAMETERS><a b=\"&#1234567890123\" c=\" " + repeated ("<a>") + "\"></PARAMETERS>" },
        { "elements after a tag with an unquoted value", "<PARAMETERS><a b=/>" + repeated ("<a>") },
    };

    // Converted to std::string so that the raw-byte case below, which is not a valid juce::String,
    // can share the same list.
    std::vector<HostileText> hostile;
    for (const auto& [where, text] : texts)
        hostile.push_back ({ where, text.toStdString() });

    // Found by the fuzz target: the parser reads the overlong "\xC0\xA6" as '&', and the entity
    // that starts there runs on over markup.
    hostile.push_back ({ "elements in an entity begun by an overlong '&'",
                         "<PARAMETERS>\xC0\xA6" + repeated ("<a>").toStdString() + ";</PARAMETERS>" });
    return hostile;
}

void expectRefused (const std::string& bytes, const char* where)
{
    // Both guards must refuse on their own: the scanner with a non-empty reason, and the parser
    // with null plus a reason.
    EXPECT_TRUE (halvex::findUnsafeMarkup (bytes.data(), bytes.size()).isNotEmpty()) << where;

    juce::String why;
    EXPECT_EQ (halvex::parseStateXml (bytes.data(), bytes.size(), &why), nullptr) << where;
    EXPECT_TRUE (why.isNotEmpty()) << where;
}

juce::MemoryBlock asStateBlock (const std::string& text)
{
    // The framing copyXmlToBinary writes, around any bytes.
    juce::MemoryBlock block;
    // false replaces the block's content rather than appending to it.
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the terminating zero written after the text.
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    // Flushes everything into block before it is returned.
    out.flush();
    return block;
}

class StateFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (runsInTestHome()) << "the tests must not run against the real documents folder";
        // getNonexistentChildFile picks a new name when one is taken, so a folder left by an
        // earlier run does not collide.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("state-files", "");
        ASSERT_TRUE (folder.createDirectory());
    }

    // Removes the link, the FIFOs and the files the tests create.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

TEST (StateXml, NestingHiddenAnywhereIsRefusedBeforeParsing)
{
    for (const auto& hostile : hiddenNesting())
        expectRefused (hostile.text, hostile.where);
}

TEST (StateXml, NestingIsCountedUpToTheLimitExactly)
{
    // Wraps one PARAM in depth <a> elements; at maximumNesting the scanner must report nothing and
    // the parser must succeed, and one more level must be refused.
    const auto nested = [] (int depth)
    { return repeated ("<a>", depth) + "<PARAM id=\"x\" value=\"1\"/>" + repeated ("</a>", depth); };

    const auto allowed = nested (halvex::stateXmlLimits::maximumNesting).toStdString();
    EXPECT_EQ (halvex::findUnsafeMarkup (allowed.data(), allowed.size()), juce::String());
    EXPECT_NE (halvex::parseStateXml (allowed.data(), allowed.size()), nullptr);

    expectRefused (nested (halvex::stateXmlLimits::maximumNesting + 1).toStdString(), "one level too deep");
}

TEST (StateXml, WhatTheFormatHoldsStillParses)
{
    HalvexAudioProcessor processor;
    // The plug-in's own saved state comes first, so the scanner must never refuse what the
    // processor writes.
    const auto saved = processor.apvts.copyState().createXml()->toString();

    const std::vector<std::pair<const char*, juce::String>> cases {
        { "a state as the plug-in writes it", saved },
        { "entities and character references in values",
          R"(<PARAMETERS name="Rock &amp; Roll &lt;&gt;&quot;&apos; &#65;&#x42;"><PARAM id="a" value="1"/></PARAMETERS>)" },
        { "single quotes, spaces around '=' and line breaks",
          "<PARAMETERS>\r\n  <PARAM id = 'a'\n\tvalue='1' />\n</PARAMETERS>" },
        { "comments, processing instructions and CDATA",
          "<?xml version=\"1.0\"?>\n<?pi x?><!-- saved by hand --><PARAMETERS><!-- <a> --><![CDATA[<a><a>]]><PARAM id=\"a\" value=\"1\"/></PARAMETERS>" },
        { "text after the document's element", "<PARAMETERS/>garbage <a b=c & >" },
        { "letters from beyond ASCII",
          juce::String (juce::CharPointer_UTF8 (
              "<PARAMETERS name=\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8\">\xe2\x82\xac</PARAMETERS>")) },
    };

    for (const auto& [name, text] : cases)
    {
        const auto bytes = text.toStdString();
        // An empty reason from the scanner means the text passes.
        EXPECT_EQ (halvex::findUnsafeMarkup (bytes.data(), bytes.size()), juce::String()) << name;
        const auto xml = halvex::parseStateXml (bytes.data(), bytes.size());
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_TRUE (xml->hasTagName ("PARAMETERS")) << name;
    }
}

TEST (StateXml, MalformedMarkupIsRefusedWithAReason)
{
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "empty", "" },
        { "an unterminated comment", "<PARAMETERS><!-- " },
        { "an unterminated attribute value", "<PARAMETERS a=\"1>" },
        { "an attribute without a value", "<PARAMETERS a>" },
        { "a tag without a name", "< PARAMETERS>" },
        { "an unknown entity", "<PARAMETERS>&nbsp;</PARAMETERS>" },
        { "a reference to no character", "<PARAMETERS a=\"&#xD800;\"/>" },
        { "a closing tag with extra text", "<PARAMETERS></PARAMETERS x>" },
        // Found by the fuzz target: the parser never returns from this one.
        { "a processing instruction followed by text inside an element", "<PARAMETERS><?pi?>text</PARAMETERS>" },
        { "not XML", "PARAMETERS" },
    };

    for (const auto& [name, text] : cases)
    {
        const auto bytes = text.toStdString();
        juce::String why;
        // Either guard may refuse these; only null and a non-empty reason are required.
        EXPECT_EQ (halvex::parseStateXml (bytes.data(), bytes.size(), &why), nullptr) << name;
        EXPECT_TRUE (why.isNotEmpty()) << name;
    }
}

TEST (StateXml, HostStatesPresetsAndStepsRefuseHiddenNestingAndChangeNothing)
{
    ASSERT_TRUE (runsInTestHome());
    // Leaves a preset folder holding only an empty Factory folder, so the hostile file is the only
    // preset present.
    presetFolder().deleteRecursively();
    presetFolder().getChildFile ("Factory").createDirectory();

    HalvexAudioProcessor processor;
    setPlain (processor, "halvexTopShapeAmount", 0.3f);
    const auto before = stateOf (processor);

    for (const auto& hostile : hiddenNesting())
    {
        // Framed like a saved state, so the hostile text arrives where setStateInformation expects
        // XML.
        const auto block = asStateBlock (hostile.text);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        // Comparing whole state blocks catches any parameter that the refused state might have
        // touched.
        EXPECT_EQ (stateOf (processor), before) << "host state: " << hostile.where;

        const auto file = presetFolder().getChildFile ("hostile.hvxpreset");
        ASSERT_TRUE (file.replaceWithData (hostile.text.data(), hostile.text.size()));

        juce::String why;
        // Loading the file directly must fail with a reason.
        EXPECT_FALSE (processor.presetManager.loadPreset (file, &why)) << hostile.where;
        EXPECT_TRUE (why.isNotEmpty()) << hostile.where;

        // The "<" and ">" arrows step onto the file and pass over it.
        processor.presetManager.rescanPresets();
        EXPECT_FALSE (processor.presetManager.loadNextPreset()) << hostile.where;
        EXPECT_EQ (stateOf (processor), before) << "preset: " << hostile.where;
    }

    // Removes the hostile preset so later tests find none.
    presetFolder().deleteRecursively();
}

TEST_F (StateFileTest, OnlyRegularFilesAreReadAndOnlyUpToTheLimit)
{
    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText (R"(<PARAMETERS><PARAM id="a" value="1"/></PARAMETERS>)"));

    const auto link = folder.getChildFile ("link.xml");
    // true overwrites any existing link at that path.
    ASSERT_TRUE (good.createSymbolicLink (link, true));

    const auto fifo = folder.getChildFile ("fifo.xml");
    // Mode 0600 gives owner read and write only; nothing ever opens the write end.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto large = folder.getChildFile ("large.xml");
    {
        // Valid XML one byte over the limit.
        const juce::String head = "<PARAMETERS>", tail = "</PARAMETERS>";
        // Sized so the file is exactly maximumBytes + 1 bytes; with a limit of 100, for example,
        // 100 + 1 − 12 − 13 = 76 spaces.
        const auto padding = (int) halvex::stateXmlLimits::maximumBytes + 1 - head.length() - tail.length();
        ASSERT_TRUE (large.replaceWithText (head + juce::String::repeatedString (" ", padding) + tail));
        // Confirms that the written text added no byte that would move the size off the limit.
        ASSERT_EQ (large.getSize(), (juce::int64) halvex::stateXmlLimits::maximumBytes + 1);
    }

    EXPECT_NE (halvex::readStateFile (good), nullptr);
    EXPECT_NE (halvex::readStateFile (link), nullptr) << "a link to a regular file is that file";

    const std::vector<std::pair<const char*, juce::File>> refused {
        { "a device that never ends", juce::File ("/dev/zero") },
        { "a FIFO nobody writes to", fifo },
        { "a folder", folder },
        { "a missing file", folder.getChildFile ("missing.xml") },
        { "a file over the limit", large },
    };

    for (const auto& [name, file] : refused)
    {
        juce::String why;
        EXPECT_EQ (halvex::readStateFile (file, &why), nullptr) << name;
        EXPECT_TRUE (why.isNotEmpty()) << name;
    }
}

// The same kinds of file go through the preset manager: the load fails and no parameter changes.
TEST_F (StateFileTest, PresetsThatAreDevicesOrFifosLoadNothing)
{
    HalvexAudioProcessor processor;
    setPlain (processor, "halvexTopShapeAmount", 0.3f);
    const auto before = stateOf (processor);

    const auto fifo = folder.getChildFile ("fifo.hvxpreset");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { juce::File ("/dev/zero"), fifo })
    {
        EXPECT_FALSE (processor.presetManager.loadPreset (file)) << file.getFullPathName();
        EXPECT_EQ (stateOf (processor), before) << file.getFullPathName();
    }
}

TEST (EditorSettingsFile, ADamagedSettingsFileIsIgnoredAndReplacedOnTheNextSave)
{
    ASSERT_TRUE (runsInTestHome());
    const auto settings = halvex::EditorSession::settingsFile();
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());

    const std::vector<std::pair<const char*, juce::String>> damaged {
        { "hidden nesting", "<HALVEX_SETTINGS editorScale=\"2\">" + repeated ("<a>/>") },
        { "cut short", "<HALVEX_SETTINGS editorScale=\"2" },
        { "another root", "<OTHER editorScale=\"2\"/>" },
    };

    for (const auto& [name, text] : damaged)
    {
        ASSERT_TRUE (settings.replaceWithText (text));

        HalvexAudioProcessor processor;
        // A damaged file leaves the scale at 1.0, the value a processor has when no setting is
        // read.
        EXPECT_EQ (processor.editorSession.getScale(), 1.0f) << name;

        processor.editorSession.setScale (1.5f);
        // Saving rewrites the damaged file; the next instance reading 1.5 shows that the new file
        // replaced it.
        ASSERT_TRUE (processor.editorSession.rememberScaleForNewInstances()) << name;

        HalvexAudioProcessor next;
        EXPECT_EQ (next.editorSession.getScale(), 1.5f) << name;
    }

    // Removes the settings file so later tests start without one.
    settings.deleteFile();
}
