/*
 * Tests how the open editor reacts to parameter changes from every source: the user's controls,
 * host automation on the message thread or on another thread, restored state and preset loads.
 * Most tests build an EditorRig, sometimes close it to set a starting state with no editor
 * listening, reopen it, make a change, then call tick() so work waiting for the editor's next tick
 * runs before the checks. WriteLog and GestureLog listen on the processor to show which writes and
 * gestures a change produced. showsLetters checks the split-mode letters, and stateWith builds
 * saved states on a separate processor.
 */
#include "EditorTestHelpers.h"

#include "processor/ChoiceLists.h"

#include <thread>

using namespace halvex;

using namespace editor_testing;

namespace
{
// Records every parameter write (host-notifying set), in order, by parameter ID.
struct WriteLog : ParameterTrace
{
    using ParameterTrace::ParameterTrace;

    // Returns the log by value while holding the lock, so a test can read it even if another
    // thread is still adding entries.
    juce::StringArray ids() const
    {
        const juce::ScopedLock lock (mutex);
        return written;
    }

private:
    // Runs on whichever thread set the value, so the append uses the same lock as ids(). The ID
    // lookup needs no lock and stays outside it.
    void parameterValueChanged (int index, float) override
    {
        const auto id = idOf (index);
        const juce::ScopedLock lock (mutex);
        written.add (id);
    }

    juce::CriticalSection mutex;
    // Keeps insertion order and duplicates, so a test can compare the exact sequence of writes.
    juce::StringArray written;
};

// Checks all six letter images: the two named ones must be visible and the other four hidden, so a
// stale letter left showing fails the check.
bool showsLetters (EditorRig& rig, const char* left, const char* right)
{
    for (auto* letter : { "letterB", "letterT", "letterM", "letterS", "letterL", "letterR" })
    {
        const bool shouldShow = juce::String (letter) == left || juce::String (letter) == right;
        if (rig.find<juce::ImageComponent> (letter).isVisible() != shouldShow)
            return false;
    }

    return true;
}

// Sets the listed values on a throwaway processor and returns its saved state. A test can then
// restore a state its own processor never held. Parameters not listed keep that processor's
// defaults.
juce::MemoryBlock stateWith (std::initializer_list<std::pair<const char*, float>> values)
{
    HalvexAudioProcessor source;
    for (auto& [id, value] : values)
        testing_helpers::setPlain (source, id, value);

    return testing_helpers::stateOf (source);
}
} // namespace

TEST (EditorBehaviour, OpeningTheEditorWritesNoParameter)
{
    // A state away from the defaults: every control's first update and the split-mode selection
    // have something they could wrongly write back.
    const std::initializer_list<std::pair<const char*, float>> settings = {
        { "halvexSplitMode", 1.0f },    { "halvexCrossover", 0.3f },           { "halvexExciterAmount", 0.7f },
        { "halvexTopWarpType", 10.0f }, { "halvexBottomCircuitryType", 4.0f }, { "halvexTopOutputLevel", 1.7f }
    };

    // Runs twice: once at all defaults, and once with values written while the editor is closed,
    // so nothing done by opening could have produced them.
    for (bool defaults : { true, false })
    {
        EditorRig rig;
        // Closing first lets the starting values go in with no editor listening.
        rig.close();

        if (! defaults)
            for (auto& [id, value] : settings)
                rig.set (id, value);

        const auto before = testing_helpers::allPlainValues (rig.processor);
        // The log is created after the starting values, so it records only what opening and the
        // first tick write.
        WriteLog log (rig.processor);

        rig.open();
        rig.tick(); // past the first watch of the mode

        EXPECT_TRUE (log.ids().isEmpty())
            << (defaults ? "defaults: " : "settings: ") << log.ids().joinIntoString (", ");
        // A second check beside the log: opening must leave every parameter's plain value exactly
        // as it was.
        EXPECT_EQ (testing_helpers::allPlainValues (rig.processor), before);
    }
}

