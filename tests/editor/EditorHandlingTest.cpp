/*
 * Drives the editor with a simulated mouse and checks what the user sees and what the processor
 * receives. It covers the hover readout's name, value text and placement, the split mode's label,
 * double-click reset, fine drags with Shift or Ctrl, and wheel turns. Each test sets parameters
 * and finds controls by ID through the fixture's rig. A GestureLog on the processor records begin,
 * set and end events, which the two helpers below check for well-formed gestures and count. Cases
 * put back the parameters they depend on, before or after each run, so one case does not leak into
 * the next.
 */
#include "DesktopEditorTest.h"

using namespace halvex;

using namespace editor_testing;

namespace
{
class EditorHandling : public DesktopEditorTest
{
protected:
    ValueReadout& readout() { return rig->surface().readout; }

    // Somewhere on the surface with no control.
    static juce::Point<float> nowhere() { return { 20.0f, 390.0f }; }
};

// Every value written inside a gesture of its parameter, and every gesture ended.
::testing::AssertionResult wellFormedGestures (const juce::StringArray& events, const juce::String& id)
{
    // Counts the gestures open for this parameter: begin raises it and end lowers it. Any other
    // event, such as a set, fails unless a gesture is open. For example, "begin X, set X, end X"
    // gives 1, 1, 0 and passes, while a leading "set X" fails.
    int open = 0;

    for (auto& event : events)
    {
        // The leading space means only events whose last word is exactly this id are checked;
        // other parameters' events are skipped.
        if (! event.endsWith (" " + id))
            continue;

        if (event.startsWith ("begin"))
            ++open;
        else if (event.startsWith ("end"))
            --open;
        else if (open <= 0)
            return ::testing::AssertionFailure() << "a value outside a gesture: " << events.joinIntoString (", ");

        // A nested begin (2) or an end without a begin (-1) fails at once, so gestures must never
        // overlap.
        if (open < 0 || open > 1)
            return ::testing::AssertionFailure() << "unbalanced: " << events.joinIntoString (", ");
    }

    if (open != 0)
        return ::testing::AssertionFailure() << "a gesture left open: " << events.joinIntoString (", ");

    return ::testing::AssertionSuccess();
}

// Counts exact matches only, such as "begin halvexTopWarpAmount".
int countOf (const juce::StringArray& events, const juce::String& event)
{
    int n = 0;
    for (auto& e : events)
        n += e == event ? 1 : 0;
    return n;
}
} // namespace

