/*
 * Builds and lays out the modulation page. The constructor creates bound knobs and combo boxes
 * through addKnob and addBox; the page owns these in vectors, and the references they return are
 * kept in the layout arrays. resized places every control using fixed surface-coordinate
 * rectangles converted to the page's own coordinates, and paint draws the section frames and
 * scanlines from the same rectangles. update refreshes the value texts and swaps the rate knob for
 * the division box according to the sync state. The destructor detaches every control from the
 * shared looks.
 */
#include "ModPage.h"

#include "look/Palette.h"
#include "processor/ChoiceLists.h"
#include "state/ModulationCatalogue.h"

namespace halvex
{
namespace
{
    namespace ID = ParamIDs;

    // The sections' frames, in the surface's coordinates.
    const juce::Rectangle<int> followerFrames[] = { { 20, 64, 330, 150 }, { 20, 224, 330, 150 } };
    // The frames lie side by side at x 20–350, 362–562 and 574–980, with 12 px gaps; the two
    // follower frames stack within the first column.
    const juce::Rectangle<int> lfoFrame { 362, 64, 200, 310 };
    const juce::Rectangle<int> slotsFrame { 574, 64, 406, 310 };
} // namespace

ModPage::ModPage (juce::AudioProcessorValueTreeState& stateToUse,
                  juce::LookAndFeel& knobLookToUse,
                  CRTComboBoxLookAndFeel& comboLookToUse)
    : state (stateToUse), knobLook (knobLookToUse), comboLook (comboLookToUse)
{
    setComponentID ("modPage");

    // The title order matches the indices resized uses: top follower, bottom follower, LFO, slots.
    const char* const titles[] = { "TOP BAND FOLLOWER", "BOTTOM BAND FOLLOWER", "LFO", "MODULATION SLOTS" };
    for (size_t i = 0; i < sectionTitles.size(); ++i)
    {
        sectionTitles[i] = std::make_unique<PixelText> (comboLook, 9.0f, palette::teal);
        sectionTitles[i]->setText (titles[i]);
        addAndMakeVisible (*sectionTitles[i]);
    }

    // Band 0 is the top band. The word builds distinct component IDs such as
    // "topFollowerAttackKnob".
    for (int band = 0; band < 2; ++band)
    {
        const auto& ids = band == 0 ? ID::topFollower : ID::bottomFollower;
        const juce::String word = band == 0 ? "top" : "bottom";
        // These references stay valid as the vectors grow, because each Knob and Box lives in its
        // own heap allocation through unique_ptr.
        followerKnobs[(size_t) band] = { &addKnob (ids.attack, word + "FollowerAttackKnob", "ATTACK"),
                                         &addKnob (ids.release, word + "FollowerReleaseKnob", "RELEASE"),
                                         &addKnob (ids.sensitivity, word + "FollowerSensitivityKnob", "SENS") };
        followerInputs[(size_t) band] = &addBox (ids.input, word + "FollowerInputBox", "LISTENS TO");
    }

    shapeBox = &addBox (ID::lfoShape, "lfoShapeBox", "SHAPE");
    rateKnob = &addKnob (ID::lfoRate, "lfoRateKnob", "RATE");
    divisionBox = &addBox (ID::lfoDivision, "lfoDivisionBox", "DIVISION");
    syncButton.setComponentID ("lfoSyncButton");
    syncButton.setClickingTogglesState (true);
    syncButton.setLookAndFeel (&comboLook);
    syncButton.setTooltip ("Sync: the LFO follows the host's tempo and song position");
    // The binding keeps the button's toggle state in step with the sync parameter, and update
    // reads that state for the rate/division swap.
    syncBinding = std::make_unique<ButtonBinding> (state, ID::lfoSync, syncButton);
    addAndMakeVisible (syncButton);

    // There is one row per slot, numbered from 1, giving IDs such as "mod1SourceBox".
    for (size_t slot = 0; slot < ID::modSlots.size(); ++slot)
    {
        const auto& ids = ID::modSlots[slot];
        const auto number = juce::String ((int) slot + 1);
        slotNumbers[slot] = std::make_unique<PixelText> (comboLook, 12.0f, palette::white);
        slotNumbers[slot]->setText (number);
        addAndMakeVisible (*slotNumbers[slot]);
        sourceBoxes[slot] = &addBox (ids.source, "mod" + number + "SourceBox", "SOURCE");
        targetBoxes[slot] = &addBox (ids.target, "mod" + number + "TargetBox", "TARGET");
        depthKnobs[slot] = &addKnob (ids.depth, "mod" + number + "DepthKnob", "DEPTH");
    }

    // Running update once makes the readouts and the rate/division swap match the parameters
    // before any tick.
    update();
}

ModPage::~ModPage()
{
    // Every control is detached from the shared looks before the page's members are destroyed.
    for (auto& knob : knobs)
        knob->slider.setLookAndFeel (nullptr);
    for (auto& box : boxes)
        box->box.setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
}

ModPage::Knob& ModPage::addKnob (const char* parameterID, const juce::String& id, const juce::String& name)
{
    auto knob = std::make_unique<Knob>();
    knob->slider.setComponentID (id);
    knob->slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob->slider.setLookAndFeel (&knobLook);
    knob->name = std::make_unique<PixelText> (comboLook, 8.0f, palette::teal);
    knob->name->setText (name);
    knob->value = std::make_unique<PixelText> (comboLook, 8.0f, palette::softWhite);
    knob->value->setComponentID (id + "Value");
    knob->binding = std::make_unique<SliderBinding> (state, parameterID, knob->slider);
    // The tooltip is the parameter's name, cut to at most 100 characters.
    knob->slider.setTooltip (knob->binding->getParameter().getName (100));

    for (auto* part : { static_cast<juce::Component*> (&knob->slider),
                        static_cast<juce::Component*> (knob->name.get()),
                        static_cast<juce::Component*> (knob->value.get()) })
        addAndMakeVisible (*part);

    knobs.push_back (std::move (knob));
    return *knobs.back();
}

ModPage::Box& ModPage::addBox (const char* parameterID, const juce::String& id, const juce::String& name)
{
    auto box = std::make_unique<Box>();
    box->box.setComponentID (id);
    box->box.setLookAndFeel (&comboLook);
    box->box.setJustificationType (juce::Justification::centred);
    box->box.setColour (juce::ComboBox::textColourId, palette::white);

    auto* parameter = findParameter (state, parameterID);
    jassert (parameter != nullptr);
    // Choice parameters fill the box with their choices, with item IDs starting at 1 because a
    // ComboBox treats ID 0 as "nothing selected". Other parameter types add no items here.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        box->box.addItemList (choice->choices, 1);

    box->box.setTooltip (parameter->getName (100));
    box->name = std::make_unique<PixelText> (comboLook, 8.0f, palette::teal);
    box->name->setText (name);
    box->binding = std::make_unique<ComboBoxBinding> (state, parameterID, box->box);
    addAndMakeVisible (box->box);
    addAndMakeVisible (*box->name);

    boxes.push_back (std::move (box));
    return *boxes.back();
}

// Every readout in its parameter's units; the LFO shows its rate free and its division synced.
void ModPage::update()
{
    // Each readout takes its parameter's own text for its current value, so units and formatting
    // come from the parameter.
    for (auto& knob : knobs)
        knob->value->setText (knob->binding->getParameter().getCurrentValueAsText());

    // The rate cell, starting at y + 124, overlaps the division cell at y + 140, so exactly one of
    // the two is visible at any time.
    const auto synced = syncButton.getToggleState();
    rateKnob->slider.setVisible (! synced);
    rateKnob->name->setVisible (! synced);
    rateKnob->value->setVisible (! synced);
    divisionBox->box.setVisible (synced);
    divisionBox->name->setVisible (synced);
}

void ModPage::paint (juce::Graphics& g)
{
    // The frames are stored in surface coordinates. Subtracting the page's position converts them:
    // with the page at y = 52, lfoFrame's top of 64 becomes 12.
    const auto local = [this] (juce::Rectangle<int> r) { return r.translated (-getX(), -getY()).toFloat(); };

    g.fillAll (palette::dialogBackground);

    for (const auto& frame : { followerFrames[0], followerFrames[1], lfoFrame, slotsFrame })
    {
        // Each frame gets a diagonal gradient from top-left to bottom-right, rounded by 4 px. Its
        // 1 px outline is inset by half a pixel so that it lands on pixel centres.
        g.setGradientFill (juce::ColourGradient (
            palette::boxTop, local (frame).getTopLeft(), palette::boxBottom, local (frame).getBottomRight(), false));
        g.fillRoundedRectangle (local (frame), 4.0f);
        g.setColour (palette::panelOutline);
        g.drawRoundedRectangle (local (frame).reduced (0.5f), 4.0f, 1.0f);
    }

    // The screen's scanlines, as on the display and the dialogs.
    g.setColour (palette::scanline);
    // A one-pixel line on every third row covers everything painted above it.
    for (int y = 0; y < getHeight(); y += 3)
        g.fillRect (0, y, getWidth(), 1);
}

// A knob cell holds a 10 px name at the top, the knob of side size centred horizontally from 11 px
// down, and a 10 px value row from 12 + size down. With the default size of 52, the value row
// spans 64 to 74 inside a 76-high cell.
void ModPage::placeKnob (Knob& knob, juce::Rectangle<int> cell, int size)
{
    const auto at = cell.translated (-getX(), -getY());
    knob.name->setBounds (at.getX(), at.getY(), at.getWidth(), 10);
    knob.slider.setBounds (at.getCentreX() - size / 2, at.getY() + 11, size, size);
    knob.value->setBounds (at.getX(), at.getY() + 12 + size, at.getWidth(), 10);
}

// A box cell holds a 10 px name, then a 20 px box from 12 px down, ending at 32 inside a 34-high
// cell.
void ModPage::placeBox (Box& box, juce::Rectangle<int> cell)
{
    const auto at = cell.translated (-getX(), -getY());
    box.name->setBounds (at.getX(), at.getY(), at.getWidth(), 10);
    box.box.setBounds (at.getX(), at.getY() + 12, at.getWidth(), 20);
}

void ModPage::resized()
{
    // Each title sits 6 px inside its frame's top and spans the frame's full width.
    const auto titleAt = [this] (juce::Rectangle<int> frame) {
        return juce::Rectangle<int> (frame.getX(), frame.getY() + 6, frame.getWidth(), 10)
            .translated (-getX(), -getY());
    };

    sectionTitles[0]->setBounds (titleAt (followerFrames[0]));
    sectionTitles[1]->setBounds (titleAt (followerFrames[1]));
    sectionTitles[2]->setBounds (titleAt (lfoFrame));
    sectionTitles[3]->setBounds (titleAt (slotsFrame));

    for (size_t band = 0; band < 2; ++band)
    {
        const auto frame = followerFrames[band];
        for (size_t k = 0; k < 3; ++k)
            placeKnob (*followerKnobs[band][k], { frame.getX() + 8 + (int) k * 72, frame.getY() + 28, 70, 76 });
        placeBox (*followerInputs[band], { frame.getRight() - 104, frame.getY() + 52, 94, 34 });
    }

    placeBox (*shapeBox, { lfoFrame.getX() + 20, lfoFrame.getY() + 34, 160, 34 });
    // The sync button is centred horizontally in the LFO frame and converted to page coordinates
    // like the cells.
    syncButton.setBounds (
        juce::Rectangle<int> (lfoFrame.getCentreX() - 30, lfoFrame.getY() + 84, 60, 22).translated (-getX(), -getY()));
    placeKnob (*rateKnob, { lfoFrame.getX() + 40, lfoFrame.getY() + 124, 120, 76 });
    placeBox (*divisionBox, { lfoFrame.getX() + 40, lfoFrame.getY() + 140, 120, 34 });

    for (size_t slot = 0; slot < ID::modSlots.size(); ++slot)
    {
        // Rows sit 71 px apart, starting 24 px under the frame's top. With four slots the last row
        // starts at 64 + 24 + 213 = 301, and its 66-high depth cell ends at 367, inside the
        // frame's bottom at 374.
        const auto rowTop = slotsFrame.getY() + 24 + (int) slot * 71;
        slotNumbers[slot]->setBounds (
            juce::Rectangle<int> (slotsFrame.getX() + 8, rowTop + 20, 20, 16).translated (-getX(), -getY()));
        // Wide enough for the longest names whole ("Follower Bottom", "Output Level Bottom").
        placeBox (*sourceBoxes[slot], { slotsFrame.getX() + 28, rowTop + 10, 140, 34 });
        placeBox (*targetBoxes[slot], { slotsFrame.getX() + 172, rowTop + 10, 172, 34 });
        // The depth knob uses 40 px instead of the default 52, so its name, knob and value (0–10,
        // 11–51, 52–62) fit the 66 px row.
        placeKnob (*depthKnobs[slot], { slotsFrame.getX() + 346, rowTop, 66, 66 }, 40);
    }
}
} // namespace halvex
