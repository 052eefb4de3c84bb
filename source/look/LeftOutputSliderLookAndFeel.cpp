/*
 * Draws the Bottom band's output slider as segmentMeter's 16-segment row, lit from the left up to
 * the slider's value over its maximum.
 */
#include "LeftOutputSliderLookAndFeel.h"

#include "SegmentMeter.h"

void LeftOutputSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    segmentMeter::drawOutputMeter (g, x, y, width, height, segmentMeter::proportionOf (slider));
}