// The split mode reaches the panel one way, through its binding: right as the editor opens, and
// for a change made on another thread (automation), at the watcher's next tick.
TEST (EditorBehaviour, TheExciterBoxAndLabelFollowTheModeFromTheStartAndAfterOneTick)
{
    // Each mode is opened into, then automated to the next one (0 to 1, 1 to 2, 2 to 0), so every
    // mode is both a start and a target. The exciter box is visible for every mode except 0.
    for (int mode : { 0, 1, 2 })
    {
        EditorRig rig;
        rig.close();
        rig.set ("halvexSplitMode", (float) mode);
        rig.open();

        auto& exciter = rig.box ("exciterTypeBox");
        EXPECT_EQ (exciter.isVisible(), mode != 0) << "as the editor opens, mode " << mode;

        const auto next = (mode + 1) % 3;
        // The write starts and finishes on a separate thread before the next check. The box being
        // unchanged then shows that the change waits for the tick rather than arriving
        // synchronously.
        std::thread automation (
            [&rig, next]
            { testing_helpers::param (rig.processor, "halvexSplitMode").setValueNotifyingHost ((float) next / 2.0f); });
        automation.join();
        EXPECT_EQ (exciter.isVisible(), mode != 0) << "not before the watcher's tick, mode " << mode;

        rig.tick();
        EXPECT_EQ (exciter.isVisible(), next != 0) << "after one tick, mode " << next;
    }
}

TEST (EditorBehaviour, ChoosingASplitModeSetsLettersAndPolyControlAndNothingElse)
{
    // fromMode is the starting parameter value. toId is the combo box item ID, which is the mode
    // index plus one, as the check against toId - 1 shows (item 2 is mode 1).
    struct Case
    {
        int fromMode, toId;
        const char* left;
        const char* right;
        float reset; // Poly Control
        bool exciterShown;
    };

    // Item 1 (Band mode) resets Poly Control to 0.5 and hides the exciter box. The other modes
    // reset it to 0 and show the box. The last case selects mode 1 starting from mode 2.
    const Case cases[] = {
        { 0, 2, "letterM", "letterS", 0.0f, true },
        { 0, 3, "letterL", "letterR", 0.0f, true },
        { 1, 1, "letterB", "letterT", 0.5f, false },
        { 2, 2, "letterM", "letterS", 0.0f, true },
    };

    for (auto& c : cases)
    {
        EditorRig rig;
        rig.close();
        rig.set ("halvexSplitMode", (float) c.fromMode);
        // Both values are away from every reset target, so a reset and a value left alone can be
        // told apart.
        rig.set ("halvexCrossover", 0.77f);
        rig.set ("halvexExciterAmount", 0.66f);
        rig.open();
        rig.tick();

        // The log starts after the open and the first tick, so it holds only what the selection
        // causes.
        WriteLog log (rig.processor);
        rig.box ("splitModeBox").setSelectedId (c.toId, juce::sendNotificationSync);

        SCOPED_TRACE ("from mode " + juce::String (c.fromMode) + " to item " + juce::String (c.toId));
        // Checked before any tick: the mode write and the letters follow the selection at once.
        EXPECT_EQ ((int) rig.get ("halvexSplitMode"), c.toId - 1);
        EXPECT_TRUE (showsLetters (rig, c.left, c.right));

        rig.tick();
        EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), c.reset);
        EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.66f) << "no stage uses it: nothing writes it";
        EXPECT_EQ (rig.box ("exciterTypeBox").isVisible(), c.exciterShown);
        // Exactly two writes, in this order: the mode, then Poly Control. The exciter amount never
        // appears.
        EXPECT_EQ (log.ids(), juce::StringArray ({ "halvexSplitMode", "halvexCrossover" }));
    }
}

TEST (EditorBehaviour, ReselectingTheShownModeChangesNothing)
{
    EditorRig rig;
    rig.set ("halvexCrossover", 0.77f);
    WriteLog log (rig.processor);

    // A fresh editor is in Band mode, which is item 1. Selecting it again must neither write nor
    // reset Poly Control.
    rig.box ("splitModeBox").setSelectedId (1, juce::sendNotificationSync);
    rig.tick();

    EXPECT_TRUE (log.ids().isEmpty()) << log.ids().joinIntoString (", ");
    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.77f);
}

