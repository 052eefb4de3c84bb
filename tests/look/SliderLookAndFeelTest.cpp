#include <gtest/gtest.h>

#include "LookTestHelpers.h"
#include "look/SegmentMeterLookAndFeel.h"

#include <vector>

using namespace halvex;

namespace
{
using look_testing::render;
using Style = SegmentMeterLookAndFeel::Style;

const juce::Colour lit (0xFFD3D3D3);

// Draws a meter for a slider holding value on the range 0 ... maximum. The position arguments
// are deliberately nonsense: the meters read the slider itself.
juce::Image
    drawMeter (juce::LookAndFeel& lookAndFeel, int imageWidth, int width, int height, double value, double maximum)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, maximum);
    slider.setValue (value, juce::dontSendNotification);

    return render (imageWidth,
                   height,
                   [&] (juce::Graphics& g) {
                       lookAndFeel.drawLinearSlider (
                           g, 0, 0, width, height, 123.0f, 7.0f, 9.0f, juce::Slider::LinearHorizontal, slider);
                   });
}

struct Segment
{
    float left, width, slant;
};

// The rows' geometry worked out from their description: output segments widen linearly from
// 0.3 to 1.4 sixteenths of the width with 2-pixel gaps; dry/wet segments are a 28th wide with
// 1.5-pixel gaps.
std::vector<Segment> outputSegments (float width)
{
    std::vector<Segment> segments;
    float left = 0.0f;
    for (int k = 0; k < 16; ++k)
    {
        const auto w = (0.3f + (1.4f - 0.3f) * (float) k / 15.0f) * width / 16.0f;
        segments.push_back ({ left, w, 0.3f * w });
        left += w + 2.0f;
    }
    return segments;
}

std::vector<Segment> dryWetSegments (float width)
{
    std::vector<Segment> segments;
    const auto w = width / 28.0f;
    for (int k = 0; k < 28; ++k)
        segments.push_back ({ (float) k * (w + 1.5f), w, 0.2f * w });
    return segments;
}

// Reads each segment at its centre, half way down, and counts the lit ones; every segment must
// be either lit or unlit, and the lit ones must come first.
int countLit (const juce::Image& meter, const std::vector<Segment>& segments)
{
    const auto y = meter.getHeight() / 2;
    int litCount = 0;
    bool seenUnlit = false;

    for (size_t k = 0; k < segments.size(); ++k)
    {
        const auto& s = segments[k];
        const auto c = meter.getPixelAt ((int) (s.left + s.width * 0.5f - s.slant * 0.5f), y);

        if (c == lit)
        {
            EXPECT_FALSE (seenUnlit) << "segment " << k << " lit after an unlit one";
            ++litCount;
        }
        else
        {
            EXPECT_EQ (c.getAlpha(), 0x33) << "segment " << k;
            EXPECT_NEAR (c.getRed(), 0x55, 2) << "segment " << k;
            seenUnlit = true;
        }
    }

    return litCount;
}
} // namespace

TEST (SliderLookAndFeels, OutputMetersLightSegmentsFromTheLeft)
{
    SegmentMeterLookAndFeel top { Style::output };
    SegmentMeterLookAndFeel bottom { Style::output };

    // Output levels run from 0 to 2; the meter shows value over maximum.
    const struct
    {
        double value, maximum;
        int litSegments;
    } cases[] {
        { 0.0, 2.0, 1 }, // 0 is at least 0 x 1/16: never all dark
        { 1.0, 2.0, 9 }, // half: segments 0 to 8
        { 0.9998, 2.0, 8 }, // just under half
        { 2.0, 2.0, 16 },   { 0.5, 1.0, 9 }, // the maximum comes from the slider
        { 0.0625, 1.0, 2 },
    };

    for (auto* lookAndFeel : { static_cast<juce::LookAndFeel*> (&top), static_cast<juce::LookAndFeel*> (&bottom) })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.value) + " of " + juce::String (c.maximum));
            const auto meter = drawMeter (*lookAndFeel, 200, 200, 20, c.value, c.maximum);
            EXPECT_EQ (countLit (meter, outputSegments (200.0f)), c.litSegments);
        }
    }
}

TEST (SliderLookAndFeels, BothOutputMetersDrawAlike)
{
    SegmentMeterLookAndFeel top { Style::output };
    SegmentMeterLookAndFeel bottom { Style::output };

    for (const auto value : { 0.0, 0.7, 1.3, 2.0 })
        EXPECT_TRUE (look_testing::samePixels (drawMeter (top, 180, 160, 20, value, 2.0),
                                               drawMeter (bottom, 180, 160, 20, value, 2.0)))
            << value;
}