TEST_F (EditorHandling, HoveringAControlReadsOutItsParameterWithItsUnit)
{
    // Settings are applied in their listed order; name and value are the exact texts the readout
    // must show.
    struct Case
    {
        const char* control;
        std::vector<std::pair<const char*, float>> settings;
        const char* name;
        const char* value;
    };

    const Case cases[] = {
        { "topOutputSlider", { { "halvexTopOutputLevel", 1.0f } }, "OUTPUT LEVEL TOP", "0.0 dB" },
        { "topOutputSlider", { { "halvexTopOutputLevel", 2.0f } }, "OUTPUT LEVEL TOP", "+6.0 dB" },
        { "bottomOutputSlider", { { "halvexBottomOutputLevel", 0.0f } }, "OUTPUT LEVEL BOTTOM", "-inf dB" },
        { "bottomOutputSlider", { { "halvexBottomOutputLevel", 0.5f } }, "OUTPUT LEVEL BOTTOM", "-6.0 dB" },
        { "crossoverKnob", { { "halvexCrossover", 0.5f } }, "POLY CONTROL", "632 Hz" },
        { "crossoverKnob", { { "halvexCrossover", 0.9f } }, "POLY CONTROL", "10.0 kHz" },
        { "crossoverKnob", { { "halvexSplitMode", 1.0f }, { "halvexCrossover", 0.4f } }, "POLY CONTROL", "40 %" },
        { "topShapeKnob", { { "halvexTopShapeAmount", 0.8f } }, "SHAPE AMOUNT TOP", "80 %" },
        { "bottomSatKnob", { { "halvexBottomSatAmount", 0.25f } }, "SATURATION AMOUNT BOTTOM", "25 %" },
        { "bottomDryWetSlider", { { "halvexBottomDryWet", 0.5f } }, "DRY/WET BOTTOM", "50 %" },
        { "topWarpTypeBox", { { "halvexTopWarpType", 10.0f } }, "WARP TYPE TOP", "Hyper Parabola" },
        { "topCircuitryBox", { { "halvexTopCircuitryType", 5.0f } }, "CIRCUITRY TOP", "Marin66A" },
        { "splitModeBox", { { "halvexSplitMode", 2.0f } }, "SPLIT MODE", "Left/Right" },
        // Linked, a Bottom control shows the Top setting the Bottom band plays.
        { "bottomShapeKnob",
          { { "halvexLinkBands", 1.0f }, { "halvexTopShapeAmount", 0.6f }, { "halvexBottomShapeAmount", 0.1f } },
          "SHAPE AMOUNT TOP",
          "60 %" },
        { "inputKnob", { { "halvexInputGain", 6.0f } }, "INPUT", "+6.0 dB" },
        { "outputKnob", { { "halvexOutputTrim", -12.5f } }, "OUTPUT", "-12.5 dB" },
        { "gainLinkButton", { { "halvexGainLink", 1.0f } }, "GAIN LINK", "On" },
        { "deltaButton", {}, "DELTA", "Off" },
        { "topSoloButton", { { "halvexTopSolo", 1.0f } }, "SOLO TOP", "On" },
        { "bottomBypassButton", {}, "BYPASS BOTTOM", "Off" },
        { "topAutoGainButton", { { "halvexTopAutoGain", 1.0f } }, "AUTO GAIN TOP", "On" },
        { "bottomAutoGainButton",
          { { "halvexLinkBands", 1.0f }, { "halvexTopAutoGain", 1.0f } },
          "AUTO GAIN TOP",
          "On" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.control + juce::String (" ") + c.value);

        for (auto& [id, value] : c.settings)
        {
            rig->set (id, value);
            // Flushing after each setting lets a split mode's pending reset land before the next
            // value is set. Otherwise the reset could overwrite it, as with split mode 1 followed
            // by crossover 0.4.
            rig->processor.flushPendingReset(); // the split mode's reset, before the value after it
        }

        // Starting from a point with no control proves the readout is hidden until the hover
        // brings it up.
        mouse->moveTo (nowhere());
        EXPECT_FALSE (readout().isVisible());

        mouse->moveTo (rig->centreOf (c.control));
        ASSERT_TRUE (readout().isVisible());
        EXPECT_EQ (readout().getNameText(), c.name);
        EXPECT_EQ (readout().getValueText(), c.value);

        // Beside the control, within the window, covering none of it.
        auto& control = rig->find<juce::Component> (c.control);
        // Converts the control's bounds into the surface's coordinates so they can be compared
        // with the readout's bounds.
        const auto controlArea = rig->surface().getLocalArea (&control, control.getLocalBounds());
        EXPECT_TRUE (rig->surface().getLocalBounds().contains (readout().getBounds()));
        EXPECT_FALSE (readout().getBounds().intersects (controlArea)) << readout().getBounds().toString();

        // Each case starts unlinked in split mode 0; the flush applies that mode's reset now
        // rather than during the next case.
        rig->set ("halvexLinkBands", 0.0f);
        rig->set ("halvexSplitMode", 0.0f);
        rig->processor.flushPendingReset();
    }

    mouse->moveTo (nowhere());
    EXPECT_FALSE (readout().isVisible());
}

TEST_F (EditorHandling, TheReadoutFollowsADragBeyondTheControlAndTheLabelFollowsTheMode)
{
    const auto knob = rig->centreOf ("topShapeKnob");
    mouse->moveTo (knob);
    mouse->press (knob);
    mouse->dragTo (knob + juce::Point<float> (0.0f, -50.0f));
    // The readout's text is read only after a tick.
    rig->tick();

    EXPECT_EQ (readout().getValueText(), "20 %");
    // 50 px up gave 20 % and 200 px gives 80 %, so the knob moves 0.4 % per pixel from zero. The
    // readout keeps following after the pointer leaves the knob.
    mouse->dragTo (knob + juce::Point<float> (0.0f, -200.0f)); // far outside the knob
    rig->tick();
    EXPECT_TRUE (readout().isVisible());
    EXPECT_EQ (readout().getValueText(), "80 %");

    mouse->release (knob + juce::Point<float> (0.0f, -200.0f));
    EXPECT_FALSE (readout().isVisible()) << "released away from the control";

    // The label names Poly Control's meaning: CROSSOVER in split mode 0, EXCITE in modes 1 and 2.
    auto& label = rig->find<PixelText> ("polyControlLabel");
    EXPECT_EQ (label.getText(), "CROSSOVER");
    rig->set ("halvexSplitMode", 1.0f);
    EXPECT_EQ (label.getText(), "EXCITE");
    rig->set ("halvexSplitMode", 2.0f);
    EXPECT_EQ (label.getText(), "EXCITE");
    rig->set ("halvexSplitMode", 0.0f);
    EXPECT_EQ (label.getText(), "CROSSOVER");
}

