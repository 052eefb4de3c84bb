/*
 * Draws horizontal sliders as rows of slanted segments instead of a track and thumb.
 * drawLinearSlider turns the slider's value over its maximum into a proportion. It passes that
 * proportion to one of two row drawers, chosen by the style fixed at construction. Both drawers
 * build every segment through fillSegment, reusing one Path per paint. A segment lights once the
 * proportion reaches the fraction where it starts, so the first segment is lit even at zero.
 */
#include "SegmentMeterLookAndFeel.h"

#include "Palette.h"

namespace halvex
{
namespace
{
    // One segment: its bottom edge is shifted left by the slant, so it leans to the right.
    void fillSegment (juce::Graphics& g,
                      juce::Path& path,
                      float left,
                      float top,
                      float width,
                      float slant,
                      float height,
                      bool lit)
    {
        // The path must be cleared first because the caller passes the same Path for every
        // segment.
        path.clear();
        path.startNewSubPath (left, top);
        path.lineTo (left + width, top);
        path.lineTo (left + width - slant, top + height);
        path.lineTo (left - slant, top + height);
        path.closeSubPath();

        g.setColour (lit ? palette::lightGrey : palette::unlitSegment);
        g.fillPath (path);
    }

    void drawOutputMeter (juce::Graphics& g, int x, int y, int width, int height, float proportion)
    {
        constexpr int segments = 16;
        // A sixteenth of the width; segment widths are measured in these units.
        const auto unit = (float) width * 0.0625f;
        auto left = (float) x;
        juce::Path path; // one path reused for every segment of this paint

        // Widths grow linearly from 0.3 units for k = 0 to 1.4 for k = 15. At a width of 160 the
        // unit is 10 px, so segments run from 3 to 14 px, each slanted by 30% of its own width.
        for (int k = 0; k < segments; ++k)
        {
            // 1.0999999 is 1.4 - 0.3 as single precision arithmetic gives it.
            const auto segmentWidth = ((float) k * 1.0999999f / 15.0f + 0.3f) * unit;
            // Segment k lights once the proportion reaches k / 16, so 0.5 lights segments 0 to 8.
            fillSegment (g,
                         path,
                         left,
                         (float) y,
                         segmentWidth,
                         0.3f * segmentWidth,
                         (float) height,
                         proportion >= (float) k * 0.0625f);
            left += segmentWidth + 2.0f;
        }
    }

    void drawDryWetMeter (juce::Graphics& g, int x, int y, int width, int height, float proportion)
    {
        constexpr int segments = 28;
        // Each step is a 28th of the width plus 1.5 px, so 28 steps cover the width plus 42 px. At
        // a width of 280, segments are 10 px, the step is 11.5 px, and segments 25 to 27 start
        // past 280.
        const auto segmentWidth = (float) width / 28.0f;
        const auto step = segmentWidth + 1.5f;
        auto left = (float) x;
        juce::Path path;

        for (int k = 0; k < segments; ++k)
        {
            // Segment k lights once the proportion reaches k / 28, and its slant is 20% of its
            // width.
            fillSegment (g,
                         path,
                         left,
                         (float) y,
                         segmentWidth,
                         0.2f * segmentWidth,
                         (float) height,
                         proportion >= (float) k / 28.0f);
            left += step;
        }
    }
} // namespace

void SegmentMeterLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                                int x,
                                                int y,
                                                int width,
                                                int height,
                                                float,
                                                float,
                                                float,
                                                juce::Slider::SliderStyle,
                                                juce::Slider& slider)
{
    // The value is divided by the maximum alone, so the proportion is right only for sliders whose
    // minimum is 0; value 0.5 on a 0 to 1 slider gives 0.5.
    const auto proportion = (float) slider.getValue() / (float) slider.getMaximum();

    if (style == Style::output)
        drawOutputMeter (g, x, y, width, height, proportion);
    else
        drawDryWetMeter (g, x, y, width, height, proportion);
}
} // namespace halvex
