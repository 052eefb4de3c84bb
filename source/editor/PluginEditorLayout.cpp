/*
 * Lays out the editor at fixed pixel positions, with each right-side control placed the same
 * distance from the right edge as its left-side partner is from the left, and sets the stacking
 * order. resized adds the frame panels as children and then moves each one just behind a
 * neighbouring control, using placeBehind, which acts only once both share a parent. Panels are
 * buttons that draw the background image, do not take clicks, and act as bevelled frames. The
 * header art is decoded from embedded PNGs, doubled in size and brought to the front; the preset
 * bar goes to the back.
 */
#include "PluginEditor.h"

#include "BinaryData.h"

namespace
{
// toBehind only means something once both are children; before that it is skipped.
void placeBehind (juce::Component& component, juce::Component& other)
{
    // The non-null test keeps two components that both lack a parent from counting as siblings,
    // since their null parents would compare equal.
    if (component.getParentComponent() != nullptr && component.getParentComponent() == other.getParentComponent())
        component.toBehind (&other);
}
} // namespace

// Disabled panels always draw their normal image: the background art stretched into their
// bounds, which reads as a bevelled frame.
void HalvexAudioProcessorEditor::setupPanel (juce::ImageButton& panel, const juce::Image& image, juce::Colour overColour, juce::Colour downColour)
{
    // The images rescale with the button and ignore their proportions, so one background image
    // fills a panel of any size; the hover and pressed states tint it with the given colours.
    panel.setImages (false, true, false, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f, overColour, image, 1.0f, downColour, 0.0f);
}

void HalvexAudioProcessorEditor::addClickThroughPanel (juce::ImageButton& panel)
{
    // The hover and pressed tints are white at low alpha.
    setupPanel (panel, backgroundImage, juce::Colour (0x0dffffff), juce::Colour (0x1affffff));
    panel.setEnabled (false);
    // Both flags are false, so neither the panel nor anything inside it takes the mouse, and the
    // knob over it does.
    panel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (panel);
}

void HalvexAudioProcessorEditor::placeKnobPanel (juce::ImageButton& panel, int centreX, int centreY)
{
    // The panel is 112 x 162 and centred on the point given. The knob columns below are 132 wide,
    // so their centres are x + 66: 65 + 66 = 131 matches knobPanels[0]. Vertically, yc equals y0 +
    // 66.
    panel.setBounds (centreX - 56, centreY - 81, 112, 162);
    addClickThroughPanel (panel);
}

