#include "CRTComboBoxLookAndFeel.h"

#include "BinaryData.h"
#include "Palette.h"

namespace halvex
{
CRTComboBoxLookAndFeel::CRTComboBoxLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, palette::black);
    setColour (juce::ComboBox::outlineColourId, palette::transparent);
    setColour (juce::ComboBox::arrowColourId, palette::transparent);
    setColour (juce::ComboBox::textColourId, palette::white);
    setColour (juce::PopupMenu::backgroundColourId, palette::panelFill);
    setColour (juce::PopupMenu::textColourId, palette::white);

    pixelTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::PressStart2PRegular_ttf,
                                                             (size_t) BinaryData::PressStart2PRegular_ttfSize);
}

CRTComboBoxLookAndFeel::~CRTComboBoxLookAndFeel() = default;

juce::Font CRTComboBoxLookAndFeel::getPixelFont (float height) const
{
    // The shipped font always loads; should it ever not, text falls back to the default font
    // rather than dereferencing a missing typeface.
    if (pixelTypeface == nullptr)
        return juce::Font (height);

    return juce::Font (pixelTypeface).withHeight (height);
}

void CRTComboBoxLookAndFeel::drawComboBox (juce::Graphics& g,
                                           int width,
                                           int height,
                                           bool,
                                           int,
                                           int,
                                           int,
                                           int,
                                           juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.setGradientFill (juce::ColourGradient (palette::boxTop, 0.0f, 0.0f, palette::boxBottom, w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    g.setColour (palette::scanline);
    for (int y = 2; y < height; y += 3)
        g.drawLine (0.0f, (float) y, w, (float) y);

    // Faint enough to stay in the background, but it keeps a box visible on a panel of nearly the
    // same dark tone.
    g.setColour (palette::boxOutline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.5f);

    // The box's own label would draw the text again in its own font: hide it, and draw the text
    // here in the pixel font. Setting an unchanged colour does nothing, so this costs nothing
    // after the first paint.
    box.setColour (juce::ComboBox::textColourId, palette::transparent);

    // A five-letter short label needs 50 px at 10 px; in a narrow box the font steps down to the
    // pixel font's native 8 px (and no further) rather than cutting the label to "D...".
    const auto text = box.getText();
    const juce::Rectangle<float> textArea (10.0f, 4.0f, juce::jmax (0.0f, w - 20.0f), juce::jmax (0.0f, h - 8.0f));
    auto font = getPixelFont (10.0f);
    if (font.getStringWidthFloat (text) > textArea.getWidth())
        font = getPixelFont (8.0f);

    g.setColour (palette::white);
    g.setFont (font);
    g.drawText (text, textArea, juce::Justification::centred, true);
}

void CRTComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                                const juce::Rectangle<int>& area,
                                                bool isSeparator,
                                                bool,
                                                bool isHighlighted,
                                                bool,
                                                bool,
                                                const juce::String& text,
                                                const juce::String&,
                                                const juce::Drawable*,
                                                const juce::Colour*)
{
    if (isSeparator)
    {
        const auto middle = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (palette::menuSeparator);
        g.drawLine ((float) area.getX(), middle, (float) area.getRight(), middle);
        return;
    }

    g.setColour (isHighlighted ? palette::highlightedRow : palette::panelFill);
    g.fillRect (area);

    g.setColour (isHighlighted ? palette::white : palette::softWhite);
    g.setFont (getPixelFont (11.0f));
    g.drawText (text, area.reduced (6).toFloat(), juce::Justification::centred, true);
}
} // namespace halvex
