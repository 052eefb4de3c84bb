/*
 * Drives the preset bar's save prompt as a real desktop window and checks how it opens, fades in,
 * takes or drops a name, and asks before replacing another preset. Each test writes the presets it
 * needs, builds the bar with makeBar, opens the prompt through openPrompt (which records it in
 * lastOpened), acts on the panel, then calls expectLastPromptClosedAndDeleted. Several tests loop
 * over ways of confirming or leaving, reopening the prompt on the same bar each time, so every
 * close has to leave the bar without a prompt before the next pass.
 */
#include "editor/SavePrompt.h"
#include "DesktopWindows.h"
#include "PresetBarTestHelpers.h"
#include "editor/CRTDialogWindow.h"
#include "editor/ReplacePrompt.h"

using namespace halvex;

using namespace preset_bar_testing;

namespace
{
// The prompt is a real desktop window: these tests need a display (CI gives them Xvfb).
class SavePromptTest : public PresetBarTest
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE returns from SetUp, so without a display the base SetUp never runs and the
        // preset folder is left alone.
        ASSERT_TRUE (prepareDesktopWindows()) << "the save prompt needs a display: run the tests under xvfb-run";
        PresetBarTest::SetUp();
    }

    // Throws instead of returning a reference to null, so a test that needed a prompt stops at
    // once.
    CRTDialogWindow& openPrompt()
    {
        click ("SAVE");
        auto* window = presetBar->getSavePrompt();
        if (window == nullptr)
            throw std::runtime_error ("no save prompt");
        // Recorded while the window is surely alive, so a later check can tell deletion from a
        // never-opened prompt.
        lastOpened = window;
        return *window;
    }

    // Static so that lambdas with no capture, as in the closing and declining tables, can reach
    // the panel.
    static SavePromptPanel& panelOf (CRTDialogWindow& window)
    {
        auto* panel = dynamic_cast<SavePromptPanel*> (window.getContentComponent());
        if (panel == nullptr)
            throw std::runtime_error ("the prompt has no save panel");
        return *panel;
    }

    // Closing hides the last prompt opened at once and deletes it with the next message. The
    // safe pointer to it was taken while it was alive, as it opened: some ways of closing
    // already run the message loop that deletes it.
    void expectLastPromptClosedAndDeleted()
    {
        // If some way of closing already ran the loop and deleted it, the visibility checks are
        // skipped and only the deletion checks below run.
        if (auto* window = lastOpened.getComponent())
        {
            EXPECT_FALSE (window->isVisible());
            EXPECT_FALSE (window->isCurrentlyModal());
        }

        // Runs the dispatch loop for 30 ms so the deferred deletion happens before the pointers
        // are checked.
        deliverPendingMessages();
        EXPECT_EQ (lastOpened.getComponent(), nullptr);
        // The bar must also stop handing out the window, or the next SAVE would find a stale
        // prompt.
        EXPECT_EQ (presetBar->getSavePrompt(), nullptr);
    }

    juce::Component::SafePointer<CRTDialogWindow> lastOpened;
};
} // namespace

