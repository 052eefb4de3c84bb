/*
 * Draws one string centred in its bounds, in the look-and-feel's pixel font at a fixed height and
 * colour. It repaints only when the text changes, and lets clicks pass through.
 */
#include "PixelText.h"

namespace halvex
{
PixelText::PixelText (const CRTComboBoxLookAndFeel& fontSource, float fontHeight, juce::Colour textColour)
    : fonts (fontSource), height (fontHeight), colour (textColour)
{
    setInterceptsMouseClicks (false, false);
}

void PixelText::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void PixelText::paint (juce::Graphics& g)
{
    g.setFont (fonts.getPixelFont (height));
    g.setColour (colour);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}
} // namespace halvex
