/*
 * Checks that every slider and combo box in the editor is bound both ways to its parameter: a user
 * change writes the parameter, and a host change moves the control. Two tables list each control's
 * ID, parameter ID, and expected range or choice lists. The tests loop over these tables and use
 * shownFor to know what a box must display, since most selectors show a short label instead of the
 * item's full name. Further tests cover which band each circuitry box drives, a fresh editor's
 * texts and tooltips, automation from another thread, picking the shown choice again, and a preset
 * load.
 */
#include "EditorTestHelpers.h"

#include "processor/ChoiceLists.h"

using namespace halvex;

using namespace editor_testing;

namespace
{
struct SliderBinding
{
    const char* control;
    const char* parameterID;
    // The slider's expected top value. Tests use 0.3 and 0.8 of it, so each test value lies inside
    // every range.
    double maximum;
};

const SliderBinding sliderBindings[] = {
    { "topShapeKnob", "halvexTopShapeAmount", 1.0 },     { "topWarpKnob", "halvexTopWarpAmount", 1.0 },
    { "topSatKnob", "halvexTopSatAmount", 1.0 },         { "bottomShapeKnob", "halvexBottomShapeAmount", 1.0 },
    { "bottomWarpKnob", "halvexBottomWarpAmount", 1.0 }, { "bottomSatKnob", "halvexBottomSatAmount", 1.0 },
    { "topDryWetSlider", "halvexTopDryWet", 1.0 },       { "topOutputSlider", "halvexTopOutputLevel", 2.0 },
    { "bottomDryWetSlider", "halvexBottomDryWet", 1.0 }, { "bottomOutputSlider", "halvexBottomOutputLevel", 2.0 },
    { "crossoverKnob", "halvexCrossover", 1.0 },         { "inputKnob", "halvexInputGain", 24.0 },
    { "outputKnob", "halvexOutputTrim", 24.0 },
};

struct BoxBinding
{
    const char* control;
    const char* parameterID;
    // The full names, which each box must list as its items in this order.
    const juce::StringArray& names;
    const juce::StringArray* shortNames; // null: the box shows the full names
};

const BoxBinding boxBindings[] = {
    { "topShapeTypeBox", "halvexTopShapeType", halvex::shapeTypeNames, &halvex::shapeTypeShortNames },
    { "topWarpTypeBox", "halvexTopWarpType", halvex::warpTypeNames, &halvex::warpTypeShortNames },
    { "topSatTypeBox", "halvexTopSatType", halvex::saturationTypeNames, &halvex::saturationTypeShortNames },
    { "bottomShapeTypeBox", "halvexBottomShapeType", halvex::shapeTypeNames, &halvex::shapeTypeShortNames },
    { "bottomWarpTypeBox", "halvexBottomWarpType", halvex::warpTypeNames, &halvex::warpTypeShortNames },
    { "bottomSatTypeBox", "halvexBottomSatType", halvex::saturationTypeNames, &halvex::saturationTypeShortNames },
    { "topCircuitryBox", "halvexTopCircuitryType", halvex::circuitryTypeNames, &halvex::circuitryTypeShortNames },
    { "bottomCircuitryBox", "halvexBottomCircuitryType", halvex::circuitryTypeNames, &halvex::circuitryTypeShortNames },
    { "exciterTypeBox", "halvexExciterType", halvex::exciterTypeNames, nullptr },
};

// Circuitry boxes are recognised by their short-name list. Only they are expected to carry the
// full name as a tooltip.
bool isCircuitry (const BoxBinding& b) { return b.shortNames == &halvex::circuitryTypeShortNames; }

// What the box must show for choice i: its short label, or the full name.
juce::String shownFor (const BoxBinding& b, int i) { return b.shortNames != nullptr ? (*b.shortNames)[i] : b.names[i]; }
} // namespace

TEST (EditorBindings, EverySliderMovesItsParameterAndFollowsIt)
{
    EditorRig rig;

    for (auto& b : sliderBindings)
    {
        auto& slider = rig.slider (b.control);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), b.maximum) << b.control;

        // For the 24-unit gain knobs this is 7.2 set by the user, then 19.2 set by the host, each
        // checked to within 1e-4.
        const auto byUser = 0.3 * b.maximum;
        slider.setValue (byUser, juce::sendNotificationSync);
        EXPECT_NEAR (rig.get (b.parameterID), byUser, 1e-4) << b.control << " moves " << b.parameterID;

        const auto byHost = 0.8f * (float) b.maximum;
        rig.set (b.parameterID, byHost);
        EXPECT_NEAR (slider.getValue(), byHost, 1e-4) << b.control << " follows " << b.parameterID;
    }
}

