#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// A dark button with a light outline that glows brighter under the mouse; toggled on, its text and
// outline light up. Its text takes the pixel font when the button's look-and-feel is a
// CRTComboBoxLookAndFeel.
class GlowButton : public juce::TextButton
{
public:
    explicit GlowButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
};
} // namespace halvex
