/*
 * Drives the preset manager of a new processor against an emptied preset folder to check how the
 * factory presets land on disk. Each test deletes the whole preset folder before and after it
 * runs, so no test sees another's files. The fixture refuses to run unless the helper reports a
 * test home. The tests expect construction to write nothing and rescanPresets to write one file
 * per entry of getFactoryPresets into a Factory subfolder. A user's file of the same name is left
 * untouched, and restoreFactoryPresets rewrites only missing files and returns how many, or -1
 * when the folder cannot be made.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "presets/FactoryPresets.h"

using namespace halvex;

using namespace testing_helpers;

// The factory library on disk: written on first run, never over a user's file, and deleted
// presets stay deleted until the user asks for them back.

namespace
{
// The tests compare this path with getFactoryDirectory, so it has to match the subfolder the
// manager itself chooses.
juce::File factoryFolder() { return presetFolder().getChildFile ("Factory"); }

// Appends the extension to the name as it stands; that is only sound because the first test checks
// each name is already a safe file name.
juce::File factoryFile (const juce::String& name) { return factoryFolder().getChildFile (name + ".hvxpreset"); }

// A minimal preset that sets one parameter; tests compare files with it character for character to
// show that a user's or an edited file was not rewritten.
const juce::String userText =
    R"(<?xml version="1.0" encoding="UTF-8"?><PARAMETERS><PARAM id="halvexTopShapeAmount" value="0.123"/></PARAMETERS>)";

class FactoryLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here skips the test body, and it comes before the recursive deletion
        // below, so a wrong home is never wiped.
        ASSERT_TRUE (runsInTestHome()) << "the tests must not run against the real documents folder";
        presetFolder().deleteRecursively();
    }

    void TearDown() override { presetFolder().deleteRecursively(); }

    // Keeps the order of getFactoryPresets. Tests index into it up to names[3], so it needs at
    // least four entries, which the first test's minimum of 24 covers.
    static juce::StringArray factoryNames()
    {
        juce::StringArray names;
        for (const auto& preset : halvex::getFactoryPresets())
            names.add (preset.name);
        return names;
    }
};
} // namespace

TEST_F (FactoryLibraryTest, NamesAreUniqueLegalFileNamesWithACategory)
{
    const auto names = factoryNames();
    EXPECT_GE (names.size(), 24);

    for (const auto& name : names)
    {
        EXPECT_EQ (PresetManager::makeSafePresetName (name), name) << "not usable as a file name: " << name;
        EXPECT_TRUE (name.contains (" - ")) << "no category prefix: " << name;
        EXPECT_LE (name.length(), 22) << "too long for the preset box: " << name;

        // Counts case-insensitive matches over the whole list, the name itself included. Exactly
        // one means no other entry differs only by case, which would collide as files on a
        // case-insensitive file system.
        int sameName = 0;
        for (const auto& other : names)
            sameName += other.equalsIgnoreCase (name) ? 1 : 0;
        EXPECT_EQ (sameName, 1) << name;

        // Looking up the upper-cased name checks that the lookup ignores case and hands back the
        // entry with its own spelling.
        ASSERT_NE (halvex::findFactoryPreset (name.toUpperCase()), nullptr) << name;
        EXPECT_EQ (halvex::findFactoryPreset (name.toUpperCase())->name, name);
    }

    // A partial name and an empty string must match nothing, so the lookup is by whole name.
    EXPECT_EQ (halvex::findFactoryPreset ("Bus"), nullptr);
    EXPECT_EQ (halvex::findFactoryPreset (""), nullptr);
}

TEST_F (FactoryLibraryTest, FirstRunWritesEveryPresetThatThenLoadsAndRoundTrips)
{
    ASSERT_FALSE (presetFolder().exists());

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    EXPECT_FALSE (presetFolder().exists()) << "nothing is written before the presets are listed";

    presets.rescanPresets();
    EXPECT_EQ (presets.getFactoryDirectory(), factoryFolder());
    EXPECT_EQ (factoryFolder().findChildFiles (juce::File::findFiles, false, "*.hvxpreset").size(),
               factoryNames().size());

    auto sorted = factoryNames();
    sorted.sort (true);
    // The listing is expected in sorted order, hence the sorted copy of the factory names.
    EXPECT_EQ (testing_helpers::presetNames (presets), sorted) << "the folder holds nothing else yet";
    EXPECT_TRUE (presets.getCurrentPresetName().isEmpty()) << "installing loads nothing";

    for (const auto& preset : halvex::getFactoryPresets())
    {
        const auto file = factoryFile (preset.name);
        ASSERT_TRUE (file.existsAsFile()) << preset.name;
        EXPECT_TRUE (presets.isFactoryPreset (file));
        EXPECT_TRUE (file.loadFileAsString().contains (R"(<PARAMETERS formatVersion=")"
                                                       + juce::String (halvex::stateVersion::current) + "\">"))
            << preset.name;

        // Each file sets every parameter, so nothing of the previous sound survives a load.
        for (auto* parameter : stateParameters (processor))
            parameter->setValueNotifyingHost (0.77f);
        ASSERT_TRUE (presets.loadPreset (file)) << preset.name;
        EXPECT_EQ (presets.getCurrentPresetName(), preset.name);

        EXPECT_EQ (getPlain (processor, "halvexSplitMode"), (float) preset.splitMode) << preset.name;
        EXPECT_NEAR (getPlain (processor, "halvexCrossover"), preset.polyControl, 1e-6f) << preset.name;
        EXPECT_EQ (getPlain (processor, "halvexTopWarpType"), (float) preset.top.warpType) << preset.name;
        EXPECT_NEAR (getPlain (processor, "halvexBottomSatAmount"), preset.bottom.saturationAmount, 1e-6f)
            << preset.name;
        EXPECT_NEAR (getPlain (processor, "halvexTopOutputLevel"), preset.top.outputLevel, 1e-6f) << preset.name;
        // Every preset is expected to load with the bands unlinked.
        EXPECT_EQ (getPlain (processor, "halvexLinkBands"), 0.0f) << preset.name;
        // The value is expected at 8000 for every preset, so a parameter the preset entry does not
        // choose must still be written with its default rather than keep the 0.77 set above.
        EXPECT_NEAR (getPlain (processor, "halvexAirBandFreq"), 8000.0f, 1e-3f) << "a default: " << preset.name;

        // Saved as a user preset and loaded into another instance, it is the same sound.
        const auto loaded = allPlainValues (processor);
        // Each round saves under the same user name, overwriting the previous round's copy.
        ASSERT_TRUE (presets.savePreset ("copy"));
        // A second processor with its own untouched state shows that the saved copy alone carries
        // the sound.
        HalvexAudioProcessor other;
        ASSERT_TRUE (other.presetManager.loadPreset (presets.getPresetFile ("copy")));
        EXPECT_EQ (allPlainValues (other), loaded) << preset.name;
    }
}

TEST_F (FactoryLibraryTest, AUserFileOfTheSameNameIsLeftAlone)
{
    const auto name = factoryNames()[0];
    const auto userFile = presetFolder().getChildFile (name + ".hvxpreset");
    presetFolder().createDirectory();
    // The user file sits at the top of the preset folder, beside the Factory subfolder, under the
    // first factory preset's name.
    ASSERT_TRUE (userFile.replaceWithText (userText));

    HalvexAudioProcessor processor;
    processor.presetManager.rescanPresets();
    EXPECT_EQ (userFile.loadFileAsString(), userText);
    EXPECT_TRUE (factoryFile (name).existsAsFile());

    // Both are listed: the user's among the user presets, the factory one after them.
    const auto files = processor.presetManager.getPresetFiles();
    EXPECT_EQ (files.getFirst(), userFile);
    EXPECT_TRUE (files.contains (factoryFile (name)));
}

TEST_F (FactoryLibraryTest, ADeletedPresetStaysDeletedUntilRestoredAndAnEditedOneIsKept)
{
    const auto names = factoryNames();
    {
        // This instance only installs the library, and its scope ends before the files are
        // tampered with.
        HalvexAudioProcessor firstRun;
        firstRun.presetManager.rescanPresets();
    }

    ASSERT_TRUE (factoryFile (names[1]).deleteFile());
    ASSERT_TRUE (factoryFile (names[2]).deleteFile());
    // Overwriting one factory file with userText stands for a user's edit of a factory preset.
    ASSERT_TRUE (factoryFile (names[3]).replaceWithText (userText));

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    presets.rescanPresets();
    EXPECT_FALSE (factoryFile (names[1]).exists()) << "a later run brought a deleted preset back";
    EXPECT_FALSE (testing_helpers::presetNames (presets).contains (names[1]));
    // Two deleted files leave two fewer entries, so this rescan does not install the library
    // again.
    EXPECT_EQ (presets.getPresetFiles().size(), names.size() - 2);

    // The count covers the two missing files only; the edited file exists and is not rewritten.
    EXPECT_EQ (presets.restoreFactoryPresets(), 2);
    EXPECT_TRUE (factoryFile (names[1]).existsAsFile());
    EXPECT_TRUE (factoryFile (names[2]).existsAsFile());
    EXPECT_EQ (factoryFile (names[3]).loadFileAsString(), userText) << "restoring replaced an edited preset";
    EXPECT_EQ (presets.getPresetFiles().size(), names.size());

    // With nothing missing, a second restore writes nothing and returns 0.
    EXPECT_EQ (presets.restoreFactoryPresets(), 0);
}

TEST_F (FactoryLibraryTest, AFileInTheWayOfTheFactoryFolderFailsTheRestoreAndNothingElse)
{
    presetFolder().createDirectory();
    // A plain file named Factory makes the factory folder impossible to create.
    ASSERT_TRUE (factoryFolder().replaceWithText ("not a folder"));

    HalvexAudioProcessor processor;
    auto& presets = processor.presetManager;
    // The value -1 reports failure, which is distinct from 0 files written.
    EXPECT_EQ (presets.restoreFactoryPresets(), -1);
    EXPECT_EQ (factoryFolder().loadFileAsString(), "not a folder");
    EXPECT_TRUE (presets.getPresetFiles().isEmpty());

    // User presets still save and list beside the failed factory folder.
    ASSERT_TRUE (presets.savePreset ("mine"));
    EXPECT_EQ (testing_helpers::presetNames (presets), juce::StringArray ({ "mine" }));
}
