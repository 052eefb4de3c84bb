#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Both dry/wet sliders: a 28-segment meter that lights up from the left.
class DryWetSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