TEST (EditorBindings, EveryBoxMovesItsParameterAndFollowsIt)
{
    EditorRig rig;

    for (auto& b : boxBindings)
    {
        auto& box = rig.box (b.control);
        ASSERT_EQ (box.getNumItems(), b.names.size()) << b.control;

        for (int i = 0; i < b.names.size(); ++i)
            EXPECT_EQ (box.getItemText (i), b.names[i]) << b.control << ": the list holds the full names";

        // Item IDs are choice index plus one, so the last item's ID equals the list size.
        const auto last = b.names.size() - 1;
        box.setSelectedId (last + 1, juce::sendNotificationSync);
        EXPECT_EQ ((int) rig.get (b.parameterID), last) << b.control << " moves " << b.parameterID;
        EXPECT_EQ (box.getText(), shownFor (b, last)) << b.control;

        rig.set (b.parameterID, 1.0f);
        EXPECT_EQ (box.getText(), shownFor (b, 1)) << b.control << " follows " << b.parameterID;
    }
}

TEST (EditorBindings, LeftCircuitrySelectorDrivesTheTopBandAndTheRightOneTheBottom)
{
    EditorRig rig;
    auto& left = rig.box ("topCircuitryBox");
    auto& right = rig.box ("bottomCircuitryBox");
    // The two boxes are told apart by position: one left of x = 500, the other right of it.
    ASSERT_LT (left.getX(), 500);
    ASSERT_GT (right.getX(), 500);

    // Item 3 is choice 2. The other band's type must stay at its default of 0.
    left.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.get ("halvexTopCircuitryType"), 2);
    EXPECT_EQ ((int) rig.get ("halvexBottomCircuitryType"), 0);

    right.setSelectedId (9, juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.get ("halvexBottomCircuitryType"), 8);
    EXPECT_EQ ((int) rig.get ("halvexTopCircuitryType"), 2);
}

TEST (EditorBindings, FreshEditorShowsShortLabelsTooltipsAndTheFullExciterName)
{
    EditorRig rig;

    // Defaults are choice 0 of each list, shown by short label. A circuitry box's tooltip is the
    // full name.
    for (auto* name : { "topShapeTypeBox", "bottomShapeTypeBox" })
        EXPECT_EQ (rig.box (name).getText(), "FOLD") << name;

    for (auto* name : { "topWarpTypeBox", "bottomWarpTypeBox", "topSatTypeBox", "bottomSatTypeBox" })
        EXPECT_EQ (rig.box (name).getText(), "NONE") << name;

    for (auto* name : { "topCircuitryBox", "bottomCircuitryBox" })
    {
        EXPECT_EQ (rig.box (name).getText(), "DGTAL") << name;
        EXPECT_EQ (rig.box (name).getTooltip(), "Digital") << name;
    }

    EXPECT_EQ (rig.box ("exciterTypeBox").getText(), "Type B");
    EXPECT_EQ (rig.box ("exciterTypeBox").getTooltip(), "Select the exciter algorithm type");
    EXPECT_EQ (rig.slider ("crossoverKnob").getTooltip(), "Crossover / Exciter Amount (depends on mode)");
    EXPECT_EQ (rig.box ("topShapeTypeBox").getTooltip(), "") << "only the circuitry and exciter boxes carry tooltips";
    EXPECT_EQ (rig.box ("splitModeBox").getText(), "Band");
}