TEST (EditorBehaviour, HostAutomationOfTheSplitModeRunsTheSameReactionsWhileOpen)
{
    // The same mode write is made on the message thread and from another thread. Either way, one
    // tick must update the box, the letters, the reset and the exciter box.
    for (bool fromAudioThread : { false, true })
    {
        EditorRig rig;
        rig.set ("halvexCrossover", 0.77f);
        rig.set ("halvexExciterAmount", 0.66f);

        auto automate = [&rig] { rig.set ("halvexSplitMode", 2.0f); };

        if (fromAudioThread)
            onAnotherThread (automate);
        else
            automate();

        rig.tick();

        SCOPED_TRACE (fromAudioThread ? "from another thread" : "on the message thread");
        // Mode 2 is item 3 in the box.
        EXPECT_EQ (rig.box ("splitModeBox").getSelectedId(), 3);
        EXPECT_TRUE (showsLetters (rig, "letterL", "letterR"));
        EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.0f);
        EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.66f);
        EXPECT_TRUE (rig.box ("exciterTypeBox").isVisible());
    }
}

TEST (EditorBehaviour, WithTheEditorClosedTheProcessorStillResetsPolyControl)
{
    EditorRig rig;
    rig.close();
    rig.set ("halvexCrossover", 0.77f);
    rig.set ("halvexExciterAmount", 0.66f);

    // Mode 1 is set on the message thread, then mode 2 from another thread, with no editor open.
    // After the tick, Poly Control must hold mode 2's reset value of 0.
    rig.set ("halvexSplitMode", 1.0f);
    onAnotherThread ([&rig] { rig.set ("halvexSplitMode", 2.0f); });
    rig.tick();

    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.0f);
    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.66f);
}

TEST (EditorBehaviour, ClosingWithASplitModeCallQueuedIsHarmless)
{
    EditorRig rig;
    rig.set ("halvexExciterAmount", 0.66f);

    rig.box ("splitModeBox").setSelectedId (2, juce::sendNotificationSync);
    onAnotherThread ([&rig] { rig.set ("halvexSplitMode", 2.0f); });
    // Closed before any tick, so whatever the selection and the other-thread write left for the
    // editor is still pending when the editor is destroyed.
    rig.close();
    rig.tick();

    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.66f) << "the queued calls found the editor gone";
    EXPECT_EQ (rig.processor.getActiveEditor(), nullptr);
}

// A restored project or a loaded preset brings its own Poly Control and exciter amount; the
// open editor shows the new mode and nothing overwrites those values.
TEST (EditorBehaviour, RestoredStateKeepsItsPolyControlAndExciterAmount)
{
    const auto saved =
        stateWith ({ { "halvexSplitMode", 1.0f }, { "halvexCrossover", 0.42f }, { "halvexExciterAmount", 0.33f } });

    EditorRig rig;
    rig.tick();
    // Guards the premise: the fresh editor is in Band mode, so the restore really changes the
    // mode.
    ASSERT_FALSE (rig.box ("exciterTypeBox").isVisible());

    // The restore changes the mode without a user choice. Poly Control must stay at 0.42 even
    // though mode 1's reset would set it to 0.
    rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    rig.tick();

    EXPECT_EQ ((int) rig.get ("halvexSplitMode"), 1);
    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.42f);
    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.33f);
    EXPECT_TRUE (showsLetters (rig, "letterM", "letterS"));
    EXPECT_TRUE (rig.box ("exciterTypeBox").isVisible());

    // The user's own change afterwards still resets Poly Control.
    rig.box ("splitModeBox").setSelectedId (1, juce::sendNotificationSync);
    rig.tick();
    // Item 1 is Band mode, whose reset value is 0.5.
    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.5f);
    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.33f);
}

