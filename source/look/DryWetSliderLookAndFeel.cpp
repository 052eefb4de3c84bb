/*
 * Paints each dry/wet slider as a segment meter filled to its proportion.
 */
#include "DryWetSliderLookAndFeel.h"

#include "SegmentMeter.h"

void DryWetSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    segmentMeter::drawDryWetMeter (g, x, y, width, height, segmentMeter::proportionOf (slider));
}