// Host automation on the message thread updates the box at once; every choice of every list
// ends up shown by its short label (or, for the exciter, its full name), never as a ticked item.
TEST (EditorBindings, HostAutomationShowsTheLabelOfEveryChoice)
{
    EditorRig rig;

    for (auto& b : boxBindings)
    {
        auto& box = rig.box (b.control);

        // Counts down from the last choice to 0, so every write changes the value and the box ends
        // at the default.
        for (int i = b.names.size(); --i >= 0;)
        {
            rig.set (b.parameterID, (float) i);
            EXPECT_EQ (box.getText(), shownFor (b, i)) << b.control << " choice " << i;

            if (b.shortNames != nullptr)
            {
                // A short label is text no item has, so no item ID is selected.
                EXPECT_EQ (box.getSelectedId(), 0) << b.control << ": a short label ticks no item";
            }

            if (isCircuitry (b))
            {
                EXPECT_EQ (box.getTooltip(), b.names[i]) << b.control << " choice " << i;
            }
        }
    }
}

TEST (EditorBindings, AutomationFromAnotherThreadArrivesAsAShortLabel)
{
    EditorRig rig;

    auto automate = [&rig]
    {
        rig.set ("halvexTopWarpType", 10.0f);
        rig.set ("halvexBottomCircuitryType", 1.0f);
    };

    // Both writes run on another thread. One tick must show them as labels, with the circuitry
    // box's tooltip updated too.
    onAnotherThread (automate);
    rig.tick();

    EXPECT_EQ (rig.box ("topWarpTypeBox").getText(), "HYPAR");
    EXPECT_EQ (rig.box ("bottomCircuitryBox").getText(), "U108N");
    EXPECT_EQ (rig.box ("bottomCircuitryBox").getTooltip(), "Unity108");
}

TEST (EditorBindings, ChoosingTheShownChoiceAgainKeepsItsShortLabel)
{
    EditorRig rig;
    auto& box = rig.box ("topShapeTypeBox");

    // The second pass picks the choice already shown. The short label must stay instead of turning
    // back into the full item text.
    for (int pass = 0; pass < 2; ++pass)
    {
        box.setSelectedId (5); // "Wave Shaper", delivered asynchronously as a user's pick is
        // The wait's result is not checked here; the EXPECTs below fail if it runs out.
        deliverMessagesUntil ([&] { return box.getText() == "WASHP"; });
        EXPECT_EQ (box.getText(), "WASHP") << "pass " << pass;
        EXPECT_EQ (box.getSelectedId(), 0) << "pass " << pass;
        EXPECT_EQ ((int) rig.get ("halvexTopShapeType"), 4);
    }

    auto& circuitry = rig.box ("bottomCircuitryBox");
    // Item 2 is choice 1, shown as U108N with the full name as its tooltip.
    circuitry.setSelectedId (2);
    deliverMessagesUntil ([&] { return circuitry.getText() == "U108N"; });
    EXPECT_EQ (circuitry.getText(), "U108N");
    EXPECT_EQ (circuitry.getTooltip(), "Unity108");
}

TEST (EditorBindings, PresetLoadShowsTheLoadedChoicesByTheirLabels)
{
    EditorRig rig;
    auto& presets = rig.processor.presetManager;

    rig.set ("halvexTopShapeType", 6.0f);
    rig.set ("halvexBottomWarpType", 7.0f);
    rig.set ("halvexTopSatType", 6.0f);
    rig.set ("halvexBottomCircuitryType", 5.0f);
    rig.set ("halvexExciterType", 2.0f);
    ASSERT_TRUE (presets.savePreset ("EditorLabels"));

    // Every box is set back to choice 0, so the load has to change each one.
    for (auto& b : boxBindings)
        rig.set (b.parameterID, 0.0f);

    ASSERT_EQ (rig.box ("bottomCircuitryBox").getText(), "DGTAL");
    ASSERT_TRUE (presets.loadPreset (presets.getPresetFile ("EditorLabels")));
    // One tick lets the loaded values reach the boxes.
    rig.tick();

    EXPECT_EQ (rig.box ("topShapeTypeBox").getText(), "FRCTU");
    EXPECT_EQ (rig.box ("bottomWarpTypeBox").getText(), "SPIPH");
    EXPECT_EQ (rig.box ("topSatTypeBox").getText(), "GERMA");
    EXPECT_EQ (rig.box ("bottomCircuitryBox").getText(), "M66A");
    EXPECT_EQ (rig.box ("bottomCircuitryBox").getTooltip(), "Marin66A");
    EXPECT_EQ (rig.box ("exciterTypeBox").getText(), "BBS");

    presets.getPresetFile ("EditorLabels").deleteFile();
}