TEST (SliderLookAndFeels, DryWetMeterLightsSegmentsFromTheLeft)
{
    SegmentMeterLookAndFeel lookAndFeel { Style::dryWet };

    const struct
    {
        double value;
        int litSegments;
    } cases[] { { 0.0, 1 }, { 0.5, 15 }, { 0.49, 14 }, { 1.0, 28 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // Wide enough to see all 28 segments: the row is 40.5 pixels longer than the area.
        const auto meter = drawMeter (lookAndFeel, 340, 280, 10, c.value, 1.0);
        EXPECT_EQ (countLit (meter, dryWetSegments (280.0f)), c.litSegments);
    }
}

TEST (SliderLookAndFeels, OutputSegmentsAtOneHundredSixtyPixelsRunPastTheRightEdge)
{
    SegmentMeterLookAndFeel lookAndFeel { Style::output };
    const auto meter = drawMeter (lookAndFeel, 220, 160, 20, 2.0, 2.0);
    const auto litAtTop = [&] (int x) { return meter.getPixelAt (x, 0).getAlpha() > 200; };

    // Segment 0: 3 pixels wide at x 0, then the 2-pixel gap.
    EXPECT_TRUE (litAtTop (0) && litAtTop (2));
    EXPECT_FALSE (litAtTop (3) || litAtTop (4));

    // Segment 15: 14 pixels wide at x 152, so it ends 6 pixels past a 160-pixel area.
    EXPECT_FALSE (litAtTop (151));
    EXPECT_TRUE (litAtTop (152) && litAtTop (159) && litAtTop (165));
    EXPECT_FALSE (litAtTop (166));
}

TEST (SliderLookAndFeels, SegmentsLeanToTheRight)
{
    SegmentMeterLookAndFeel lookAndFeel { Style::output };
    const auto meter = drawMeter (lookAndFeel, 220, 160, 40, 2.0, 2.0);

    // Segment 15 starts at 152 at the top and 0.3 x 14 = 4.2 pixels further left at the bottom,
    // inside the gap that separates it from segment 14 at the top.
    EXPECT_EQ (meter.getPixelAt (150, 0).getAlpha(), 0);
    EXPECT_EQ (meter.getPixelAt (150, 39), lit);
    EXPECT_EQ (meter.getPixelAt (163, 0), lit);
    EXPECT_EQ (meter.getPixelAt (163, 39).getAlpha(), 0);
}

TEST (SliderLookAndFeels, DryWetAtOneHundredNinetyPixelsShowsNothingAboveTwentyThreeTwentyEighths)
{
    SegmentMeterLookAndFeel lookAndFeel { Style::dryWet };
    const auto inArea = [&] (double value) { return drawMeter (lookAndFeel, 190, 190, 10, value, 1.0); };

    // Segments 24 to 27 lie wholly past the edge.
    EXPECT_TRUE (look_testing::samePixels (inArea (24.0 / 28.0), inArea (1.0)));

    // Segment 23 starts at 190.57; only its lower-left corner, pulled back by the 1.357-pixel
    // slant, reaches into the last column.
    const auto below = inArea (22.9 / 28.0);
    const auto at = inArea (23.0 / 28.0);

    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 190; ++x)
        {
            const bool differs = below.getPixelAt (x, y) != at.getPixelAt (x, y);
            if (x < 189 || y < 3)
            {
                EXPECT_FALSE (differs) << x << ", " << y;
            }
        }
    }

    EXPECT_NE (below.getPixelAt (189, 9), at.getPixelAt (189, 9));
}

TEST (SliderLookAndFeels, MetersDrawOnlyTheSegments)
{
    SegmentMeterLookAndFeel output { Style::output };
    SegmentMeterLookAndFeel dryWet { Style::dryWet };

    // No track, thumb or background: the gaps stay transparent.
    const auto outputMeter = drawMeter (output, 200, 160, 20, 1.0, 2.0);
    const auto dryWetMeter = drawMeter (dryWet, 340, 280, 10, 0.5, 1.0);

    EXPECT_EQ (outputMeter.getPixelAt (3, 0).getAlpha(), 0);
    EXPECT_EQ (dryWetMeter.getPixelAt (10, 0).getAlpha(), 0);
    EXPECT_EQ (outputMeter.getPixelAt (199, 10).getAlpha(), 0);
}
