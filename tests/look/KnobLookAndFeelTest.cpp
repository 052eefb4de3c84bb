/*
 * Tests for the knob look-and-feel, which draw into images through look_testing::render and mostly
 * compare pixels. drawKnob calls drawRotarySlider with a throwaway slider.
 * expectedHundredPixelKnob builds a reference straight from the embedded body and ring pictures,
 * and whole knobs are matched against it exactly. pointerLitAt samples the mark radius to find
 * where the pointer sits. Further tests cover offset origins, sizes drawn alternately through one
 * instance, a one-pixel area, popup menu rows and the combo box.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "LookTestHelpers.h"
#include "look/HalvexKnobLookAndFeel.h"

using namespace halvex;

namespace
{
using look_testing::render;

constexpr float pi = juce::MathConstants<float>::pi;

// The image is (x + size) by (y + size), so a knob drawn away from the origin still fits. The
// default angles 1.2π and 2.8π can be swapped for others, since the look is expected to ignore
// them.
juce::Image drawKnob (HalvexKnobLookAndFeel& lookAndFeel,
                      int x,
                      int y,
                      int size,
                      float position,
                      float startAngle = 1.2f * pi,
                      float endAngle = 2.8f * pi)
{
    // Only needed because drawRotarySlider takes a slider; the position is passed separately.
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    return render (x + size,
                   y + size,
                   [&] (juce::Graphics& g)
                   { lookAndFeel.drawRotarySlider (g, x, y, size, size, position, startAngle, endAngle, slider); });
}

// The expected knob, composed independently from the embedded pictures: the body rescaled to
// 69 x 69 at (15, 15), the ring rescaled to 57 x 57, turned about (50, 50).
juce::Image expectedHundredPixelKnob (float ringAngle)
{
    const auto body =
        juce::ImageFileFormat::loadFrom (BinaryData::KnobCenter_png, (size_t) BinaryData::KnobCenter_pngSize)
            .rescaled (69, 69, juce::Graphics::highResamplingQuality);
    const auto ring = juce::ImageFileFormat::loadFrom (BinaryData::Knob_Gradation_True_White_png,
                                                       (size_t) BinaryData::Knob_Gradation_True_White_pngSize)
                          .rescaled (57, 57, juce::Graphics::highResamplingQuality);

    return render (
        100,
        100,
        [&] (juce::Graphics& g)
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageAt (body, 15, 15);
            // The ring is first moved by -28.5, half of 57, so its centre is at the origin. It is
            // then rotated and moved to (50, 50), the centre of the 100-pixel knob, so it turns
            // about its own middle.
            g.drawImageTransformed (
                ring,
                juce::AffineTransform::translation (-28.5f, -28.5f).rotated (ringAngle).translated (50.0f, 50.0f));
        });
}

// Whether the 100 x 100 knob shows a pointer mark around the point on the marks' radius at an
// angle clockwise from the top; the body is dark there otherwise.
bool pointerLitAt (const juce::Image& knob, float degreesClockwiseFromTop)
{
    // With y growing downward, x = 50 + 19 sin and y = 50 - 19 cos put 0 degrees at the top and
    // turn clockwise. For example, 90 degrees gives (69, 50).
    const auto angle = juce::degreesToRadians (degreesClockwiseFromTop);
    const auto cx = juce::roundToInt (50.0f + 19.0f * std::sin (angle));
    const auto cy = juce::roundToInt (50.0f - 19.0f * std::cos (angle));

    // A 3 x 3 patch absorbs rounding of the mark's position; any pixel brighter than 150 counts as
    // the mark.
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (look_testing::brightness (knob.getPixelAt (x, y)) > 150)
                return true;

    return false;
}
} // namespace

TEST (KnobLookAndFeel, HundredPixelKnobPlacesBodyAndRingExactly)
{
    HalvexKnobLookAndFeel lookAndFeel;

    // Position 0 leaves the ring unturned; position 1 turns it by 1.5π, i.e. 270 degrees.
    EXPECT_TRUE (look_testing::samePixels (drawKnob (lookAndFeel, 0, 0, 100, 0.0f), expectedHundredPixelKnob (0.0f)));
    EXPECT_TRUE (
        look_testing::samePixels (drawKnob (lookAndFeel, 0, 0, 100, 1.0f), expectedHundredPixelKnob (1.5f * pi)));
}

TEST (KnobLookAndFeel, BodyCoversItsCentreAndLeavesTheAreaEdgeClear)
{
    HalvexKnobLookAndFeel lookAndFeel;
    const auto knob = drawKnob (lookAndFeel, 0, 0, 100, 0.5f);

    EXPECT_EQ (knob.getPixelAt (50, 50).getAlpha(), 255);
    EXPECT_LT (look_testing::brightness (knob.getPixelAt (50, 50)), 60);

    // Outside the 69-pixel body square nothing is drawn but the ring's faint halo.
    for (const auto& p : { juce::Point<int> (14, 50), { 85, 50 }, { 50, 14 }, { 50, 85 }, { 5, 5 }, { 95, 95 } })
        EXPECT_LT (knob.getPixelAt (p.x, p.y).getAlpha(), 40) << p.toString();
}

TEST (KnobLookAndFeel, RingTurnsClockwiseThroughThreeQuartersOfACircle)
{
    HalvexKnobLookAndFeel lookAndFeel;

    // The marks start where a rotary slider's travel starts (216 degrees from the top) and
    // move 270 degrees clockwise over the range.
    const struct
    {
        float position;
        // Each angle is 216 + 270 × position, wrapped into 360. So 1/3 gives 306, 2/3 gives 396,
        // wrapped to 36, and 1 gives 486, wrapped to 126.
        float markDegrees;
    } cases[] { { 0.0f, 216.0f }, { 1.0f / 3.0f, 306.0f }, { 2.0f / 3.0f, 36.0f }, { 1.0f, 126.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto knob = drawKnob (lookAndFeel, 0, 0, 100, c.position);

        // Each drawing must light its own mark and none of the other three, so a wrong direction
        // or offset fails.
        for (const auto& other : cases)
            EXPECT_EQ (pointerLitAt (knob, other.markDegrees), other.markDegrees == c.markDegrees) << other.markDegrees;
    }
}

TEST (KnobLookAndFeel, SlidersOwnRotaryAnglesDoNotChangeTheDrawing)
{
    HalvexKnobLookAndFeel lookAndFeel;
    const auto standard = drawKnob (lookAndFeel, 0, 0, 100, 0.4f);
    // Start 0 and end π instead of the defaults; identical pixels show that only the position
    // drives the ring.
    const auto otherAngles = drawKnob (lookAndFeel, 0, 0, 100, 0.4f, 0.0f, pi);

    EXPECT_TRUE (look_testing::samePixels (standard, otherAngles));
}

TEST (KnobLookAndFeel, KnobFollowsItsAreaOrigin)
{
    HalvexKnobLookAndFeel lookAndFeel;
    const auto atOrigin = drawKnob (lookAndFeel, 0, 0, 100, 0.7f);
    const auto shifted = drawKnob (lookAndFeel, 30, 20, 100, 0.7f);

    // The shifted picture is 130 x 120; its 100 x 100 window at (30, 20) must match the knob drawn
    // at the origin.
    EXPECT_TRUE (look_testing::samePixels (atOrigin, shifted.getClippedImage ({ 30, 20, 100, 100 })));
}

TEST (KnobLookAndFeel, KnobsOfDifferentSizesDrawnAlternatelyStayCorrect)
{
    // One look-and-feel serves knobs of several sizes; its cache must follow the size drawn.
    HalvexKnobLookAndFeel shared;
    // Separate instances give references untouched by any earlier size.
    HalvexKnobLookAndFeel freshSmall, freshLarge;

    const auto small = drawKnob (shared, 0, 0, 100, 0.25f);
    const auto large = drawKnob (shared, 0, 0, 132, 0.25f);
    // Drawing 100 again after 132 checks that the cached 132-pixel pictures are not reused.
    const auto smallAgain = drawKnob (shared, 0, 0, 100, 0.25f);

    EXPECT_TRUE (look_testing::samePixels (small, drawKnob (freshSmall, 0, 0, 100, 0.25f)));
    EXPECT_TRUE (look_testing::samePixels (large, drawKnob (freshLarge, 0, 0, 132, 0.25f)));
    EXPECT_TRUE (look_testing::samePixels (smallAgain, small));
}

TEST (KnobLookAndFeel, TinyAreaDrawsNothingRatherThanAZeroSizedImage)
{
    HalvexKnobLookAndFeel lookAndFeel;
    const auto knob = drawKnob (lookAndFeel, 0, 0, 1, 0.5f);

    // A one-pixel area must leave the image fully transparent.
    EXPECT_EQ (knob.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (KnobLookAndFeel, PopupItemTextIsBrightenedWhenHighlightedAndNoBackgroundIsFilled)
{
    HalvexKnobLookAndFeel lookAndFeel;

    // The most opaque text pixel carries the text colour itself.
    const auto textColour = [&] (bool highlighted, const juce::Colour* colour)
    {
        const auto item =
            render (160,
                    30,
                    [&] (juce::Graphics& g)
                    {
                        // The arguments are separator false, active true, the highlight flag, not
                        // ticked, no submenu, the text, no shortcut, no icon, then the optional
                        // text colour.
                        lookAndFeel.drawPopupMenuItem (
                            g, { 0, 0, 160, 30 }, false, true, highlighted, false, false, "MMMM", {}, nullptr, colour);
                    });

        EXPECT_EQ (item.getPixelAt (1, 1).getAlpha(), 0); // no row background
        // A default juce::Colour has alpha 0, so the first visible pixel replaces it.
        juce::Colour strongest;
        for (int y = 0; y < item.getHeight(); ++y)
            for (int x = 0; x < item.getWidth(); ++x)
                if (item.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = item.getPixelAt (x, y);
        return strongest;
    };

    const juce::Colour white (0xFFFFFFFF), grey (0xFF808080);
    // Without a caller's colour the text is white.
    EXPECT_EQ (textColour (false, nullptr), white);
    EXPECT_EQ (textColour (true, nullptr), white); // brightening saturates
    EXPECT_EQ (textColour (false, &grey), grey);
    // 255 - (255 - 128) x 0.71428573, truncated.
    EXPECT_EQ (textColour (true, &grey), juce::Colour (0xFFA4A4A4));
}

TEST (KnobLookAndFeel, PopupSeparatorIsAGreyLineAcrossTheMiddle)
{
    HalvexKnobLookAndFeel lookAndFeel;
    const auto item =
        render (100,
                10,
                [&] (juce::Graphics& g)
                {
                    // With the separator flag set, the "ignored" text must not appear.
                    lookAndFeel.drawPopupMenuItem (
                        g, { 0, 0, 100, 10 }, true, true, false, false, false, "ignored", {}, nullptr, nullptr);
                });

    for (int y = 0; y < 10; ++y)
    {
        // A one-pixel line on the boundary between rows 4 and 5 half covers each.
        const auto c = item.getPixelAt (50, y);
        // Only rows 4 and 5 may carry the line, each at about half alpha and in a neutral grey
        // where red equals blue.
        if (y == 4 || y == 5)
        {
            EXPECT_NEAR (c.getAlpha(), 128, 2) << y;
            EXPECT_NEAR (c.getRed(), 0x80, 2) << y;
            EXPECT_EQ (c.getRed(), c.getBlue()) << y;
        }
        else
        {
            EXPECT_EQ (c.getAlpha(), 0) << y;
        }
    }

    // Pixels at both ends of row 5 show that the line spans the full item width.
    EXPECT_GT (item.getPixelAt (0, 5).getAlpha(), 0);
    EXPECT_GT (item.getPixelAt (99, 5).getAlpha(), 0);
}

TEST (KnobLookAndFeel, ComboBoxUsesTheBoxColoursAndCentresItsText)
{
    HalvexKnobLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF203040));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFFFF0000));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xFF00FF00));
    box.addItem ("MMM", 1);
    box.setSelectedId (1, juce::dontSendNotification);

    // The button area is x 70 to 100, full height. Pixel (90, 15) lies inside it yet must show the
    // background colour.
    const auto image =
        render (100, 30, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 100, 30, false, 70, 0, 30, 30, box); });

    // (10, 2) sits inside the outline and left of the text, so it is pure background.
    EXPECT_EQ (image.getPixelAt (10, 2), juce::Colour (0xFF203040));
    EXPECT_GT (image.getPixelAt (50, 0).getRed(), 0x60); // the outline
    EXPECT_EQ (image.getPixelAt (90, 15), juce::Colour (0xFF203040)); // no arrow

    // The text sits in the middle of the box.
    int left = 100, right = -1;
    // Text pixels are picked as strongly green with little red, matching the 0xFF00FF00 text
    // colour. That separates them from the red outline and the dark background; rows 4 to 25 keep
    // clear of the outline.
    for (int x = 0; x < 100; ++x)
        for (int y = 4; y < 26; ++y)
            if (image.getPixelAt (x, y).getGreen() > 0xC0 && image.getPixelAt (x, y).getRed() < 0x40)
                left = juce::jmin (left, x), right = juce::jmax (right, x);

    ASSERT_GE (right, left);
    // The midpoint of the leftmost and rightmost text columns must fall within 2 pixels of the
    // box's centre, 50.
    EXPECT_NEAR ((left + right) / 2.0, 50.0, 2.0);
}
