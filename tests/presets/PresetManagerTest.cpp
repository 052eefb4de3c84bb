/*
 * Checks the preset manager's handling of the user folder: listing, stepping, saving, loading,
 * cleaning typed names and reading other format versions. The fixture wipes the preset folder
 * before and after each test and leaves an empty Factory subfolder. writePreset drops minimal
 * one-parameter files into the folder, so each test controls exactly what is listed. Most checks
 * read halvexTopShapeAmount back to tell which file was loaded. The tests expect loadPreset,
 * savePreset and the step methods to set the current preset name and file together, and any other
 * state restore to clear them.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"

using namespace halvex;

using namespace testing_helpers;

namespace
{
// Each test starts with an empty preset folder and an empty factory folder, as for a user who
// deleted every factory preset, so the lists hold only what the test writes. (The factory library
// itself is FactoryLibraryTest's.)
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fatal assertion stops SetUp before the recursive deletion, so a wrong home is never
        // wiped.
        ASSERT_TRUE (runsInTestHome()) << "the tests must not run against the real documents folder";
        presetFolder().deleteRecursively();
        // Made right after the wipe, so this empty subfolder is the only thing in the preset
        // folder when a test begins.
        presetFolder().getChildFile ("Factory").createDirectory();
    }

    void TearDown() override { presetFolder().deleteRecursively(); }

    // Overwrites any file of the same name. The file carries no formatVersion, which a later test
    // shows loads without a note.
    static void writePreset (const juce::String& name, float topShapeAmount)
    {
        presetFolder().createDirectory();
        presetFolder()
            .getChildFile (name + ".hvxpreset")
            .replaceWithText (
                R"(<?xml version="1.0" encoding="UTF-8"?><PARAMETERS><PARAM id="halvexTopShapeAmount" value=")"
                + juce::String (topShapeAmount) + R"("/></PARAMETERS>)");
    }

    // Presets written here differ only in this value, so reading it back in plain units identifies
    // which file loaded.
    static float topShape (HalvexAudioProcessor& p) { return getPlain (p, "halvexTopShapeAmount"); }
};
} // namespace

// A host scanning its plug-ins makes instances that never show presets: they leave the
// documents folder alone. The folder appears when the presets are first listed.
TEST_F (PresetManagerTest, TheFolderAppearsWhenPresetsAreFirstListedAndNothingLoads)
{
    // SetUp created the folder; removing it again lets the test see whether constructing an
    // instance recreates it.
    presetFolder().deleteRecursively();

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    EXPECT_FALSE (presetFolder().exists()) << "constructing an instance touches no folder";

    presets.rescanPresets();
    EXPECT_TRUE (presetFolder().isDirectory());
    EXPECT_EQ (presets.getPresetDirectory(), presetFolder());
    EXPECT_TRUE (presets.getCurrentPresetName().isEmpty());
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
    // getPresetFile only builds a path inside the folder; X need not exist.
    EXPECT_EQ (presets.getPresetFile ("X"), presetFolder().getChildFile ("X.hvxpreset"));
}

TEST_F (PresetManagerTest, ListIsSortedIgnoringCaseAndSkipsOtherFiles)
{
    writePreset ("beta", 0.2f);
    writePreset ("Alpha", 0.1f);
    writePreset ("gamma", 0.3f);
    // A non-preset file and a directory carrying the preset extension must both stay out of the
    // list.
    presetFolder().getChildFile ("notes.txt").replaceWithText ("x");
    presetFolder().getChildFile ("sub.hvxpreset").createDirectory();

    HalvexAudioProcessor processor;
    processor.presetManager.rescanPresets();
    EXPECT_EQ (testing_helpers::presetNames (processor.presetManager),
               juce::StringArray ({ "Alpha", "beta", "gamma" }));
}

TEST_F (PresetManagerTest, NextAndPreviousWrapAroundStartingAtEitherEnd)
{
    writePreset ("beta", 0.2f);
    writePreset ("Alpha", 0.1f);
    writePreset ("gamma", 0.3f);

    struct Case
    {
        std::vector<bool> steps; // true = next, false = previous
        float expectedShape;
        const char* expectedName;
    };

    // Each case runs on a new processor with nothing loaded and no explicit rescan. With Alpha
    // 0.1, beta 0.2 and gamma 0.3, four nexts go Alpha, beta, gamma, Alpha.
    const std::vector<Case> cases {
        { { true }, 0.1f, "Alpha" },
        { { false }, 0.3f, "gamma" }, // nothing loaded yet: previous starts at the last
        { { true, true, true, true }, 0.1f, "Alpha" }, // wraps past the last entry
        { { true, false }, 0.3f, "gamma" }, // previous from the first goes to the last
    };

    for (const auto& c : cases)
    {
        // No rescanPresets call: the step methods are expected to list the folder themselves.
        HalvexAudioProcessor processor;
        for (auto next : c.steps)
            next ? processor.presetManager.loadNextPreset() : processor.presetManager.loadPreviousPreset();

        EXPECT_NEAR (topShape (processor), c.expectedShape, 1e-6f) << c.expectedName;
        EXPECT_EQ (processor.presetManager.getCurrentPresetName(), c.expectedName);
    }
}

TEST_F (PresetManagerTest, SinglePresetAndEmptyFolder)
{
    {
        HalvexAudioProcessor processor;
        processor.presetManager.loadNextPreset();
        processor.presetManager.loadPreviousPreset();
        // With no files the steps change nothing, so the parameter keeps its starting value of 0
        // and no name is set.
        EXPECT_EQ (topShape (processor), 0.0f);
        EXPECT_TRUE (processor.presetManager.getCurrentPresetName().isEmpty());
    }

    writePreset ("only", 0.5f);
    // With a single file, next and previous each land on it from a new instance.
    for (auto next : { true, false })
    {
        HalvexAudioProcessor processor;
        next ? processor.presetManager.loadNextPreset() : processor.presetManager.loadPreviousPreset();
        EXPECT_NEAR (topShape (processor), 0.5f, 1e-6f);
    }
}

TEST_F (PresetManagerTest, SaveOverwritesWithoutASecondEntryAndStepsOnFromTheSavedPreset)
{
    writePreset ("a", 0.1f);
    writePreset ("b", 0.2f);
    writePreset ("c", 0.3f);

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    presets.loadNextPreset();
    presets.loadNextPreset(); // "b"

    setPlain (processor, "halvexTopShapeAmount", 0.9f);
    // Another preset's file counts as a replacement. The current preset's own file does not, even
    // typed with spaces around it, so names are trimmed before the check.
    EXPECT_TRUE (presets.wouldReplaceAnotherFile ("a"));
    EXPECT_FALSE (presets.wouldReplaceAnotherFile (" b ")) << "the current preset's own file";
    EXPECT_FALSE (presets.wouldReplaceAnotherFile ("new"));
    // Saving over a's file replaces it in place: the list keeps three names and the saved name
    // becomes current.
    EXPECT_TRUE (presets.savePreset ("a"));
    EXPECT_EQ (testing_helpers::presetNames (presets), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (presets.getCurrentPresetName(), "a");
    EXPECT_FALSE (presets.wouldReplaceAnotherFile ("a")) << "just saved, so now the current preset";

    // The leading digit sorts before the letters, so 0first becomes the first entry and the list
    // grows to four.
    EXPECT_TRUE (presets.savePreset ("0first"));
    EXPECT_EQ (testing_helpers::presetNames (presets).size(), 4);

    presets.loadNextPreset(); // the one after the saved "0first"
    EXPECT_EQ (presets.getCurrentPresetName(), "a");
    // Next from 0first reaches a, and 0.9 rather than the original 0.1 shows a's file holds the
    // state saved over it.
    EXPECT_NEAR (topShape (processor), 0.9f, 1e-6f);
}

TEST_F (PresetManagerTest, FileOutsideTheFolderLoadsWithoutTouchingListOrIndex)
{
    writePreset ("inside", 0.1f);
    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    presets.rescanPresets();

    // A temporary file outside the preset folder, written without an XML declaration, which
    // loading must not require.
    const auto outside = juce::File::createTempFile (".hvxpreset");
    outside.replaceWithText (R"(<PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.7"/></PARAMETERS>)");

    EXPECT_TRUE (presets.loadPreset (outside));
    EXPECT_NEAR (topShape (processor), 0.7f, 1e-6f);
    // The current name comes from the file name without extension, wherever the file lies.
    EXPECT_EQ (presets.getCurrentPresetName(), outside.getFileNameWithoutExtension());
    EXPECT_EQ (testing_helpers::presetNames (presets), juce::StringArray ({ "inside" }));

    // The outside file is not in the list, and next lands on the one listed preset.
    presets.loadNextPreset();
    EXPECT_EQ (presets.getCurrentPresetName(), "inside");
    outside.deleteFile();
}

TEST_F (PresetManagerTest, UnusableFilesChangeNothing)
{
    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    setPlain (processor, "halvexTopShapeAmount", 0.4f);
    ASSERT_TRUE (presets.savePreset ("kept"));
    // A snapshot of the whole state, compared after each refused load.
    const auto before = stateOf (processor);

    const auto dir = presetFolder();
    dir.getChildFile ("broken.hvxpreset").replaceWithText ("<PARAMETERS><PARAM id=");
    dir.getChildFile ("other.hvxpreset")
        .replaceWithText (R"(<SOMETHING><PARAM id="halvexTopShapeAmount" value="0.9"/></SOMETHING>)");
    dir.getChildFile ("folder.hvxpreset").createDirectory();

    // Four ways a file can be unusable: absent, truncated XML, the wrong root element, and a
    // directory.
    const std::vector<juce::File> files {
        dir.getChildFile ("missing.hvxpreset"),
        dir.getChildFile ("broken.hvxpreset"),
        dir.getChildFile ("other.hvxpreset"),
        dir.getChildFile ("folder.hvxpreset"),
    };

    for (const auto& file : files)
    {
        EXPECT_FALSE (presets.loadPreset (file)) << file.getFileName();
        // A refused load must leave both the state and the current name as they were.
        EXPECT_EQ (stateOf (processor), before) << file.getFileName();
        EXPECT_EQ (presets.getCurrentPresetName(), "kept") << file.getFileName();
    }
}

TEST_F (PresetManagerTest, UnsafeNamesNeverLeaveTheFolder)
{
    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    // The recursive search at the end covers the whole home folder, so a preset written anywhere
    // outside the preset folder is found.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    struct Case
    {
        const char* typed;
        const char* storedAs; // empty: refused
    };

    // Names are trimmed, path separators and characters illegal in file names are dropped, and
    // leading dots go. Whatever is left empty is refused.
    const std::vector<Case> cases {
        { "  My Preset  ", "My Preset" },
        { "../../../escape", "escape" },
        { "..", "" },
        { ".", "" },
        { "   ", "" },
        { "", "" },
        { "a/b\\c", "abc" },
        { "what?<>:*|\"", "what" },
        { ".hidden", "hidden" },
        { "tab\there", "tabhere" },
    };

    for (const auto& c : cases)
    {
        const juce::String expected (c.storedAs);
        EXPECT_EQ (PresetManager::makeSafePresetName (c.typed), expected) << c.typed;
        // savePreset succeeds exactly when cleaning leaves a non-empty name.
        EXPECT_EQ (presets.savePreset (c.typed), expected.isNotEmpty()) << c.typed;

        if (expected.isNotEmpty())
        {
            EXPECT_TRUE (presets.getPresetFile (expected).existsAsFile()) << c.typed;
            EXPECT_EQ (presets.getCurrentPresetName(), expected);
        }
    }

    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*.hvxpreset"))
        EXPECT_EQ (file.getParentDirectory(), presetFolder()) << file.getFullPathName();
}

TEST_F (PresetManagerTest, FailedWriteIsReportedAndChangesNothing)
{
    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    ASSERT_TRUE (presets.savePreset ("kept"));

    // A folder in the way of the file makes the write fail even for root.
    const auto blocker = presets.getPresetFile ("blocked");
    ASSERT_TRUE (blocker.createDirectory());
    blocker.getChildFile ("inside.txt").replaceWithText ("keep me");

    // The failed save must leave the directory and its content in place and keep the earlier
    // preset current and alone in the list.
    EXPECT_FALSE (presets.savePreset ("blocked"));
    EXPECT_TRUE (blocker.isDirectory());
    EXPECT_EQ (blocker.getChildFile ("inside.txt").loadFileAsString(), "keep me");
    EXPECT_EQ (presets.getCurrentPresetName(), "kept");
    EXPECT_EQ (testing_helpers::presetNames (presets), juce::StringArray ({ "kept" }));
}

TEST_F (PresetManagerTest, EveryParameterRoundTripsThroughAFile)
{
    HalvexAudioProcessor source;
    // A fixed seed makes a failure reproduce with the same values.
    juce::Random random (42);
    for (auto* p : stateParameters (source))
        p->setValueNotifyingHost (random.nextFloat());
    ASSERT_TRUE (source.presetManager.savePreset ("everything"));

    const auto text = source.presetManager.getPresetFile ("everything").loadFileAsString();
    // The file must have an XML declaration, CRLF line endings and the current formatVersion on
    // the root element.
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_TRUE (text.contains ("<PARAMETERS formatVersion=\"" + juce::String (halvex::stateVersion::current) + "\">"))
        << text;

    HalvexAudioProcessor target;
    ASSERT_TRUE (target.presetManager.loadPreset (source.presetManager.getPresetFile ("everything")));
    // Every parameter, compared in plain units, must come back from the file unchanged.
    EXPECT_EQ (allPlainValues (target), allPlainValues (source));
    EXPECT_EQ (target.presetManager.getCurrentPresetName(), "everything");
}

TEST_F (PresetManagerTest, DamagedPresetFilesNeverCrashAndLeaveTheStateWholeOrUntouched)
{
    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    juce::Random random (31);
    for (auto* p : stateParameters (processor))
        p->setValueNotifyingHost (random.nextFloat());
    ASSERT_TRUE (presets.savePreset ("source"));
    const auto text = presets.getPresetFile ("source").loadFileAsString();
    const auto target = presetFolder().getChildFile ("damaged.hvxpreset");

    // 10000 rounds cycle through six kinds of damage by i % 6. They are a cut at a random point
    // and one character swapped for printable ASCII 32 to 126. Then values prefixed with nan or
    // -inf, alternating on i % 12, so rounds 2 and 14 get nan and 8 and 20 get -inf. Then a
    // misspelt root, renamed ids the processor does not know, and values prefixed with 1e3.
    for (int i = 0; i < 10000; ++i)
    {
        auto damaged = text;
        switch (i % 6)
        {
            case 0:
                damaged = damaged.substring (0, random.nextInt (damaged.length()));
                break;
            case 1:
            {
                const auto at = random.nextInt (damaged.length());
                damaged = damaged.replaceSection (
                    at, 1, juce::String::charToString ((juce::juce_wchar) (32 + random.nextInt (95))));
                break;
            }
            case 2:
                damaged = damaged.replace ("value=\"", i % 12 == 2 ? "value=\"nan" : "value=\"-inf");
                break;
            case 3:
                damaged = damaged.replace ("PARAMETERS", "PARAMETER");
                break;
            case 4:
                damaged = damaged.replace ("halvexTop", "halvexTOP");
                break;
            default:
                damaged = damaged.replace ("value=\"", "value=\"1e3");
                break;
        }

        target.replaceWithText (damaged);
        // The result is not checked; a load may fail or succeed, but every parameter must stay
        // finite and within 0 to 1 normalised.
        presets.loadPreset (target);

        for (auto* p : stateParameters (processor))
        {
            const auto v = p->getValue();
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << p->getName (100) << " after case " << i;
        }
    }

    // The clean file is loaded first, so the final refusal is seen against a good state.
    EXPECT_TRUE (presets.loadPreset (presets.getPresetFile ("source")));
    // 200000 repeats of the twelve-character opening tag, 2.4 million characters that never close.
    target.replaceWithText (juce::String::repeatedString ("<PARAMETERS>", 200000));
    EXPECT_FALSE (presets.loadPreset (target)) << "a huge unparsable file is refused";
}

TEST_F (PresetManagerTest, StepsStartFromTheLoadedPresetAndSeeFilesWrittenSince)
{
    writePreset ("Bass", 0.1f);
    writePreset ("Keys", 0.2f);
    writePreset ("Pad", 0.3f);

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;

    // A step starts from the loaded file's place in the list, not from where the last step ended.
    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("Keys")));
    EXPECT_TRUE (presets.loadNextPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "Pad");

    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("Keys")));
    EXPECT_TRUE (presets.loadPreviousPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "Bass");

    // Another instance saves "Drums", between "Bass" and "Keys", after this one scanned.
    writePreset ("Drums", 0.4f);
    // Drums was written after the last listing, yet next from Bass reaches it, so each step has to
    // list the folder afresh.
    EXPECT_TRUE (presets.loadNextPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "Drums");
    EXPECT_NEAR (topShape (processor), 0.4f, 1e-6f);
    EXPECT_EQ (testing_helpers::presetNames (presets), juce::StringArray ({ "Bass", "Drums", "Keys", "Pad" }));
}

TEST_F (PresetManagerTest, AStepPassesOverFilesThatDoNotLoad)
{
    writePreset ("a", 0.1f);
    // b does not parse, and the walk must pass over it in both directions.
    presetFolder().getChildFile ("b.hvxpreset").replaceWithText ("<PARAMETERS><PARAM id=");
    writePreset ("c", 0.3f);

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;

    ASSERT_TRUE (presets.loadNextPreset());
    ASSERT_EQ (presets.getCurrentPresetName(), "a");
    EXPECT_TRUE (presets.loadNextPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "c") << "a broken file must not stop the walk";
    EXPECT_TRUE (presets.loadPreviousPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "a");

    // Nothing that loads: the sound and the current preset stay.
    presetFolder().getChildFile ("a.hvxpreset").replaceWithText ("broken");
    presetFolder().getChildFile ("c.hvxpreset").replaceWithText ("broken");
    setPlain (processor, "halvexTopShapeAmount", 0.6f);
    // With no loadable file, both steps report false.
    EXPECT_FALSE (presets.loadNextPreset());
    EXPECT_FALSE (presets.loadPreviousPreset());
    EXPECT_NEAR (topShape (processor), 0.6f, 1e-6f);
    // The name stays a even though a's file is now broken.
    EXPECT_EQ (presets.getCurrentPresetName(), "a");
}

TEST_F (PresetManagerTest, AnyOtherRestoreForgetsTheCurrentPreset)
{
    writePreset ("a", 0.1f);
    writePreset ("b", 0.2f);

    HalvexAudioProcessor other;
    setPlain (other, "halvexTopShapeAmount", 0.8f);
    // A state block from a separate instance stands for the state a host restores.
    const auto hostState = stateOf (other);

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;

    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("b")));
    EXPECT_EQ (presets.getCurrentPresetName(), "b") << "its own load is the one restore that keeps it";

    processor.setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_NEAR (topShape (processor), 0.8f, 1e-6f);
    EXPECT_TRUE (presets.getCurrentPresetName().isEmpty());
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
    // With no current preset, every existing file counts as another's, and a name with no file
    // counts as nothing to replace.
    EXPECT_FALSE (presets.wouldReplaceAnotherFile ("x"));
    EXPECT_TRUE (presets.wouldReplaceAnotherFile ("b")) << "no longer the current preset's file";

    // A block that is no state changes nothing, and so forgets nothing.
    ASSERT_TRUE (presets.loadNextPreset());
    EXPECT_EQ (presets.getCurrentPresetName(), "a") << "with no current preset, next starts at the first";
    // sizeof includes the terminating zero, so five bytes are passed.
    const char junk[] = "junk";
    processor.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (presets.getCurrentPresetName(), "a");

    // An undo step or A/B switch brings other settings back: no longer the preset either.
    processor.editorSession.copyActiveToOther();
    processor.editorSession.switchSlot();
    EXPECT_TRUE (presets.getCurrentPresetName().isEmpty());
}

// A preset from a newer Halvex loads as far as this build understands it, and says so; presets
// from before the version, or of this build's version, load without a word.
TEST_F (PresetManagerTest, APresetOfAnotherFormatLoadsWhatItKnowsAndANewerOneGivesANote)
{
    struct Case
    {
        const char* name;
        const char* rootAttributes;
        bool expectNote;
    };

    // Format 2 is this build's. Versions above it, and values that do not read as a plain number,
    // are expected to give a note.
    const std::vector<Case> cases {
        { "no version", "", false },
        { "version 1", R"( formatVersion="1")", false },
        { "this build's version", R"( formatVersion="2")", false },
        { "a newer version", R"( formatVersion="3")", true },
        { "letters", R"( formatVersion="abc")", true },
        { "an exponent", R"( formatVersion="1e99")", true },
        { "nan", R"( formatVersion="nan")", true },
    };

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    const auto file = presetFolder().getChildFile ("versioned.hvxpreset");

    for (const auto& c : cases)
    {
        // Reset before each case, so the checks show the file's values arrived and that bottom
        // shape, absent from the file, stayed at 0.6.
        setPlain (processor, "halvexTopShapeAmount", 0.1f);
        setPlain (processor, "halvexBottomShapeAmount", 0.6f);

        // A newer format's parameter and element beside the ones this build knows.
        ASSERT_TRUE (file.replaceWithText (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?><PARAMETERS)")
                                           + c.rootAttributes + R"(>
            <PARAM id="halvexTopShapeAmount" value="0.7"/>
            <PARAM id="halvexFutureDrive" value="0.8"/>
            <MODULATION source="lfo1" target="halvexTopShapeAmount" depth="1"/>
            <PARAM id="halvexSplitMode" value="2"/>
        </PARAMETERS>)"));

        // note starts non-empty, so a load that left it alone would fail the check for cases that
        // expect no note; it has to be cleared.
        juce::String whyFailed, note = "left from before";
        EXPECT_TRUE (presets.loadPreset (file, &whyFailed, &note)) << c.name << ": " << whyFailed;
        EXPECT_EQ (note.isNotEmpty(), c.expectNote) << c.name << ": " << note;
        EXPECT_EQ (presets.getCurrentPresetName(), "versioned") << c.name;

        EXPECT_NEAR (topShape (processor), 0.7f, 1e-6f) << c.name;
        // Split mode comes after the unknown parameter and element and still loads, so unknown
        // entries are passed over rather than ending the read.
        EXPECT_EQ (getPlain (processor, "halvexSplitMode"), 2.0f) << c.name;
        EXPECT_NEAR (getPlain (processor, "halvexBottomShapeAmount"), 0.6f, 1e-6f)
            << c.name << ": not in the file, kept";
    }

    // The note names what happened in words a user can act on.
    ASSERT_TRUE (file.replaceWithText (
        R"(<PARAMETERS formatVersion="9"><PARAM id="halvexTopShapeAmount" value="0.2"/></PARAMETERS>)"));
    juce::String note;
    // whyFailed may be passed as null when only the note is wanted.
    ASSERT_TRUE (presets.loadPreset (file, nullptr, &note));
    EXPECT_TRUE (note.contains ("newer Halvex")) << note;

    // Saved again, it is this build's format.
    ASSERT_TRUE (presets.savePreset ("versioned"));
    // Saving rewrites the file at format 2, so loading it again gives no note.
    EXPECT_TRUE (file.loadFileAsString().contains (R"(formatVersion="2")"));
    ASSERT_TRUE (presets.loadPreset (file, nullptr, &note));
    EXPECT_TRUE (note.isEmpty()) << note;
}
