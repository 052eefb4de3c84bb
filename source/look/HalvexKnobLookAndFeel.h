/*
 * Declares a JUCE look-and-feel that replaces the V4 drawing of rotary sliders, combo boxes and
 * popup-menu items, and keeps the knob bitmaps as members. JUCE calls each override from the
 * matching component's paint with the area and state to draw, so the only state these methods
 * share is the four images. Each bitmap has two members, the image and a second image named Scaled
 * beside it. Copying is disabled, so one look-and-feel object holds its images and is not
 * duplicated by assignment.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// Rotary knobs drawn from two bitmaps: a fixed body and a pointer ring that turns with the value.
class HalvexKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HalvexKnobLookAndFeel();
    ~HalvexKnobLookAndFeel() override;

    // JUCE passes sliderPosProportional in the range 0 to 1 and the start and end angles in
    // radians, so the value's angle lies between the two angles at that proportion.
    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPosProportional,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider&) override;

    // The button rectangle arrives as separate coordinates inside the box's width and height, and
    // isButtonDown reports whether the box is being pressed.
    void drawComboBox (juce::Graphics&,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox&) override;

    // Separators and ordinary items both come through this one call, told apart by isSeparator;
    // the text colour pointer may be null.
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
    juce::Image knobCenterImage;
    juce::Image knobCenterScaled;
    juce::Image knobGradationImage;
    juce::Image knobGradationScaled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexKnobLookAndFeel)
};
} // namespace halvex