TEST (EditorBehaviour, PresetLoadKeepsItsPolyControlAndLaterUserChangesStillReset)
{
    EditorRig rig;
    auto& presets = rig.processor.presetManager;

    rig.set ("halvexSplitMode", 2.0f);
    rig.tick(); // the reset, before the values the preset is to keep
    rig.set ("halvexCrossover", 0.61f);
    rig.set ("halvexExciterAmount", 0.27f);
    // The preset stores mode 2 with Poly Control at 0.61 and exciter amount at 0.27.
    ASSERT_TRUE (presets.savePreset ("LeftRight"));

    // Switching to Band resets Poly Control to 0.5, so the load below has a different value to
    // bring back.
    rig.box ("splitModeBox").setSelectedId (1, juce::sendNotificationSync);
    rig.tick();
    ASSERT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.5f);

    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("LeftRight")));
    rig.tick();
    EXPECT_TRUE (showsLetters (rig, "letterL", "letterR"));
    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.61f);
    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.27f);

    // A load that leaves the mode alone, followed by the user's choice of a mode.
    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("LeftRight")));
    // The repeated load leaves the mode unchanged. The user's pick of item 2 afterwards must still
    // reset Poly Control to 0.
    rig.tick();
    rig.box ("splitModeBox").setSelectedId (2, juce::sendNotificationSync);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.get ("halvexCrossover"), 0.0f);
    EXPECT_FLOAT_EQ (rig.get ("halvexExciterAmount"), 0.27f);

    // Removes the saved preset file. This line is not reached if an earlier ASSERT ends the test.
    presets.getPresetFile ("LeftRight").deleteFile();
}

