#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// The dark "CRT" selectors: a gradient box with faint scanlines and pixel-font text, and a dark
// popup list in the same font. Creating one also registers the pixel font by its family name
// "Press Start 2P" for the rest of the interface.
class CRTComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CRTComboBoxLookAndFeel();
    ~CRTComboBoxLookAndFeel() override;

    juce::Font getPixelFont (float height) const;

    void drawComboBox (juce::Graphics&,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox&) override;

    void drawPopupMenuItem (juce::Graphics&,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

private:
    juce::Typeface::Ptr pixelTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRTComboBoxLookAndFeel)
};
} // namespace halvex
