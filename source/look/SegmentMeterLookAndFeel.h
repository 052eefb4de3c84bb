#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// The horizontal sliders' look: a row of slanted segments, lit from the left up to the slider's
// value over its maximum (the minimum is 0), instead of a track and thumb.
class SegmentMeterLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class Style
    {
        // A band's output level: 16 segments widening from 0.3 to 1.4 sixteenths of the width,
        // 2 pixels apart.
        output,
        // Dry/wet: 28 segments of a 28th of the width, 1.5 pixels apart; the last few always
        // fall past the edge.
        dryWet
    };

    explicit SegmentMeterLookAndFeel (Style meterStyle) noexcept : style (meterStyle) {}

    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;

private:
    const Style style;
};
} // namespace halvex
