#include "DesktopEditorTest.h"

#include "look/CRTComboBoxLookAndFeel.h"
#include "look/LookTestHelpers.h"
#include "processor/ParameterTexts.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"

using namespace halvex;
using namespace editor_testing;

namespace
{
namespace ID = halvex::ParamIDs;

class ModPageEditor : public DesktopEditorTest
{
protected:
    void clickButton (const char* id)
    {
        const auto at = rig->centreOf (id);
        mouse->moveTo (at);
        mouse->click (at);
        rig->tick();
    }

    bool press (const juce::KeyPress& key) { return rig->editor->keyPressed (key); }
};
} // namespace

// The header's MOD button opens the page over the panels and closes it again; the rings on the
// main page's controls hide while it shows.
TEST_F (ModPageEditor, TheHeadersModButtonShowsThePageAndHidesIt)
{
    auto& page = rig->find<juce::Component> ("modPage");
    auto& rings = rig->find<juce::Component> ("modulationRings");
    EXPECT_FALSE (page.isVisible());
    EXPECT_TRUE (rings.isVisible());

    clickButton ("modPageButton");
    EXPECT_TRUE (page.isVisible());
    EXPECT_FALSE (rings.isVisible());
    EXPECT_TRUE (rig->find<juce::Button> ("modPageButton").getToggleState());

    // The page takes the clicks where the panels' knobs lie beneath it.
    const auto underPage = rig->editor->getComponentAt (rig->centreOf ("topShapeKnob").toInt());
    EXPECT_TRUE (underPage == &page || page.isParentOf (underPage));

    clickButton ("modPageButton");
    EXPECT_FALSE (page.isVisible());
    EXPECT_TRUE (rings.isVisible());
}