TEST_F (SavePromptTest, OpensModalTransparentAndPrefilled)
{
    writePreset ("Warm Lead", 0.3f);
    makeBar();
    // Warm Lead is the only preset listed, so ">" loads it and the prompt should prefill its name.
    click (">");

    auto& window = openPrompt();
    auto& panel = panelOf (window);

    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isCurrentlyModal());
    // Alpha 0 at opening: the fade-in has not ticked yet.
    EXPECT_EQ (window.getAlpha(), 0.0f);
    EXPECT_EQ (window.getBounds().getWidth(), 360);
    EXPECT_EQ (window.getBounds().getHeight(), 160);
    EXPECT_FALSE (window.isResizable());

    EXPECT_EQ (panel.getNameEditor().getText(), "Warm Lead");
    EXPECT_EQ (panel.getNameEditor().getName(), "name");
    // The field spans 40 to 320 of the 360-wide window, 40 pixels from each side.
    EXPECT_EQ (panel.getNameEditor().getBounds(), juce::Rectangle<int> (40, 40, 280, 24));
    // The buttons span 70–150 and 210–290, mirrored about the window's centre at 180.
    EXPECT_EQ (panel.getSaveButton().getBounds(), juce::Rectangle<int> (70, 90, 80, 28));
    EXPECT_EQ (panel.getCancelButton().getBounds(), juce::Rectangle<int> (210, 90, 80, 28));
    EXPECT_TRUE (window.getLocalBounds().contains (panel.getBounds()));

    // The pixel font is monospaced; a fallback face found by name would not be.
    const auto font = panel.getNameEditor().getFont();
    // Narrow and wide glyphs take the same width only in a monospaced face.
    EXPECT_EQ (font.getStringWidthFloat ("iiii"), font.getStringWidthFloat ("MMMM"));

    // A second "SAVE" brings the open prompt forward rather than stacking another.
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    click ("SAVE");
    EXPECT_EQ (presetBar->getSavePrompt(), &window);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);

    window.dismiss();
    expectLastPromptClosedAndDeleted();
}

TEST_F (SavePromptTest, OpensEmptyWithNoPresetLoaded)
{
    makeBar();
    auto& window = openPrompt();
    EXPECT_TRUE (panelOf (window).getNameEditor().getText().isEmpty());
    window.dismiss();
    expectLastPromptClosedAndDeleted();
}

TEST_F (SavePromptTest, FadesInOverThirteenTicks)
{
    makeBar();
    auto& window = openPrompt();

    // Each tick adds 20 to the alpha byte, 20 through 240; the thirteenth would reach 260 and is
    // held at 255.
    const std::vector<int> alphaBytes { 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255 };
    for (auto expected : alphaBytes)
    {
        ASSERT_TRUE (window.isFadingIn());
        window.timerCallback();
        // The float alpha is turned back into a byte, e.g. 0.0784 × 255 rounds to 20.
        EXPECT_EQ (juce::roundToInt (window.getAlpha() * 255.0f), expected);
    }

    // At full alpha the window still counts as fading; only the fourteenth tick ends it, with
    // alpha exactly 1.0.
    EXPECT_TRUE (window.isFadingIn());
    window.timerCallback();
    EXPECT_FALSE (window.isFadingIn());
    EXPECT_EQ (window.getAlpha(), 1.0f);

    window.dismiss();
    expectLastPromptClosedAndDeleted();
}

TEST_F (SavePromptTest, SaveOrEnterWritesTheTrimmedNameAndCloses)
{
    // The field answers Enter with a message of its own, delivered next.
    const std::pair<const char*, std::function<void (SavePromptPanel&)>> ways[] = {
        { "SAVE", [] (SavePromptPanel& panel) { panel.getSaveButton().onClick(); } },
        { "Enter in the field",
          [this] (SavePromptPanel& panel)
          {
              // The key goes straight to the field, and the field's answer arrives as a message,
              // hence the loop run next.
              panel.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
              deliverPendingMessages();
          } },
    };

    makeBar();

    // Both ways run on one bar; each name carries its way's label, so the file check proves this
    // way wrote its own file.
    for (const auto& [what, confirm] : ways)
    {
        SCOPED_TRACE (what);
        auto& window = openPrompt();
        auto& panel = panelOf (window);
        const juce::String name (juce::String ("Night Drive ") + what);

        // Two spaces on each side; the file expected below has none, which checks the trimming.
        panel.getNameEditor().setText ("  " + name + "  ");
        confirm (panel);

        EXPECT_TRUE (presetFolder().getChildFile (name + ".hvxpreset").existsAsFile());
        EXPECT_EQ (presetBar->getStatusMessage(), "PRESET SAVED!");
        EXPECT_EQ (box().getText(), name);
        expectLastPromptClosedAndDeleted();
    }
}

