/*
 * Checks undo and redo on an editor on the desktop: knob drags, wheel turns, preset loads,
 * split-mode choices and A/B switches must each be one step of the processor's editor-session
 * history. The fixture gives a rig and a mouse. Keys go straight to the editor's keyPressed, while
 * header buttons are clicked with real mouse events. After each action a tick lets the bindings
 * and the buttons' enabled state catch up.
 */
#include "DesktopEditorTest.h"

using namespace halvex;

using namespace editor_testing;

namespace
{
class EditorUndo : public DesktopEditorTest
{
protected:
    // The return value says whether the editor handled the key; unhandled keys must give false so
    // they pass on.
    bool press (const juce::KeyPress& key) { return rig->editor->keyPressed (key); }
    bool undoKey() { return press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }
    bool redoKey()
    {
        return press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    }

    SessionButtons& buttons() { return rig->surface().sessionButtons; }

    // Moving first gives the button the mouse-enter a real pointer would, before the press; the
    // tick lets the watcher apply what the click changed.
    void clickButton (const char* id)
    {
        const auto at = rig->centreOf (id);
        mouse->moveTo (at);
        mouse->click (at);
        rig->tick();
    }
};
} // namespace

TEST_F (EditorUndo, AKnobDragIsOneStepThatUndoesAndRedoes)
{
    rig->tick();
    EXPECT_FALSE (buttons().undoButton.isEnabled());
    EXPECT_FALSE (buttons().redoButton.isEnabled());

    const auto knob = rig->centreOf ("topShapeKnob");
    // Ten drag moves 50 pixels up end near 0.2; undo must go back to 0.0, so all ten moves have to
    // form one step.
    mouse->drag (knob, knob + juce::Point<float> (0.0f, -50.0f), 10);
    ASSERT_NEAR (rig->get ("halvexTopShapeAmount"), 0.2f, 0.002f);
    rig->tick();
    EXPECT_TRUE (buttons().undoButton.isEnabled());

    EXPECT_TRUE (undoKey());
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.0f) << "the whole drag, not its last step";
    EXPECT_NEAR (rig->slider ("topShapeKnob").getValue(), 0.0, 1e-6) << "and the knob shows it";
    // Nothing left to undo shows that the drag was recorded once, not once per move.
    EXPECT_FALSE (rig->processor.editorSession.history.canUndo());

    EXPECT_TRUE (redoKey());
    EXPECT_NEAR (rig->get ("halvexTopShapeAmount"), 0.2f, 0.002f);

    // Ctrl+Y redoes too, and the header's buttons do the same as the keys.
    clickButton ("undoButton");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.0f);
    EXPECT_TRUE (press (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_NEAR (rig->get ("halvexTopShapeAmount"), 0.2f, 0.002f);
    clickButton ("undoButton");
    clickButton ("redoButton");
    EXPECT_NEAR (rig->get ("halvexTopShapeAmount"), 0.2f, 0.002f);

    // A new change after an undo drops what could have been redone.
    EXPECT_TRUE (undoKey());
    // A synchronous notification makes the choice count as the user's change, which must clear the
    // redo step left by the undo above.
    rig->box ("topWarpTypeBox").setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (rig->processor.editorSession.history.canRedo());
    EXPECT_TRUE (undoKey());
    // The undo restores warp type 0, the value from before the box choice.
    EXPECT_EQ ((int) rig->get ("halvexTopWarpType"), 0);
    EXPECT_FALSE (press (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0))) << "other keys pass on";
}

TEST_F (EditorUndo, AWheelTurnIsOneStep)
{
    const auto knob = rig->centreOf ("bottomWarpKnob");
    mouse->moveTo (knob);
    for (int i = 0; i < 5; ++i)
        mouse->wheel (knob, 0.2f);
    // Waiting wheelRestTicks ticks lets the wheel gesture come to rest, so the five wheel events
    // close as a single step.
    rig->tick (SliderBinding::wheelRestTicks);
    ASSERT_GT (rig->get ("halvexBottomWarpAmount"), 0.1f);

    EXPECT_TRUE (undoKey());
    EXPECT_FLOAT_EQ (rig->get ("halvexBottomWarpAmount"), 0.0f);
    EXPECT_FALSE (rig->processor.editorSession.history.canUndo());
}

