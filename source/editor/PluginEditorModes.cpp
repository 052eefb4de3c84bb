/*
 * Paints the editor's backdrop and keeps parts of the view in step with the split mode and the
 * band link. A timer compares the split-mode parameter with the last value it saw and shows or
 * hides the exciter selector only when the value changes. The split box picks which pair of band
 * letters is visible. The link button sets the flag that mirrorToTwin reads.
 */
#include "PluginEditor.h"

#include "processor/ParameterIDs.h"

namespace ID = halvex::ParamIDs;

void HalvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (juce::Colour (0xff0a0a0c));

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto stripeHeight = (float) (h - 60) * 0.32f;
    // For h = 450: stripeHeight = 390 * 0.32 = 124.8, and stripeY = (450 - 124.8) / 2 + 103 =
    // 265.6. Each stripe's width keeps its image's aspect ratio.
    const auto stripeY = ((float) h - stripeHeight) * 0.5f + 78.0f + 25.0f;
    auto stripeWidth = [stripeHeight] (const juce::Image& image)
    { return (float) image.getWidth() / (float) image.getHeight() * stripeHeight; };

    if (leftStripeImage.isValid())
        g.drawImage (leftStripeImage, { 25.0f, stripeY, stripeWidth (leftStripeImage), stripeHeight }, juce::RectanglePlacement::stretchToFit);

    if (rightStripeImage.isValid())
    {
        const auto width = stripeWidth (rightStripeImage);
        // The right stripe ends 23 pixels from the right edge: 33 - 10.
        g.drawImage (rightStripeImage, { (float) w - width - 33.0f + 10.0f, stripeY, width, stripeHeight }, juce::RectanglePlacement::stretchToFit);
    }

    // The header is a 50-pixel gradient bar, followed by two faint hairlines at y 50 and 51.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff121214), 0.0f, 0.0f, juce::Colour (0xff060608), 0.0f, 50.0f, false));
    g.fillRect (0, 0, w, 50);

    g.setColour (juce::Colour (0x2effffff));
    g.drawLine (0.0f, 50.0f, (float) w, 50.0f, 1.0f);
    g.setColour (juce::Colour (0x0dffffff));
    g.drawLine (0.0f, 51.0f, (float) w, 51.0f, 1.0f);
}

void HalvexAudioProcessorEditor::timerCallback()
{
    // Acting only on a change means the visibility is set once per mode switch, not on every tick.
    if (const auto mode = splitModeIndex(); mode != lastSeenSplitMode)
    {
        lastSeenSplitMode = mode;
        updateExciterVisibility();
    }
}

int HalvexAudioProcessorEditor::splitModeIndex() const
{
    // A null result, meaning the ID is unknown, falls back to mode 0. The cast truncates the
    // stored float, so 2.0 becomes 2.
    if (auto* mode = audioProcessor.apvts.getRawParameterValue (ID::splitMode))
        return (int) mode->load();

    return 0;
}

void HalvexAudioProcessorEditor::updateBandLetters()
{
    for (auto* letter : { &letterB, &letterT, &letterM, &letterS, &letterL, &letterR })
        letter->setVisible (false);

    // Item IDs start at 1. An ID of 0 or any unlisted ID leaves every letter hidden.
    switch (splitModeBox.getSelectedId())
    {
        case 1:
            letterB.setVisible (true);
            letterT.setVisible (true);
            break;
        case 2:
            letterM.setVisible (true);
            letterS.setVisible (true);
            break;
        case 3:
            letterL.setVisible (true);
            letterR.setVisible (true);
            break;
        default:
            break;
    }
}

void HalvexAudioProcessorEditor::updateExciterVisibility()
{
    // The box's IDs start at 1, but this is the parameter's index, which starts at 0, so the
    // exciter is hidden only in the first mode.
    exciterTypeBox.setVisible (splitModeIndex() != 0);
}

// Runs for the user's choice and whenever the attachment moves the box.
void HalvexAudioProcessorEditor::splitModeShown()
{
    updateBandLetters();
    crossoverKnob.repaint();
}

void HalvexAudioProcessorEditor::bandLinkClicked()
{
    // Turning the link on does not align the sliders; the twins only match once one of them moves.
    bandLinkEnabled = bandLinkButton.getToggleState();
    repaint();
}

// Only the twin's position follows: without a notification its attachment, and so its
// parameter, are left alone, and its own callback does not echo back.
void HalvexAudioProcessorEditor::mirrorToTwin (juce::Slider& moved, juce::Slider& twin)
{
    if (bandLinkEnabled)
        twin.setValue (moved.getValue(), juce::dontSendNotification);
}
