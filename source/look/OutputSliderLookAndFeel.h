#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Top band's output level: a 16-segment meter that lights up from the left.
class OutputSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