TEST_F (EditorHandling, DoubleClickReturnsAControlToItsDefaultInsideGestures)
{
    struct Case
    {
        const char* control;
        const char* id;
        float moved, defaultValue;
    };

    const Case cases[] = {
        { "topShapeKnob", "halvexTopShapeAmount", 0.7f, 0.0f },
        { "bottomWarpKnob", "halvexBottomWarpAmount", 0.4f, 0.0f },
        { "crossoverKnob", "halvexCrossover", 0.2f, 0.5f },
        { "bottomOutputSlider", "halvexBottomOutputLevel", 1.6f, 1.0f },
        { "topDryWetSlider", "halvexTopDryWet", 0.3f, 1.0f },
        { "inputKnob", "halvexInputGain", 9.0f, 0.0f },
        { "outputKnob", "halvexOutputTrim", -6.0f, 0.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        rig->set (c.id, c.moved);
        // The log starts after the parameter is moved, so only the clicks' events are recorded.
        GestureLog log (rig->processor);

        const auto at = rig->centreOf (c.control);
        mouse->moveTo (at);
        // Two clicks in a row at the same point make the double click.
        mouse->click (at);
        mouse->click (at);

        EXPECT_NEAR (rig->get (c.id), c.defaultValue, 1e-4);
        EXPECT_TRUE (wellFormedGestures (log.events, c.id));
        // The default must arrive as a set inside a gesture, not only as begin and end events.
        EXPECT_TRUE (log.events.contains ("set " + juce::String (c.id)));
    }
}

TEST_F (EditorHandling, ShiftOrCtrlDragMovesTenTimesMoreFinely)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys keys;
        float expectedChange;
    };

    // A plain 50 px drag moves 0.2, the same 0.004 per pixel as the knob drag above; either
    // modifier moves a tenth of that, 0.02.
    const Case cases[] = {
        { "plain drag", {}, 0.2f },
        { "Shift", juce::ModifierKeys::shiftModifier, 0.02f },
        { "Ctrl", juce::ModifierKeys::ctrlModifier, 0.02f },
    };

    const auto knob = rig->centreOf ("topWarpKnob");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig->set ("halvexTopWarpAmount", 0.5f);
        GestureLog log (rig->processor);

        mouse->keys = c.keys;
        mouse->drag (knob, knob + juce::Point<float> (0.0f, -50.0f));
        mouse->keys = {};

        // The 0.0015 tolerance allows for rounding of pixel steps.
        EXPECT_NEAR (rig->get ("halvexTopWarpAmount"), 0.5f + c.expectedChange, 0.0015f);
        EXPECT_EQ (countOf (log.events, "begin halvexTopWarpAmount"), 1) << "a drag is one gesture";
        EXPECT_TRUE (wellFormedGestures (log.events, "halvexTopWarpAmount"));
    }

    // Pressing Shift halfway through slows the rest of the drag without a jump.
    rig->set ("halvexTopWarpAmount", 0.5f);
    mouse->moveTo (knob);
    mouse->press (knob);
    // The first 25 px are plain, giving 0.5 + 0.1 = 0.6. The next 25 px under Shift add 0.01, so
    // the drag ends at 0.61. Recomputing the whole 50 px from the start at the fine rate would
    // give 0.52 instead.
    mouse->dragTo (knob + juce::Point<float> (0.0f, -25.0f));
    EXPECT_NEAR (rig->get ("halvexTopWarpAmount"), 0.6f, 0.0015f);
    mouse->keys = juce::ModifierKeys::shiftModifier;
    mouse->dragTo (knob + juce::Point<float> (0.0f, -50.0f));
    mouse->release (knob + juce::Point<float> (0.0f, -50.0f));
    mouse->keys = {};
    EXPECT_NEAR (rig->get ("halvexTopWarpAmount"), 0.61f, 0.0015f);
}

TEST_F (EditorHandling, AWheelTurnMovesAControlAsOneGesture)
{
    const auto knob = rig->centreOf ("bottomSatKnob");
    mouse->moveTo (knob);
    GestureLog log (rig->processor);

    // Four wheel steps of 0.25 each must join into one gesture.
    for (int i = 0; i < 4; ++i)
        mouse->wheel (knob, 0.25f);

    const auto turned = rig->get ("halvexBottomSatAmount");
    EXPECT_GT (turned, 0.1f);
    EXPECT_EQ (countOf (log.events, "begin halvexBottomSatAmount"), 1);
    // No end yet, because more wheel steps may follow. The gesture ends only after
    // SliderBinding::wheelRestTicks ticks without a wheel step.
    EXPECT_EQ (countOf (log.events, "end halvexBottomSatAmount"), 0) << "the turn may go on";

    rig->tick (SliderBinding::wheelRestTicks);
    EXPECT_EQ (countOf (log.events, "end halvexBottomSatAmount"), 1) << "ended once the wheel rested";
    EXPECT_TRUE (wellFormedGestures (log.events, "halvexBottomSatAmount"));

    // With Shift the same turn moves it a tenth as far.
    rig->set ("halvexBottomSatAmount", 0.0f);
    mouse->keys = juce::ModifierKeys::shiftModifier;
    for (int i = 0; i < 4; ++i)
        mouse->wheel (knob, 0.25f);
    mouse->keys = {};
    rig->tick (SliderBinding::wheelRestTicks);
    // The same four Shift steps from zero must give a tenth of the plain turn, within 0.01.
    EXPECT_NEAR (rig->get ("halvexBottomSatAmount"), turned / 10.0f, 0.01f);
}
