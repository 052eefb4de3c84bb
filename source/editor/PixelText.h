#pragma once

#include "look/CRTComboBoxLookAndFeel.h"

namespace halvex
{
// One line of lettering in the look's pixel font, centred in its bounds; takes no clicks.
class PixelText : public juce::Component
{
public:
    PixelText (const CRTComboBoxLookAndFeel& fontSource, float fontHeight, juce::Colour colour);

    void setText (const juce::String&);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

private:
    const CRTComboBoxLookAndFeel& fonts;
    const float height;
    const juce::Colour colour;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PixelText)
};
} // namespace halvex