// The bar shows the loaded preset until another restore replaces the sound: the host's, from
// whatever thread, is found on the editor's next tick.
TEST (EditorBehaviour, PresetBoxEmptiesWhenTheHostRestoresAState)
{
    const auto saved = stateWith ({ { "halvexTopShapeAmount", 0.7f } });

    EditorRig rig;
    auto& presets = rig.processor.presetManager;
    auto& bar = rig.surface().presetBar;
    // Returns the text of the bar's first combo box child, or a marker if there is none, so a
    // missing box fails visibly instead of matching "".
    auto shownName = [&bar]
    {
        for (auto* child : bar.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return box->getText();
        return juce::String ("(no box)");
    };

    ASSERT_TRUE (presets.savePreset ("Shown"));
    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("Shown")));
    // Refreshes the bar after the load, so the box shows the loaded name before the host's
    // restore.
    bar.refreshPresetBox();
    rig.tick();
    EXPECT_EQ (shownName(), "Shown") << "a preset load keeps its name";

    // The host's restore comes from another thread. A single tick must be enough to empty the box.
    onAnotherThread ([&] { rig.processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
    rig.tick();
    EXPECT_EQ (shownName(), "");

    presets.getPresetFile ("Shown").deleteFile();
}

TEST (EditorBehaviour, LinkButtonIsTheLinkBandsParameterAndEachClickAGesture)
{
    EditorRig rig;
    auto& link = rig.find<juce::DrawableButton> ("bandLinkButton");
    ASSERT_FALSE (link.getToggleState());

    GestureLog log (rig.processor);
    link.triggerClick(); // delivered as a message, as a click is
    // Waits for the click message to be delivered. The test fails if the toggle never turns on.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return link.getToggleState(); }));

    EXPECT_TRUE (link.getToggleState());
    EXPECT_FLOAT_EQ (rig.get ("halvexLinkBands"), 1.0f);
    // One click is one gesture: begin, a single set, and end, all for the link parameter only.
    EXPECT_EQ (log.events,
               juce::StringArray ({ "begin halvexLinkBands", "set halvexLinkBands", "end halvexLinkBands" }));

    // The parameter is the link's only state: the host's change shows, and a new editor shows it.
    rig.set ("halvexLinkBands", 0.0f);
    // No tick is needed: a host change on the message thread updates the button at once.
    EXPECT_FALSE (link.getToggleState());
    rig.set ("halvexLinkBands", 1.0f);
    rig.close();
    rig.open();
    // Looked up again because close() destroyed the old editor and its button.
    EXPECT_TRUE (rig.find<juce::DrawableButton> ("bandLinkButton").getToggleState());
}

// Linked, the Bottom band plays the Top band's settings: whatever moved them, the Bottom controls
// show those settings, locked, and the Bottom parameters keep their own values for unlinking.
TEST (EditorBehaviour, LinkedBottomControlsShowWhatTheSoundUses)
{
    // topValue is what a linked Bottom control must show. bottomValue is what its own parameter
    // must keep and what the control shows again once unlinked.
    struct Pair
    {
        const char* bottomControl;
        const char* topID;
        const char* bottomID;
        float topValue, bottomValue;
        const juce::StringArray* labels = nullptr; // a selector's short labels
    };

    // Top and Bottom values differ in every pair, so the displayed value reveals which one the
    // control shows. Selector values are choice indices.
    const Pair pairs[] = {
        { "bottomShapeKnob", "halvexTopShapeAmount", "halvexBottomShapeAmount", 0.8f, 0.1f },
        { "bottomWarpKnob", "halvexTopWarpAmount", "halvexBottomWarpAmount", 0.6f, 0.2f },
        { "bottomSatKnob", "halvexTopSatAmount", "halvexBottomSatAmount", 0.4f, 0.3f },
        { "bottomDryWetSlider", "halvexTopDryWet", "halvexBottomDryWet", 0.3f, 0.9f },
        { "bottomOutputSlider", "halvexTopOutputLevel", "halvexBottomOutputLevel", 1.7f, 0.5f },
        { "bottomShapeTypeBox",
          "halvexTopShapeType",
          "halvexBottomShapeType",
          4.0f,
          1.0f,
          &halvex::shapeTypeShortNames },
        { "bottomWarpTypeBox", "halvexTopWarpType", "halvexBottomWarpType", 10.0f, 2.0f, &halvex::warpTypeShortNames },
        { "bottomSatTypeBox",
          "halvexTopSatType",
          "halvexBottomSatType",
          2.0f,
          5.0f,
          &halvex::saturationTypeShortNames },
        { "bottomCircuitryBox",
          "halvexTopCircuitryType",
          "halvexBottomCircuitryType",
          3.0f,
          7.0f,
          &halvex::circuitryTypeShortNames },
    };

    // A selector shows a short label, which no item has: the value is that label's index.
    auto shownValue = [] (EditorRig& rig, const Pair& pair) -> double
    {
        // indexOf returns -1 for text that is not a short label, which then fails the comparison.
        if (pair.labels != nullptr)
            return pair.labels->indexOf (rig.box (pair.bottomControl).getText());

        return rig.slider (pair.bottomControl).getValue();
    };

    // Writes every Top value straight to the given processor. Used for the other-thread automation
    // and for building linked sources.
    auto setTop = [&pairs] (HalvexAudioProcessor& p)
    {
        for (auto& pair : pairs)
            testing_helpers::setPlain (p, pair.topID, pair.topValue);
    };

    // Prepares a separate processor that is linked, holds the Top values and its own Bottom
    // values. The preset and restore ways start from it.
    auto linkedSource = [&pairs, &setTop] (HalvexAudioProcessor& source)
    {
        testing_helpers::setPlain (source, "halvexLinkBands", 1.0f);
        setTop (source);
        for (auto& pair : pairs)
            testing_helpers::setPlain (source, pair.bottomID, pair.bottomValue);
    };

    // Each way the Top settings can change while linked.
    const std::pair<const char*, std::function<void (EditorRig&)>> ways[] = {
        { "changes in the editor",
          [] (EditorRig& rig)
          {
              // Slider targets equal the pairs' topValue. Box item IDs are choice index plus one,
              // so 5, 11, 3 and 4 select Top choices 4, 10, 2 and 3.
              const std::pair<const char*, double> moves[] = { { "topShapeKnob", 0.8 },
                                                               { "topWarpKnob", 0.6 },
                                                               { "topSatKnob", 0.4 },
                                                               { "topDryWetSlider", 0.3 },
                                                               { "topOutputSlider", 1.7 } };
              for (auto [id, value] : moves)
                  rig.slider (id).setValue (value, juce::sendNotificationSync);

              const std::pair<const char*, int> choices[] = {
                  { "topShapeTypeBox", 5 }, { "topWarpTypeBox", 11 }, { "topSatTypeBox", 3 }, { "topCircuitryBox", 4 }
              };
              for (auto [id, itemId] : choices)
                  rig.box (id).setSelectedId (itemId, juce::sendNotificationSync);
          } },
        { "automation from the audio thread",
          [&setTop] (EditorRig& rig) { onAnotherThread ([&] { setTop (rig.processor); }); } },
        { "a preset load",
          [&linkedSource] (EditorRig& rig)
          {
              HalvexAudioProcessor source;
              linkedSource (source);
              ASSERT_TRUE (source.presetManager.savePreset ("LinkedShowcase"));
              ASSERT_TRUE (
                  rig.processor.presetManager.loadPreset (source.presetManager.getPresetFile ("LinkedShowcase")));
              source.presetManager.getPresetFile ("LinkedShowcase").deleteFile();
          } },
        { "a restored project",
          [&linkedSource] (EditorRig& rig)
          {
              HalvexAudioProcessor source;
              linkedSource (source);
              const auto state = testing_helpers::stateOf (source);
              // The restored state carries the link, the Top values and the Bottom values
              // together.
              rig.processor.setStateInformation (state.getData(), (int) state.getSize());
          } },
    };

    for (auto& [way, change] : ways)
    {
        SCOPED_TRACE (way);
        EditorRig rig;

        // Bottom values are set before linking, so they are what each control must return to after
        // unlinking.
        for (auto& pair : pairs)
            rig.set (pair.bottomID, pair.bottomValue);

        rig.set ("halvexLinkBands", 1.0f);
        change (rig);
        // One tick lets the other-thread, preset and restore ways reach the editor.
        rig.tick();

        for (auto& pair : pairs)
        {
            EXPECT_NEAR (shownValue (rig, pair), pair.topValue, 1e-4) << pair.bottomControl << " shows " << pair.topID;
            // findByID is used because the control may be a slider or a box.
            EXPECT_FALSE (EditorRig::findByID (*rig.editor, pair.bottomControl)->isEnabled())
                << pair.bottomControl << " is locked";
            EXPECT_NEAR (rig.get (pair.bottomID), pair.bottomValue, 1e-4) << pair.bottomID << " keeps its own value";
        }

        EXPECT_TRUE (rig.slider ("topShapeKnob").isEnabled());
        EXPECT_TRUE (rig.box ("topCircuitryBox").isEnabled()) << "the left circuitry selector is the Top band's";

        // No tick after unlinking: this message-thread write must bring back each Bottom control's
        // own value and re-enable it at once.
        rig.set ("halvexLinkBands", 0.0f);

        for (auto& pair : pairs)
        {
            EXPECT_NEAR (shownValue (rig, pair), pair.bottomValue, 1e-4) << pair.bottomControl << " unlinked";
            EXPECT_TRUE (EditorRig::findByID (*rig.editor, pair.bottomControl)->isEnabled()) << pair.bottomControl;
        }
    }
}

TEST (EditorBehaviour, AmountKnobsShowPercentagesAndTheCrossoverItsParameterText)
{
    EditorRig rig;

    for (auto* knob :
         { "topShapeKnob", "topWarpKnob", "topSatKnob", "bottomShapeKnob", "bottomWarpKnob", "bottomSatKnob" })
    {
        auto& slider = rig.slider (knob);

        // The text is the value times 100 rounded to a whole percent: 0.123 shows 12 % and 0.996
        // shows 100 %.
        for (auto [value, text] : { std::pair { 0.25, "25 %" },
                                    { 0.5, "50 %" },
                                    { 1.0, "100 %" },
                                    { 0.0, "0 %" },
                                    { 0.123, "12 %" },
                                    { 0.996, "100 %" } })
            EXPECT_EQ (slider.getTextFromValue (value), juce::String (text)) << knob << " at " << value;

        slider.setValue (0.25, juce::sendNotificationSync);
        // Checks the stored value after a real set, not only the formatting of a given number.
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "25 %") << knob << " dragged to 0.25";
        EXPECT_TRUE (slider.isRotary());
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    }

    // Poly Control is the crossover frequency in Band mode and the exciter amount otherwise.
    auto& crossover = rig.slider ("crossoverKnob");
    // In Band mode, the default, the knob shows the crossover parameter's own text: 632 Hz at the
    // default value and 20.0 kHz at the top of the range.
    EXPECT_EQ (crossover.getTextFromValue (crossover.getValue()), "632 Hz");
    EXPECT_EQ (crossover.getTextFromValue (1.0), "20.0 kHz");
    rig.set ("halvexSplitMode", 1.0f);
    // No tick is needed: right after the mode write, the same knob formats values as a percentage.
    EXPECT_EQ (crossover.getTextFromValue (0.25), "25 %");
}