// The prompt says what it asks, in the pixel font, and opens over the plug-in's own window
// wherever that is on the screen, not at the screen's centre.
TEST_F (SavePromptTest, AsksForAPresetNameOverThePluginWindow)
{
    makeBar();
    juce::Component pluginWindow;
    // The plug-in window's centre is (540, 700), so a 360 × 160 prompt centred over it has its
    // top-left at (360, 620).
    pluginWindow.setBounds (40, 500, 1000, 400);
    pluginWindow.addAndMakeVisible (*presetBar);
    pluginWindow.addToDesktop (0);

    auto& window = openPrompt();
    auto& panel = panelOf (window);

    EXPECT_EQ (panel.getQuestion().getText(), "PRESET NAME");
    EXPECT_TRUE (panel.getQuestion().isVisible());
    EXPECT_LT (panel.getQuestion().getBottom(), panel.getNameEditor().getY()) << "above the field";
    const auto font = panel.getQuestion().getFont();
    EXPECT_EQ (font.getStringWidthFloat ("iiii"), font.getStringWidthFloat ("MMMM")) << "the pixel font";

    EXPECT_EQ (window.getScreenBounds().getCentre(), pluginWindow.getScreenBounds().getCentre());

    window.dismiss();
    expectLastPromptClosedAndDeleted();
    // pluginWindow dies at the end of this test while presetBar lives on in the fixture until
    // TearDown, so the bar is detached first.
    pluginWindow.removeChildComponent (presetBar.get());
    pluginWindow.removeFromDesktop();
}

TEST_F (SavePromptTest, EveryOtherWayOutClosesWithoutSaving)
{
    makeBar();

    const std::vector<std::pair<const char*, std::function<void (CRTDialogWindow&)>>> ways {
        { "blank name",
          [] (CRTDialogWindow& w)
          {
              // A name of spaces alone trims to empty, so SAVE must close without writing.
              panelOf (w).getNameEditor().setText ("    ");
              panelOf (w).getSaveButton().onClick();
          } },
        { "cancel",
          [] (CRTDialogWindow& w)
          {
              panelOf (w).getNameEditor().setText ("Unwanted");
              panelOf (w).getCancelButton().onClick();
          } },
        { "close button", [] (CRTDialogWindow& w) { w.closeButtonPressed(); } },
        { "escape",
          [] (CRTDialogWindow& w)
          {
              // The name field must let Escape through to the window.
              const juce::KeyPress escape (juce::KeyPress::escapeKey);
              // The field returns false, leaving Escape unhandled, and the window's own
              // keyPressed, called through juce::Component, takes it.
              EXPECT_FALSE (panelOf (w).getNameEditor().keyPressed (escape));
              EXPECT_TRUE (static_cast<juce::Component&> (w).keyPressed (escape));
          } },
    };

    for (const auto& [what, closeIt] : ways)
    {
        auto& window = openPrompt();
        closeIt (window);

        // No preset was written before, so any .hvxpreset file here would come from this way; the
        // search does not enter the empty Factory subfolder.
        EXPECT_TRUE (presetFolder().findChildFiles (juce::File::findFiles, false, "*.hvxpreset").isEmpty()) << what;
        EXPECT_TRUE (presetBar->getStatusMessage().isEmpty()) << what;
        expectLastPromptClosedAndDeleted();
    }
}

TEST_F (SavePromptTest, ClosingTheEditorClosesAnOpenPrompt)
{
    makeBar();
    juce::Component::SafePointer<CRTDialogWindow> window (&openPrompt());

    // The prompt must be gone right after the bar is destroyed, before any message runs.
    presetBar.reset();
    EXPECT_EQ (window.getComponent(), nullptr);
    // Flushes whatever the closing posted before TearDown destroys the processor.
    deliverPendingMessages();
}