// A depth knob dragged on the page is one step of the history, reads in percent and undoes.
TEST_F (ModPageEditor, ItsControlsSetTheirParametersReadInUnitsAndUndo)
{
    clickButton ("modPageButton");

    const auto knob = rig->centreOf ("mod2DepthKnob");
    mouse->drag (knob, knob + juce::Point<float> (0.0f, -40.0f), 8);
    rig->tick();
    const auto depth = rig->get (ID::modSlots[1].depth);
    EXPECT_GT (depth, 0.1f);
    EXPECT_EQ (rig->find<PixelText> ("mod2DepthKnobValue").getText(), texts::signedPercent (depth));
    EXPECT_TRUE (rig->find<PixelText> ("mod2DepthKnobValue").getText().endsWith (" %"));

    EXPECT_TRUE (press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    rig->tick();
    EXPECT_EQ (rig->get (ID::modSlots[1].depth), 0.0f);
    EXPECT_EQ (rig->find<PixelText> ("mod2DepthKnobValue").getText(), "0 %");

    rig->set (ID::topFollower.release, 600.0f);
    rig->tick();
    EXPECT_EQ (rig->find<PixelText> ("topFollowerReleaseKnobValue").getText(), "600 ms");

    // Choices by their names; the rate gives way to the division while synced.
    rig->set (ID::modSlots[1].target, (float) ModTarget::input);
    rig->set (ID::lfoSync, 1.0f);
    rig->tick();
    EXPECT_EQ (rig->box ("mod2TargetBox").getText(), "Input");
    EXPECT_FALSE (rig->find<juce::Component> ("lfoRateKnob").isVisible());
    EXPECT_TRUE (rig->find<juce::Component> ("lfoDivisionBox").isVisible());
}

// Linked, the Bottom band's controls show the Top band's settings, and so its modulation too;
// slots aimed at the Bottom band wait for the link to end, as its settings do.
TEST_F (ModPageEditor, LinkedBottomControlsRingWithTheTopBandsModulation)
{
    auto& rings = rig->find<ModulationRings> ("modulationRings");
    rig->set (ID::topShapeAmount, 0.5f);
    rig->set (ID::bottomShapeAmount, 0.5f);
    rig->set (ID::modSlots[0].source, (float) ModSource::lfo);
    rig->set (ID::modSlots[0].target, (float) ModTarget::shapeTop);
    rig->set (ID::modSlots[0].depth, 0.3f);
    rig->set (ID::modSlots[1].source, (float) ModSource::lfo);
    rig->set (ID::modSlots[1].target, (float) ModTarget::shapeBottom);
    rig->set (ID::modSlots[1].depth, 0.1f);
    rig->tick();

    const auto unlinked = rings.sweepOf (ModTarget::shapeBottom);
    EXPECT_NEAR (unlinked.high - unlinked.low, 0.2f, 1.0e-3f);

    rig->set (ID::linkBands, 1.0f);
    rig->tick();
    const auto top = rings.sweepOf (ModTarget::shapeTop);
    const auto bottom = rings.sweepOf (ModTarget::shapeBottom);
    EXPECT_TRUE (bottom.shown);
    EXPECT_NEAR (bottom.low, 0.2f, 1.0e-3f);
    EXPECT_NEAR (bottom.high, 0.8f, 1.0e-3f);
    EXPECT_TRUE (bottom == top);
}

// Every choice reads whole in its box, even the longest names, which the box's pixel font
// steps down to 8 px for inside its 10 px margins.
TEST_F (ModPageEditor, EveryChoiceReadsWholeInItsBox)
{
    clickButton ("modPageButton");
    CRTComboBoxLookAndFeel look;
    const auto font = look.getPixelFont (8.0f);

    juce::StringArray ids { "topFollowerInputBox", "bottomFollowerInputBox", "lfoShapeBox", "lfoDivisionBox" };
    for (int slot = 1; slot <= (int) ID::modSlots.size(); ++slot)
        ids.addArray ({ "mod" + juce::String (slot) + "SourceBox", "mod" + juce::String (slot) + "TargetBox" });

    for (const auto& id : ids)
    {
        auto& box = rig->box (id.toRawUTF8());
        ASSERT_GT (box.getNumItems(), 1) << id;

        for (int i = 0; i < box.getNumItems(); ++i)
            EXPECT_LE (font.getStringWidthFloat (box.getItemText (i)), (float) box.getWidth() - 20.0f)
                << id << ": " << box.getItemText (i);
    }
}

// A slot in use rings its target's control with the range it sweeps and a dot where the sound
// is; pictures of both pages for a person to look at.
TEST_F (ModPageEditor, RingsShowTheRangeAModulatedControlSweeps)
{
    auto& rings = rig->find<ModulationRings> ("modulationRings");
    EXPECT_FALSE (rings.sweepOf (ModTarget::shapeTop).shown);

    rig->set (ID::topShapeAmount, 0.4f);
    rig->set (ID::modSlots[0].source, (float) ModSource::lfo);
    rig->set (ID::modSlots[0].target, (float) ModTarget::shapeTop);
    rig->set (ID::modSlots[0].depth, 0.3f);
    rig->set (ID::modSlots[1].source, (float) ModSource::followerBottom);
    rig->set (ID::modSlots[1].target, (float) ModTarget::input);
    rig->set (ID::modSlots[1].depth, -0.25f);
    rig->set (ID::modSlots[2].source, (float) ModSource::followerTop);
    rig->set (ID::modSlots[2].target, (float) ModTarget::dryWetBottom);
    rig->set (ID::modSlots[2].depth, -0.5f);
    rig->tick();

    const auto shape = rings.sweepOf (ModTarget::shapeTop);
    EXPECT_TRUE (shape.shown);
    EXPECT_NEAR (shape.low, 0.1f, 1.0e-3f);
    EXPECT_NEAR (shape.high, 0.7f, 1.0e-3f);

    const auto input = rings.sweepOf (ModTarget::input); // a follower moves one way only
    EXPECT_NEAR (input.high, 0.5f, 1.0e-3f);
    EXPECT_NEAR (input.low, 0.25f, 1.0e-3f);
    EXPECT_FALSE (rings.sweepOf (ModTarget::warpTop).shown);

    const auto withRings = rig->editor->createComponentSnapshot (rig->editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (look_testing::writePng (withRings, "editor-modulation-rings.png"));

    rig->set (ID::lfoShape, (float) LfoShape::square);
    rig->set (ID::topFollower.input, 1.0f);
    clickButton ("modPageButton");
    const auto page = rig->editor->createComponentSnapshot (rig->editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (look_testing::writePng (page, "editor-mod-page.png"));

    // Drawn: the page's area is no longer the panels' art.
    EXPECT_NE (page.getPixelAt (131, 225), withRings.getPixelAt (131, 225));
}