TEST (EditorBehaviour, TransferDisplayMovesWhenAShapeAmountIsRaised)
{
    EditorRig rig;
    auto& display = rig.find<HalvexVisualizer> ("editorVisualizer");

    // Six ticks before reading the display, and six again after the knob move.
    rig.tick (6);
    EXPECT_NEAR (display.getLevel(), 0.0f, 1.0e-6f) << "the default chains add nothing to the sine";

    rig.slider ("topShapeKnob").setValue (1.0, juce::sendNotificationSync);
    rig.tick (6);

    float peak = 0.0f;
    // Largest absolute residual across the display buffer.
    for (auto r : display.getDisplayBuffer())
        peak = std::max (peak, std::abs (r));

    EXPECT_GT (display.getLevel(), 0.01f);
    EXPECT_GT (peak, 0.05f);

    // The residual is what the processor's own probe adds at each table point.
    const auto& residual = display.getDisplayBuffer();
    for (int i : { 100, 512, 1500 })
    {
        // x is the sine at index i of a 2048-point cycle (6.2831855 is 2π). The display must hold
        // the processor's transfer at x minus x.
        const auto x = std::sin ((float) i * 6.2831855f * (1.0f / 2048.0f));
        EXPECT_NEAR (residual[(size_t) i], rig.processor.getTransferValue (x) - x, 1e-5f) << "table point " << i;
    }
}

