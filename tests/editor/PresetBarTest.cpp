/*
 * Tests the preset bar through the PresetBarTest fixture: preset files are written into the preset
 * folder, a bar is built with makeBar, and its buttons, box and save and load entry points are
 * driven directly. Each test then checks the top band's shape amount, the current preset name, the
 * box's text and selected id, and the status message with its fade. The fade is advanced by
 * calling timerCallback by hand, tick by tick. deliverPendingMessages flushes anything the bar
 * posted, so a late load or a late status change would show up before the checks run.
 */
#include "PresetBarTestHelpers.h"
#include "presets/FactoryPresets.h"

using namespace halvex;

using namespace preset_bar_testing;

namespace
{
// A colour counts as turquoise when both green and blue exceed red by more than 60, so (20, 200,
// 200) passes while white and grey never do.
bool isTurquoise (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getBlue() > c.getRed() + 60; }

// Counts the turquoise pixels in a one-to-one snapshot of the bar; the fade test treats a count of
// zero as the status text no longer being drawn.
int turquoisePixels (PresetManagerComponent& bar)
{
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += isTurquoise (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}
} // namespace

// The five children sit in a 420 wide row: LOAD at x 6 and SAVE ending at 376 + 38 = 414 keep 6 px
// margins, and both are 33 high from y 7, while the arrows and box are 24 high from y 11.
TEST_F (PresetBarTest, LayoutIn420By46)
{
    auto& bar = makeBar();

    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> cases {
        { &box(), { 90, 11, 240, 24 } },          { &button ("<"), { 48, 11, 38, 24 } },
        { &button (">"), { 334, 11, 38, 24 } },   { &button ("LOAD"), { 6, 7, 38, 33 } },
        { &button ("SAVE"), { 376, 7, 38, 33 } },
    };

    // Counting the children as well catches any sixth component that the per-item bounds checks
    // would miss.
    EXPECT_EQ (bar.getNumChildComponents(), (int) cases.size());
    for (const auto& [component, expected] : cases)
    {
        EXPECT_EQ (component->getBounds(), expected) << component->getName();
        EXPECT_TRUE (component->isVisible()) << component->getName();
    }
}

// The files are written out of order, yet the box lists them by name ignoring case, and nothing is
// loaded until the first step, so the box starts empty.
TEST_F (PresetBarTest, NextAndPreviousStepThroughTheFolderWithoutAReload)
{
    writePreset ("beta", 0.2f);
    writePreset ("Alpha", 0.1f);
    writePreset ("gamma", 0.3f);
    auto& bar = makeBar();

    EXPECT_EQ (boxPresets(), juce::StringArray ({ "Alpha", "beta", "gamma" }));
    EXPECT_TRUE (box().getText().isEmpty());

    // One arrow click and what must follow it; itemId is the preset's 1-based place in the sorted
    // list.
    struct Case
    {
        const char* button;
        const char* name;
        int itemId;
        float shape;
        const char* status;
    };

    // Traced from nothing loaded: > gives Alpha (1), > gives beta (2), < goes back to Alpha, <
    // wraps past the start to gamma (3), and > wraps past the end to Alpha.
    const std::vector<Case> cases {
        { ">", "Alpha", 1, 0.1f, "NEXT PRESET" },     { ">", "beta", 2, 0.2f, "NEXT PRESET" },
        { "<", "Alpha", 1, 0.1f, "PREVIOUS PRESET" }, { "<", "gamma", 3, 0.3f, "PREVIOUS PRESET" },
        { ">", "Alpha", 1, 0.1f, "NEXT PRESET" },
    };

    for (const auto& c : cases)
    {
        click (c.button);

        EXPECT_EQ (presets().getCurrentPresetName(), c.name);
        EXPECT_NEAR (topShape(), c.shape, 1e-6f) << c.name;
        EXPECT_EQ (box().getText(), c.name);
        EXPECT_EQ (box().getSelectedId(), c.itemId) << c.name;
        EXPECT_EQ (bar.getStatusMessage(), c.status) << c.name;
        // Every step restarts the status at full opacity and starts it fading.
        EXPECT_EQ (bar.getMessageAlpha(), 1.0f);
        EXPECT_TRUE (bar.isFading());

        // The user turns a knob right after the step: nothing posted by the refresh may load
        // the preset again over it, nor replace the status text.
        setTopShape (0.9f);
        // Flushing after the knob turn is what exposes a posted reload or a posted status change;
        // without it the checks below would pass even if one were queued.
        deliverPendingMessages();
        EXPECT_NEAR (topShape(), 0.9f, 1e-6f) << c.name;
        EXPECT_EQ (bar.getStatusMessage(), c.status) << c.name;
    }
}

// With no presets, both arrows only report NO PRESETS: the box stays empty with no items and the
// shape keeps 0.4.
TEST_F (PresetBarTest, EmptyFolderSaysSoAndChangesNothing)
{
    auto& bar = makeBar();
    setTopShape (0.4f);

    for (const auto* text : { ">", "<" })
    {
        click (text);
        deliverPendingMessages();

        EXPECT_EQ (bar.getStatusMessage(), "NO PRESETS") << text;
        EXPECT_TRUE (bar.isFading());
        EXPECT_TRUE (box().getText().isEmpty());
        EXPECT_TRUE (boxPresets().isEmpty());
        EXPECT_NEAR (topShape(), 0.4f, 1e-6f);
    }
}

TEST_F (PresetBarTest, AStepWithNothingLoadableReportsTheFailureAndKeepsTheSound)
{
    writePreset ("a", 0.1f);
    // A cut-off XML text, so b cannot load from the start.
    presetFolder().getChildFile ("b.hvxpreset").replaceWithText ("<PARAMETERS><PARAM id=");
    auto& bar = makeBar();

    click (">");
    ASSERT_EQ (presets().getCurrentPresetName(), "a");
    // a is overwritten too, so no file in the folder can load any more and the next step has
    // nowhere to land.
    presetFolder().getChildFile ("a.hvxpreset").replaceWithText ("broken");
    setTopShape (0.5f);

    click (">");
    deliverPendingMessages();

    // The failure is reported while the sound and the box keep a, item 1.
    EXPECT_EQ (bar.getStatusMessage(), "LOAD FAILED!");
    EXPECT_NEAR (topShape(), 0.5f, 1e-6f);
    EXPECT_EQ (box().getText(), "a");
    EXPECT_EQ (box().getSelectedId(), 1);
}

// An arrow steps from whatever is chosen in the box, not from the last arrow step; the cases wrap
// at both ends, Pad > Bass and Bass < Pad.
TEST_F (PresetBarTest, ArrowsStepFromThePresetChosenInTheBox)
{
    writePreset ("Bass", 0.1f);
    writePreset ("Keys", 0.2f);
    writePreset ("Pad", 0.3f);
    auto& bar = makeBar();

    const struct
    {
        const char* chosen;
        const char* button;
        const char* expected;
    } cases[] = {
        { "Keys", ">", "Pad" },
        { "Keys", "<", "Bass" },
        { "Pad", ">", "Bass" },
        { "Bass", "<", "Pad" },
    };

    for (const auto& c : cases)
    {
        // Item ids are the list index plus one; the synchronous notification makes the load happen
        // before the assertion on the next line.
        box().setSelectedId (boxPresets().indexOf (c.chosen) + 1, juce::sendNotificationSync);
        ASSERT_EQ (presets().getCurrentPresetName(), c.chosen);

        click (c.button);
        EXPECT_EQ (presets().getCurrentPresetName(), c.expected) << c.chosen << " " << c.button;
        EXPECT_EQ (box().getText(), c.expected);
        deliverPendingMessages();
        EXPECT_EQ (bar.getStatusMessage(), juce::String (c.button) == ">" ? "NEXT PRESET" : "PREVIOUS PRESET");
    }
}

// The bar is opened with only a and c; stepping on from a must rescan the folder, find the newly
// written b before c, and give it item 2.
TEST_F (PresetBarTest, APresetSavedByAnotherInstanceIsFoundByTheNextStep)
{
    writePreset ("a", 0.1f);
    writePreset ("c", 0.3f);
    makeBar();
    click (">");

    // Another instance of the plug-in saves while this bar is open.
    writePreset ("b", 0.2f);
    click (">");

    EXPECT_EQ (presets().getCurrentPresetName(), "b");
    EXPECT_NEAR (topShape(), 0.2f, 1e-6f);
    EXPECT_EQ (boxPresets(), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (box().getSelectedId(), 2);
}

TEST_F (PresetBarTest, AHostRestoreClearsTheShownName)
{
    writePreset ("a", 0.1f);
    writePreset ("b", 0.2f);
    makeBar();
    click (">");
    click (">");
    ASSERT_EQ (box().getText(), "b");

    // A separate processor with the shape set to 0.8 supplies the state, as a host restoring a
    // project would.
    HalvexAudioProcessor project;
    testing_helpers::setPlain (project, "halvexTopShapeAmount", 0.8f);
    const auto state = testing_helpers::stateOf (project);
    processor->setStateInformation (state.getData(), (int) state.getSize());

    // What the editor does on its next tick when it finds the restore count moved.
    presetBar->refreshPresetBox();
    deliverPendingMessages();

    EXPECT_TRUE (box().getText().isEmpty());
    EXPECT_EQ (box().getSelectedId(), 0);
    // The list itself is untouched; only the shown name is cleared and the item id goes to 0.
    EXPECT_EQ (boxPresets(), juce::StringArray ({ "a", "b" }));
    EXPECT_NEAR (topShape(), 0.8f, 1e-6f) << "showing the change must not load a preset over the restored state";

    // The editor opened afterwards shows no name either.
    PresetManagerComponent reopened (presets());
    EXPECT_TRUE (child<juce::ComboBox> (reopened).getText().isEmpty());
}

// The restore item writes the factory set into the Factory subfolder without loading anything,
// lists the user's presets before the factory ones, and writes again only what is missing.
TEST_F (PresetBarTest, TheRestoreItemWritesBackOnlyTheMissingFactoryPresets)
{
    writePreset ("mine", 0.4f);
    const auto factory = presetFolder().getChildFile ("Factory");
    auto& bar = makeBar();
    click (">");
    ASSERT_EQ (boxPresets(), juce::StringArray ({ "mine" }));

    // Choosing the special item id synchronously is what triggers the restore.
    const auto restore = [this]
    { box().setSelectedId (PresetManagerComponent::restoreFactoryItemId, juce::sendNotificationSync); };

    restore();
    deliverPendingMessages();
    EXPECT_EQ (bar.getStatusMessage(), "FACTORY RESTORED!");
    EXPECT_EQ (factory.findChildFiles (juce::File::findFiles, false, "*.hvxpreset").size(),
               (int) halvex::getFactoryPresets().size());
    EXPECT_EQ (boxPresets().size(), 1 + (int) halvex::getFactoryPresets().size());
    EXPECT_EQ (boxPresets()[0], "mine") << "the user's presets come first";
    EXPECT_EQ (box().getText(), "mine") << "restoring loads nothing";
    EXPECT_EQ (box().getSelectedId(), 1);
    EXPECT_NEAR (topShape(), 0.4f, 1e-6f);

    juce::StringArray headings;
    // Walks every menu item, the nested ones included, collecting only section headers.
    for (juce::PopupMenu::MenuItemIterator it (*box().getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader)
            headings.add (it.getItem().text);
    EXPECT_EQ (headings, juce::StringArray ({ "USER", "FACTORY" }));

    const auto first = factory.getChildFile (halvex::getFactoryPresets().front().name + ".hvxpreset");
    ASSERT_TRUE (first.replaceWithText (presetText (0.9f)));
    restore();
    // The first factory file was changed but still exists, so nothing is missing and its edited
    // text stays as it is.
    EXPECT_EQ (bar.getStatusMessage(), "NOTHING MISSING");
    EXPECT_EQ (first.loadFileAsString(), presetText (0.9f)) << "an edited factory preset is the user's now";

    ASSERT_TRUE (factory.deleteRecursively());
    // A plain file now stands where the Factory folder must go, so the restore cannot write and
    // the list drops back to the user's one preset.
    ASSERT_TRUE (factory.replaceWithText ("in the way"));
    restore();
    EXPECT_EQ (bar.getStatusMessage(), "RESTORE FAILED!");
    EXPECT_EQ (boxPresets(), juce::StringArray ({ "mine" }));
}

// Picking an item loads it synchronously; picking a file deleted since the list was built fails
// without touching the loaded preset.
TEST_F (PresetBarTest, PickingANameInTheBoxLoadsItOrSaysItFailed)
{
    writePreset ("a", 0.1f);
    writePreset ("b", 0.2f);
    auto& bar = makeBar();

    box().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_NEAR (topShape(), 0.2f, 1e-6f);
    EXPECT_EQ (presets().getCurrentPresetName(), "b");
    EXPECT_EQ (bar.getStatusMessage(), "PRESET LOADED!");

    bar.timerCallback();
    presetFolder().getChildFile ("a.hvxpreset").deleteFile();
    box().setSelectedId (1, juce::sendNotificationSync);
    deliverPendingMessages();

    EXPECT_EQ (bar.getStatusMessage(), "LOAD FAILED!");
    EXPECT_NEAR (topShape(), 0.2f, 1e-6f);
    EXPECT_EQ (presets().getCurrentPresetName(), "b");
    // After the failure the list is rebuilt from the folder, so b moves up to item 1.
    EXPECT_EQ (box().getText(), "b") << "the box shows what is loaded, not the name that failed";
    EXPECT_EQ (boxPresets(), juce::StringArray ({ "b" })) << "and the folder as it is now";
    EXPECT_EQ (box().getSelectedId(), 1);
}

TEST_F (PresetBarTest, StatusFadesOverFiftyTicksAndRestartsOnANewMessage)
{
    writePreset ("a", 0.1f);
    auto& bar = makeBar();
    click (">");

    // The status text is the bar's only turquoise drawing, so zero turquoise pixels means it can
    // no longer be seen.
    const auto hidden = [&bar] { return turquoisePixels (bar) == 0; };
    EXPECT_FALSE (hidden()) << "the status text must be seen, not lie under the preset box";

    // Alpha stays above zero for the first 50 ticks after the message.
    for (int tick = 1; tick <= 50; ++tick)
    {
        bar.timerCallback();
        ASSERT_GT (bar.getMessageAlpha(), 0.0f) << tick;
        ASSERT_TRUE (bar.isFading()) << tick;
    }

    // The 51st tick brings alpha to 0 and stops the fade.
    bar.timerCallback();
    EXPECT_EQ (bar.getMessageAlpha(), 0.0f);
    EXPECT_FALSE (bar.isFading());
    EXPECT_TRUE (hidden());

    // Restart part-way through a fade: full opacity with the new text, and a full fade again.
    click (">");
    for (int tick = 0; tick < 30; ++tick)
        bar.timerCallback();
    // A new message 30 ticks into a fade resets alpha to 1, and the fade again lasts 50 ticks plus
    // the one that ends it.
    bar.showStatusMessage ("PRESET SAVED!");
    EXPECT_EQ (bar.getStatusMessage(), "PRESET SAVED!");
    EXPECT_EQ (bar.getMessageAlpha(), 1.0f);
    EXPECT_FALSE (hidden());

    for (int tick = 0; tick < 50; ++tick)
        bar.timerCallback();
    EXPECT_TRUE (bar.isFading());
    bar.timerCallback();
    EXPECT_FALSE (bar.isFading());
}

// A file chosen from outside the folder shares its name with a folder preset, so it is shown as
// free text (item 0) and must never be taken for the folder's Shared, which holds 0.1 instead of
// 0.7.
TEST_F (PresetBarTest, PresetFromElsewhereIsFreeTextAndNeverSwappedForTheFolderFile)
{
    writePreset ("Shared", 0.1f);
    const auto outside = outsideFolder.getChildFile ("Shared.hvxpreset");
    outside.replaceWithText (presetText (0.7f));
    auto& bar = makeBar();

    bar.loadChosenFile (outside);
    EXPECT_NEAR (topShape(), 0.7f, 1e-6f);
    EXPECT_EQ (bar.getStatusMessage(), "PRESET LOADED!");
    EXPECT_EQ (box().getText(), "Shared");
    EXPECT_EQ (box().getSelectedId(), 0) << "shown as free text, not as the folder's item";

    deliverPendingMessages();
    // A refresh followed by flushing is where a swap for the folder file would happen if the name
    // were looked up in the folder.
    bar.refreshPresetBox();
    deliverPendingMessages();
    EXPECT_NEAR (topShape(), 0.7f, 1e-6f) << "the folder's \"Shared\" was loaded over the chosen file";
    EXPECT_EQ (box().getSelectedId(), 0);

    // The editor opened again shows it the same way.
    PresetManagerComponent reopened (presets());
    EXPECT_EQ (child<juce::ComboBox> (reopened).getText(), "Shared");
    EXPECT_EQ (child<juce::ComboBox> (reopened).getSelectedId(), 0);

    // Picking the folder's item on purpose does load the folder file.
    box().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_NEAR (topShape(), 0.1f, 1e-6f);
    EXPECT_EQ (presets().getCurrentPresetFile(), presetFolder().getChildFile ("Shared.hvxpreset"));
}

// Typed names are trimmed; blank names do nothing and show no message; only the last part of a
// path is kept, so ../escape lands in the folder; a name that trims to nothing under the slashes
// fails.
TEST_F (PresetBarTest, SaveActionTrimsIgnoresBlanksAndStaysInTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* savedAs; // empty: no file
        const char* status; // empty: no message
    };

    const std::vector<Case> cases {
        { "  Warm Lead \t", "Warm Lead", "PRESET SAVED!" },
        { "   ", "", "" },
        { "", "", "" },
        { "../escape", "escape", "PRESET SAVED!" },
        { "///", "", "SAVE FAILED!" },
    };

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto& c : cases)
    {
        // Each case starts from a folder holding only an empty Factory subfolder and a new bar.
        presetFolder().deleteRecursively();
        presetFolder().getChildFile ("Factory").createDirectory();
        auto& bar = makeBar();
        setTopShape (0.6f);

        bar.saveTypedName (c.typed);
        deliverPendingMessages();

        // Every .hvxpreset under the home directory is gathered recursively, so a file written
        // anywhere there, not only in the preset folder, counts against the case.
        const auto written = home.findChildFiles (juce::File::findFiles, true, "*.hvxpreset");
        if (juce::String (c.savedAs).isEmpty())
        {
            EXPECT_TRUE (written.isEmpty()) << c.typed;
            EXPECT_TRUE (box().getText().isEmpty()) << c.typed;
        }
        else
        {
            ASSERT_EQ (written.size(), 1) << c.typed;
            EXPECT_EQ (written[0], presetFolder().getChildFile (juce::String (c.savedAs) + ".hvxpreset")) << c.typed;
            EXPECT_EQ (box().getText(), c.savedAs);
            EXPECT_EQ (box().getSelectedId(), 1) << c.typed;
        }

        EXPECT_EQ (bar.getStatusMessage(), c.status) << c.typed;
        EXPECT_EQ (bar.isFading(), juce::String (c.status).isNotEmpty()) << c.typed;
        EXPECT_NEAR (topShape(), 0.6f, 1e-6f) << "saving must not load anything: " << c.typed;
    }
}

TEST_F (PresetBarTest, AFailedWriteIsReportedAndChangesNothing)
{
    auto& bar = makeBar();
    bar.saveTypedName ("Kept");
    ASSERT_EQ (bar.getStatusMessage(), "PRESET SAVED!");

    // A folder with something in it where the file should go: no write can replace it, as root neither.
    const auto blocked = presetFolder().getChildFile ("Blocked.hvxpreset");
    ASSERT_TRUE (blocked.createDirectory());
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("x"));