TEST_F (SavePromptTest, SavingOverAnotherPresetAsksFirstAndKeepsItUnlessReplaced)
{
    writePreset ("Other", 0.2f);
    const auto target = presetFolder().getChildFile ("Other.hvxpreset");
    // Kept to prove later that declining never changes the file.
    const auto original = target.loadFileAsString();

    // Loaded from elsewhere under the same name: the prompt comes pre-filled with "Other".
    const auto outside = outsideFolder.getChildFile ("Other.hvxpreset");
    // The outside file holds 0.7 under the name Other, so loading it makes the prompt prefill
    // "Other" while the file under that name in the preset folder holds 0.2.
    outside.replaceWithText (presetText (0.7f));
    makeBar();
    presetBar->loadChosenFile (outside);
    // 0.5 differs from both files, so a replacement shows up as a changed file.
    setTopShape (0.5f);

    // Confirms the prefilled name; the save prompt must close, and a replace question must stand
    // in place of the write.
    const auto askToSave = [this]
    {
        auto& prompt = openPrompt();
        EXPECT_EQ (panelOf (prompt).getNameEditor().getText(), "Other");
        panelOf (prompt).getSaveButton().onClick();
        expectLastPromptClosedAndDeleted();

        auto* question = presetBar->getReplacePrompt();
        if (question == nullptr)
            throw std::runtime_error ("saved without asking");
        return question;
    };

    const std::vector<std::pair<const char*, std::function<void (CRTDialogWindow&)>>> declines {
        { "cancel",
          [] (CRTDialogWindow& w)
          { dynamic_cast<ReplacePromptPanel&> (*w.getContentComponent()).getCancelButton().onClick(); } },
        { "close button", [] (CRTDialogWindow& w) { w.closeButtonPressed(); } },
        { "escape",
          [] (CRTDialogWindow& w)
          { static_cast<juce::Component&> (w).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };

    for (const auto& [what, decline] : declines)
    {
        // Each decline gets a fresh question from a fresh save prompt on the same bar.
        auto* question = askToSave();
        EXPECT_TRUE (question->isCurrentlyModal()) << what;
        EXPECT_TRUE (dynamic_cast<ReplacePromptPanel&> (*question->getContentComponent())
                         .getMessage()
                         .getText()
                         .contains ("\"Other\""))
            << what;
        EXPECT_EQ (target.loadFileAsString(), original) << "replaced before the answer: " << what;

        // Taken before declining, since declining deletes the question.
        juce::Component::SafePointer<CRTDialogWindow> watcher (question);
        decline (*question);
        deliverPendingMessages();

        EXPECT_EQ (watcher.getComponent(), nullptr) << what;
        EXPECT_EQ (target.loadFileAsString(), original) << what;
        EXPECT_NE (presetBar->getStatusMessage(), "PRESET SAVED!") << what;
        // Declining leaves the file from outside as the current preset.
        EXPECT_EQ (presets().getCurrentPresetFile(), outside) << what;
    }

    auto* question = askToSave();
    dynamic_cast<ReplacePromptPanel&> (*question->getContentComponent()).getReplaceButton().onClick();
    deliverPendingMessages();

    EXPECT_EQ (presetBar->getReplacePrompt(), nullptr);
    EXPECT_NE (target.loadFileAsString(), original);
    EXPECT_EQ (presetBar->getStatusMessage(), "PRESET SAVED!");
    EXPECT_EQ (presets().getCurrentPresetFile(), target);
    // Other is the only preset in the folder, so it holds item id 1.
    EXPECT_EQ (box().getSelectedId(), 1);
    EXPECT_TRUE (outside.loadFileAsString() == presetText (0.7f)) << "the file loaded from elsewhere is not touched";

    // Saving again over the preset just saved asks nothing.
    setTopShape (0.6f);
    // The current preset is now target itself, so saving under its name must write without asking.
    presetBar->saveTypedName ("Other");
    EXPECT_EQ (presetBar->getReplacePrompt(), nullptr);
    // A separate processor reads the file back, so the check sees what was written and not the
    // live parameter.
    HalvexAudioProcessor check;
    ASSERT_TRUE (check.presetManager.loadPreset (target));
    EXPECT_NEAR (testing_helpers::getPlain (check, "halvexTopShapeAmount"), 0.6f, 1e-6f);
}