// The first pass runs inside setSize, before most components are children or have images; the
// constructor then adds them and settles the stacking order.
void HalvexAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Both rows are measured from the space below the 50-pixel header. For h = 450: (450 - 50) / 2
    // = 200, so y0 = 184 and yc = 250, which is the centre of a 132-high knob starting at 184.
    const auto y0 = (h - 50) / 2 - 16;
    const auto yc = (h - 50) / 2 + 50;

    // Three letters share each side's spot. updateBandLetters shows one letter on each side, so
    // the overlaps never draw together.
    letterB.setBounds (133, 85, 52, 39);
    letterM.setBounds (133, 85, 52, 39);
    letterL.setBounds (133, 85, 52, 39);
    letterT.setBounds (w - 185, 85, 52, 39);
    letterS.setBounds (w - 185, 85, 52, 39);
    letterR.setBounds (w - 185, 85, 52, 39);

    // The one exception to the mirror: the selector over the left (Bottom) knobs drives the Top
    // band's circuit, the right one the Bottom band's.
    topCircuitryBox.setBounds (284, 93, 60, 25);
    addAndMakeVisible (topCircuitryBox);
    bottomCircuitryBox.setBounds (w - 304, 93, 60, 25);
    addAndMakeVisible (bottomCircuitryBox);

    leftCircuitryTitle.setBounds (261, 70, 76, 19);
    rightCircuitryTitle.setBounds (w - 337, 70, 76, 19);

    visualizerPanel.setBounds (w / 2 - 65, 160, 130, 130);

    leftCircuitryPanel.setBounds (120, 60, 255, 89);
    rightCircuitryPanel.setBounds (w - 375, 60, 255, 89);
    crossoverPanel.setBounds (w / 2 - 65, 60, 130, 98);
    splitPanel.setBounds (w / 2 - 65, h - 136, 130, 98);

    // Each frame is paired with a control inside its group. Sending the frame just behind that
    // control keeps the control drawn over it.
    const std::pair<juce::ImageButton*, juce::Component*> groupPanels[] = {
        { &leftCircuitryPanel, &knobPanels[0] },
        { &rightCircuitryPanel, &knobPanels[3] },
        { &crossoverPanel, &editorVisualizer },
        { &splitPanel, &bottomOutputSlider }
    };

    for (auto& [panel, neighbour] : groupPanels)
    {
        // Slight transparency lets the window background show through the frames.
        panel->setAlpha (0.88f);
        addAndMakeVisible (*panel);
        placeBehind (*panel, *neighbour);
    }

    // These frames stay enabled, unlike the knob panels, so only this keeps them from catching
    // clicks.
    for (auto& [panel, neighbour] : groupPanels)
        panel->setInterceptsMouseClicks (false, false);

    placeKnobPanel (knobPanels[0], 131, yc);
    placeKnobPanel (knobPanels[1], 249, yc);
    placeKnobPanel (knobPanels[2], 367, yc);
    // On the right side the order runs inward from the edge: knobPanels[3] at w - 131 is the
    // centre of topSatKnob, whose column starts at w - 197.
    placeKnobPanel (knobPanels[3], w - 131, yc);
    placeKnobPanel (knobPanels[4], w - 249, yc);
    placeKnobPanel (knobPanels[5], w - 367, yc);

    placeBehind (knobPanels[0], bottomShapeKnob);
    placeBehind (knobPanels[1], bottomWarpKnob);
    placeBehind (knobPanels[2], bottomSatKnob);
    placeBehind (knobPanels[3], topSatKnob);
    placeBehind (knobPanels[4], topWarpKnob);
    placeBehind (knobPanels[5], topShapeKnob);

    // One entry per knob. The type box and the title are offset from x so that their centres fall
    // near the knob's centre at x + 66: 24 + 85 / 2 and 36 + 60 / 2.
    struct BandColumn
    {
        juce::Slider& knob;
        juce::ComboBox& typeBox;
        juce::ImageComponent& title;
        int x;
    };

    const BandColumn columns[] = {
        { bottomShapeKnob, bottomShapeTypeBox, bottomShaperTitle, 65 },
        { bottomWarpKnob, bottomWarpTypeBox, bottomWarperTitle, 183 },
        { bottomSatKnob, bottomSatTypeBox, bottomWarmerTitle, 301 },
        { topShapeKnob, topShapeTypeBox, topShaperTitle, w - 433 },
        { topWarpKnob, topWarpTypeBox, topWarperTitle, w - 315 },
        { topSatKnob, topSatTypeBox, topWarmerTitle, w - 197 }
    };

    for (auto& column : columns)
    {
        column.knob.setBounds (column.x, y0, 132, 132);
        column.typeBox.setBounds (column.x + 24, y0 + 107, 85, 25);
        column.title.setBounds (column.x + 36, y0, 60, 17);
    }

    // Each mix slider and output slider share a centre: 209 + 100 = 229 + 80 = 309. The titles are
    // placed from the sliders' own bounds, so they follow the sliders if those move.
    bottomDryWetSlider.setBounds (209, y0 + 159, 200, 10);
    bottomOutputSlider.setBounds (229, y0 + 182, 160, 20);
    bottomMixTitle.setBounds (bottomDryWetSlider.getX() - 94, bottomDryWetSlider.getY() - 5, 86, 23);
    bottomOutputTitle.setBounds (bottomOutputSlider.getX() - 100, bottomOutputSlider.getY(), 88, 22);

    topDryWetSlider.setBounds (w - 349, y0 + 159, 200, 10);
    topOutputSlider.setBounds (w - 329, y0 + 182, 160, 20);
    topMixTitle.setBounds (topDryWetSlider.getX() - 94, topDryWetSlider.getY() - 5, 86, 23);
    topOutputTitle.setBounds (topOutputSlider.getX() - 100, topOutputSlider.getY(), 88, 22);

    crossoverKnob.setBounds (w / 2 - 50, 50, 100, 100);
    addAndMakeVisible (crossoverKnob);

    // The exciter box overlaps the bottom 15 pixels of the crossover knob.
    exciterTypeBox.setBounds (w / 2 - 48, crossoverKnob.getBottom() - 15, 96, 20);
    addAndMakeVisible (exciterTypeBox);

    editorVisualizer.setBounds (w / 2 - 55, y0 + 11, 110, 110);
    splitModeBox.setBounds (w / 2 - 60, y0 + 136, 120, 25);
    bandLinkButton.setBounds (w / 2 - 18, splitModeBox.getBottom() + 10, 36, 36);

    // The artwork is decoded again on every resize.
    placeHeaderArtwork();

    logoComponent.toFront (true);
    nameComponent.toFront (true);

    if (presetBar != nullptr)
    {
        presetBar->setVisible (true);
        presetBar->setAlpha (0.96f);
        presetBar->toBack();
    }

    // The header art is brought forward again after the preset bar has been moved.
    logoComponent.toFront (true);
    nameComponent.toFront (true);
    // The selectors go above the circuitry frames and titles; false means they do not take
    // keyboard focus.
    topCircuitryBox.toFront (false);
    bottomCircuitryBox.toFront (false);
}

void HalvexAudioProcessorEditor::placeHeaderArtwork()
{
    const auto logo = juce::ImageFileFormat::loadFrom (BinaryData::HalvexLogoOnly_png, (size_t) BinaryData::HalvexLogoOnly_pngSize);
    const auto name = juce::ImageFileFormat::loadFrom (BinaryData::HalvexNameLabel_png, (size_t) BinaryData::HalvexNameLabel_pngSize);

    // If either PNG fails to decode, neither image is set or added, so the header is left empty
    // rather than half drawn.
    if (! logo.isValid() || ! name.isValid())
        return;

    // The size is doubled with high-quality resampling. Centred placement then scales each image
    // to fit its bounds, keeping its proportions.
    auto twice = [] (const juce::Image& image)
    { return image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::highResamplingQuality); };

    logoComponent.setImage (twice (logo), juce::RectanglePlacement::centred);
    nameComponent.setImage (twice (name), juce::RectanglePlacement::centred);

    for (auto* artwork : { &logoComponent, &nameComponent })
    {
        artwork->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*artwork);
    }

    logoComponent.setBounds (20, 7, 36, 36);
    nameComponent.setBounds (66, 7, 150, 36);
}
