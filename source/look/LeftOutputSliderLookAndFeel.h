#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Bottom band's output level, drawn exactly like the Top band's; a class of its own so each
// output slider has its own look-and-feel object.
class LeftOutputSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