    bar.saveTypedName ("Blocked");
    deliverPendingMessages();

    EXPECT_EQ (bar.getStatusMessage(), "SAVE FAILED!");
    EXPECT_TRUE (blocked.isDirectory());
    // The failed save leaves Kept as the current preset and the box's text.
    EXPECT_EQ (presets().getCurrentPresetName(), "Kept");
    EXPECT_EQ (box().getText(), "Kept");
}

// Only an existing readable file loads; a directory, a missing file or a cancelled chooser (an
// empty juce::File) is silently ignored, and an unparsable file reports LOAD FAILED.
TEST_F (PresetBarTest, ChooserCompletionLoadsOnlyAnExistingFile)
{
    outsideFolder.getChildFile ("Good.hvxpreset").replaceWithText (presetText (0.7f));
    outsideFolder.getChildFile ("Broken.hvxpreset").replaceWithText ("<PARAMETERS><PARAM id=");
    outsideFolder.getChildFile ("Folder.hvxpreset").createDirectory();

    struct Case
    {
        juce::File chosen;
        float shape;
        const char* name;
        const char* status; // empty: no message
    };

    const std::vector<Case> cases {
        { outsideFolder.getChildFile ("Good.hvxpreset"), 0.7f, "Good", "PRESET LOADED!" },
        { outsideFolder.getChildFile ("Folder.hvxpreset"), 0.4f, "", "" },
        { outsideFolder.getChildFile ("Missing.hvxpreset"), 0.4f, "", "" },
        { outsideFolder.getChildFile ("Broken.hvxpreset"), 0.4f, "", "LOAD FAILED!" },
        { juce::File(), 0.4f, "", "" }, // cancelled
    };

    for (const auto& c : cases)
    {
        // A new bar and a reset shape for each case keep one case's load from leaking into the
        // next.
        auto& bar = makeBar();
        setTopShape (0.4f);

        bar.loadChosenFile (c.chosen);
        deliverPendingMessages();

        const auto what = c.chosen.getFileName();
        EXPECT_NEAR (topShape(), c.shape, 1e-6f) << what;
        EXPECT_EQ (presets().getCurrentPresetName(), c.name) << what;
        EXPECT_EQ (box().getText(), c.name) << what;
        EXPECT_EQ (bar.getStatusMessage(), c.status) << what;
        EXPECT_EQ (bar.isFading(), juce::String (c.status).isNotEmpty()) << what;
    }
}
