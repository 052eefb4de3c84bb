/*
 * Gives the CRT dialog its own close button: a thin cross drawn in the panel's corner. The
 * framework lays out the other title-bar buttons as usual, and the close button is then placed by
 * hand inside the panel's inset.
 */
#include "CRTDialogLookAndFeel.h"

#include "Palette.h"

namespace halvex
{
namespace
{
    // The cross's square, the panel's inset from the window edge, and the gap between the panel's
    // border and the cross.
    constexpr int closeSize = 16;
    constexpr int panelInset = 8;
    constexpr int closeMargin = 6;

    class CloseCrossButton : public juce::Button
    {
    public:
        CloseCrossButton() : juce::Button ("close") {}

        void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override
        {
            // Resting at 60% opacity, 90% under the mouse, fully opaque while pressed.
            const auto colour = palette::lightGrey.withAlpha (isDown ? 1.0f : (isHighlighted ? 0.9f : 0.6f));
            // The 4 px inset leaves an 8 px cross in the 16 px button.
            const auto area = getLocalBounds().toFloat().reduced (4.0f);

            g.setColour (colour);
            g.drawLine ({ area.getTopLeft(), area.getBottomRight() }, 1.5f);
            g.drawLine ({ area.getBottomLeft(), area.getTopRight() }, 1.5f);
        }
    };
} // namespace

juce::Button* CRTDialogLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The window that asked for the button owns the new object; other button types keep the
    // framework's look.
    if (buttonType == juce::DocumentWindow::closeButton)
        return new CloseCrossButton();

    return juce::LookAndFeel_V4::createDocumentWindowButton (buttonType);
}

void CRTDialogLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow& window,
                                                          int titleBarX,
                                                          int titleBarY,
                                                          int titleBarW,
                                                          int titleBarH,
                                                          juce::Button* minimiseButton,
                                                          juce::Button* maximiseButton,
                                                          juce::Button* closeButton,
                                                          bool positionTitleBarButtonsOnLeft)
{
    // The base layout gets no close button, so it places only the others and leaves the close
    // button to the code below.
    juce::LookAndFeel_V4::positionDocumentWindowButtons (window,
                                                         titleBarX,
                                                         titleBarY,
                                                         titleBarW,
                                                         titleBarH,
                                                         minimiseButton,
                                                         maximiseButton,
                                                         nullptr,
                                                         positionTitleBarButtonsOnLeft);

    // In the panel's top-right corner, clear of its rounded border.
    if (closeButton != nullptr)
        closeButton->setBounds (
            window.getWidth() - panelInset - closeMargin - closeSize, panelInset + closeMargin, closeSize, closeSize);
}
} // namespace halvex