// The gain staging's and the listening aids' switches: each click one gesture, the parameter their
// only state. The sound's switches are undo steps; the listening aids, like the bypass, are not
// part of the sound the history keeps.
TEST (EditorBehaviour, EverySwitchIsItsParameterAndEachClickAGesture)
{
    const struct
    {
        const char* button;
        const char* id;
        // Whether a click leaves a history step that undo() reverses.
        bool undoable;
    } switches[] = {
        { "gainLinkButton", "halvexGainLink", true },
        { "topAutoGainButton", "halvexTopAutoGain", true },
        { "bottomAutoGainButton", "halvexBottomAutoGain", true },
        { "deltaButton", "halvexDelta", false },
        { "topSoloButton", "halvexTopSolo", false },
        { "topMuteButton", "halvexTopMute", false },
        { "topBypassButton", "halvexTopBypass", false },
        { "bottomSoloButton", "halvexBottomSolo", false },
        { "bottomMuteButton", "halvexBottomMute", false },
        { "bottomBypassButton", "halvexBottomBypass", false },
    };

    EditorRig rig;

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.button);
        auto& button = rig.find<GlowButton> (s.button);
        ASSERT_FALSE (button.getToggleState());
        // Cleared for each switch, so undo() sees only this click.
        rig.processor.editorSession.history.clear();

        GestureLog log (rig.processor);
        button.triggerClick();
        ASSERT_TRUE (deliverMessagesUntil ([&] { return button.getToggleState(); }));
        EXPECT_FLOAT_EQ (rig.get (s.id), 1.0f);
        const juce::String id (s.id);
        juce::StringArray oneGesture;
        for (auto* step : { "begin ", "set ", "end " })
            oneGesture.add (step + id);
        EXPECT_EQ (log.events, oneGesture);

        // undo() reports whether there was a step to undo. For the listening aids there is none,
        // and the value stays at 1.
        EXPECT_EQ (rig.processor.editorSession.history.undo(), s.undoable);
        EXPECT_EQ (rig.get (s.id), s.undoable ? 0.0f : 1.0f);

        // Host writes to 1 and then 0 check that the button follows both ways. Each switch ends at
        // 0, so its solo, mute or bypass is off while the later switches are tested.
        rig.set (s.id, 1.0f);
        EXPECT_TRUE (button.getToggleState()) << "the host's change shows";
        rig.set (s.id, 0.0f);
        EXPECT_FALSE (button.getToggleState());
    }
}