// A preset load is one step: undone, every setting is back, Poly Control included, even where
// the preset changed the split mode (whose change would otherwise reset Poly Control).
TEST_F (EditorUndo, APresetLoadUndoesAndRedoesAsAWhole)
{
    rig->set ("halvexTopShapeAmount", 0.3f);
    rig->set ("halvexCrossover", 0.77f);
    rig->set ("halvexBottomCircuitryType", 4.0f);
    const auto before = testing_helpers::allPlainValues (rig->processor);

    // A separate processor writes the preset, so the rig's history sees only the load. The
    // split-mode reset is flushed before the crossover is set, so the saved crossover is 0.25 and
    // not the reset value.
    HalvexAudioProcessor source;
    testing_helpers::setPlain (source, "halvexSplitMode", 2.0f);
    source.flushPendingReset();
    testing_helpers::setPlain (source, "halvexCrossover", 0.25f);
    testing_helpers::setPlain (source, "halvexTopShapeAmount", 0.9f);
    testing_helpers::setPlain (source, "halvexLinkBands", 1.0f);
    ASSERT_TRUE (source.presetManager.savePreset ("Undo Me"));
    const auto presetFile = source.presetManager.getPresetFile ("Undo Me");

    ASSERT_TRUE (rig->processor.presetManager.loadPreset (presetFile));
    rig->tick();
    const auto loaded = testing_helpers::allPlainValues (rig->processor);
    // If the load changed nothing, the undo check below would prove nothing.
    ASSERT_NE (loaded, before);

    EXPECT_TRUE (undoKey());
    rig->tick();
    EXPECT_EQ (testing_helpers::allPlainValues (rig->processor), before);
    // ID 1 is split mode 0, the mode before the load.
    EXPECT_EQ (rig->box ("splitModeBox").getSelectedId(), 1);
    // The preset linked the bands; undone, they are unlinked and the Bottom knob is usable again.
    EXPECT_TRUE (rig->slider ("bottomShapeKnob").isEnabled()) << "unlinked again";

    EXPECT_TRUE (redoKey());
    rig->tick();
    EXPECT_EQ (testing_helpers::allPlainValues (rig->processor), loaded);

    // The preset was saved to the preset folder, so the test removes it.
    presetFile.deleteFile();
}

// Choosing a split mode resets Poly Control; both are one step, and undoing it brings back the
// old mode with its own Poly Control rather than the new mode's reset value.
TEST_F (EditorUndo, ASplitModeChoiceAndItsResetAreOneStep)
{
    rig->set ("halvexCrossover", 0.77f);
    // ID 2 is split mode 1; after the tick its reset has set the crossover to 0.
    rig->box ("splitModeBox").setSelectedId (2, juce::sendNotificationSync);
    rig->tick();
    ASSERT_FLOAT_EQ (rig->get ("halvexCrossover"), 0.0f);

    EXPECT_TRUE (undoKey());
    rig->tick();
    EXPECT_EQ ((int) rig->get ("halvexSplitMode"), 0);
    EXPECT_FLOAT_EQ (rig->get ("halvexCrossover"), 0.77f);
    // No second undo shows that the choice and its reset were recorded together.
    EXPECT_FALSE (rig->processor.editorSession.history.canUndo());

    EXPECT_TRUE (redoKey());
    rig->tick();
    EXPECT_EQ ((int) rig->get ("halvexSplitMode"), 1);
    EXPECT_FLOAT_EQ (rig->get ("halvexCrossover"), 0.0f);
}

TEST_F (EditorUndo, ABSwitchesBetweenTwoSettingsAndCopies)
{
    // The compare button names the active slot, and the copy button shows which way a copy goes.
    auto& compare = buttons().compareButton;
    auto& copy = buttons().copyButton;
    EXPECT_EQ (compare.getButtonText(), "A");
    EXPECT_EQ (copy.getButtonText(), "A>B");

    rig->set ("halvexTopShapeAmount", 0.3f);
    clickButton ("compareButton"); // B starts as a copy of A
    EXPECT_EQ (compare.getButtonText(), "B");
    EXPECT_EQ (copy.getButtonText(), "B>A");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.3f);

    rig->set ("halvexTopShapeAmount", 0.9f);
    // These values change only B; the tick lets the split-mode reset run while B is active.
    rig->set ("halvexSplitMode", 1.0f);
    rig->tick();
    clickButton ("compareButton");
    EXPECT_EQ (compare.getButtonText(), "A");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.3f);
    EXPECT_EQ ((int) rig->get ("halvexSplitMode"), 0);
    // A keeps its own crossover of 0.5, untouched by the reset B went through.
    EXPECT_FLOAT_EQ (rig->get ("halvexCrossover"), 0.5f);

    clickButton ("compareButton");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.9f);
    EXPECT_EQ ((int) rig->get ("halvexSplitMode"), 1);

    // Copying B to A makes both the same; a switch then changes nothing.
    clickButton ("copySlotButton");
    clickButton ("compareButton");
    EXPECT_EQ (compare.getButtonText(), "A");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.9f);

    // A switch is a step of the history like any other change.
    rig->set ("halvexTopShapeAmount", 0.1f);
    // Switching to B replaces the 0.1 with B's 0.9; the undo then brings back A with the 0.1 set
    // here.
    clickButton ("compareButton");
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.9f);
    EXPECT_TRUE (undoKey());
    EXPECT_FLOAT_EQ (rig->get ("halvexTopShapeAmount"), 0.1f);
}
