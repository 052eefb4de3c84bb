#include "GlowButton.h"

#include "CRTComboBoxLookAndFeel.h"
#include "Palette.h"

namespace halvex
{
void GlowButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // A switch that is on lights in the colour of the lit band link.
    const auto lit = getToggleState();

    g.setColour (palette::panelFill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    if (isHighlighted)
    {
        // The glow grows inwards: rings outside the button would be clipped away and leave a
        // fainter edge than the resting outline.
        const float ringAlphas[2][3] { { 0.9f, 0.4f, 0.2f }, { 1.0f, 0.8f, 0.4f } };
        for (int k = 0; k < 3; ++k)
        {
            const auto inset = 0.5f + (float) k;
            g.setColour (palette::lightGrey.withAlpha (ringAlphas[isDown ? 1 : 0][k]));
            g.drawRoundedRectangle (
                inset, inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset), 4.0f, 1.0f);
        }
    }
    else
    {
        g.setColour (lit ? palette::glowYellow : palette::buttonOutline);
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.0f);
    }

    // The pixel font comes from the bar's look-and-feel: an embedded typeface cannot be found by
    // its family name on every platform.
    const auto* crt = dynamic_cast<CRTComboBoxLookAndFeel*> (&getLookAndFeel());
    const auto pixelFont = [crt] (float height)
    { return crt != nullptr ? crt->getPixelFont (height) : juce::Font ("Press Start 2P", height, juce::Font::plain); };

    // At 9 px "LOAD" and "SAVE" fill a 38-pixel button edge to edge, under the outline; the
    // font's native 8 px leaves them a margin.
    auto font = pixelFont (9.0f);
    if (font.getStringWidthFloat (getButtonText()) > w - 6.0f)
        font = pixelFont (8.0f);

    g.setFont (font);
    g.setColour (lit ? palette::glowYellow : palette::white);
    g.drawText (getButtonText(), getLocalBounds().toFloat(), juce::Justification::centred, true);
}
} // namespace halvex
