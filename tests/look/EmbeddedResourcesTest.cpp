/*
 * Decodes the pictures and the font compiled into BinaryData and checks properties the drawing
 * code relies on. These are each picture's pixel size and alpha channel, transparent corners on
 * pictures with alpha, the shape of the knob body and pointer ring, the background's tone, and
 * that the font loads under its family name, including through the combo box look-and-feel's
 * getPixelFont. The embeddedImages table drives the first two tests. The rest decode their picture
 * directly and sample pixels at fixed radii or at fractions of the size.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "look/CRTComboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace halvex;

namespace
{
// name only labels failures through SCOPED_TRACE; data and size locate the embedded bytes; width,
// height and alpha are what decoding must produce.
struct EmbeddedImage
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    bool alpha;
};

// Drawing code scales each picture from its full size, so every size here is part of the layout.
const EmbeddedImage embeddedImages[] {
    { "Background", BinaryData::Background_png, BinaryData::Background_pngSize, 1000, 400, false },
    { "LeftStripe", BinaryData::LeftStripe_png, BinaryData::LeftStripe_pngSize, 363, 722, true },
    { "RightStripe", BinaryData::RightStripe_png, BinaryData::RightStripe_pngSize, 363, 722, true },
    { "HalvexNameLabel", BinaryData::HalvexNameLabel_png, BinaryData::HalvexNameLabel_pngSize, 729, 132, true },
    { "HalvexLogoOnly", BinaryData::HalvexLogoOnly_png, BinaryData::HalvexLogoOnly_pngSize, 299, 528, true },
    { "Shaper", BinaryData::Shaper_png, BinaryData::Shaper_pngSize, 869, 283, true },
    { "Warper", BinaryData::Warper_png, BinaryData::Warper_pngSize, 837, 262, true },
    { "Warmer", BinaryData::Warmer_png, BinaryData::Warmer_pngSize, 883, 249, true },
    { "CircuitryLabel", BinaryData::CircuitryLabel_png, BinaryData::CircuitryLabel_pngSize, 910, 236, true },
    { "MixLabel", BinaryData::MixLabel_png, BinaryData::MixLabel_pngSize, 571, 316, true },
    { "OutputLabel", BinaryData::OutputLabel_png, BinaryData::OutputLabel_pngSize, 787, 203, true },
    { "BandLinkButton", BinaryData::BandLinkButton_png, BinaryData::BandLinkButton_pngSize, 578, 578, true },
    { "TLabel", BinaryData::TLabel_png, BinaryData::TLabel_pngSize, 308, 549, true },
    { "Blabel", BinaryData::Blabel_png, BinaryData::Blabel_pngSize, 318, 500, true },
    { "MLabel", BinaryData::MLabel_png, BinaryData::MLabel_pngSize, 345, 422, true },
    { "SLabel", BinaryData::SLabel_png, BinaryData::SLabel_pngSize, 311, 666, true },
    { "LLabel", BinaryData::LLabel_png, BinaryData::LLabel_pngSize, 270, 627, true },
    { "RLabel", BinaryData::RLabel_png, BinaryData::RLabel_pngSize, 341, 617, true },
    { "KnobCenter", BinaryData::KnobCenter_png, BinaryData::KnobCenter_pngSize, 1024, 1024, true },
    { "Knob_Gradation_True_White",
      BinaryData::Knob_Gradation_True_White_png,
      BinaryData::Knob_Gradation_True_White_pngSize,
      672,
      676,
      true },
};

// ImageFileFormat picks the decoder from the bytes themselves and returns an invalid Image when
// none accepts them, which the first test catches with isValid.
juce::Image decode (const EmbeddedImage& entry)
{
    return juce::ImageFileFormat::loadFrom (entry.data, (size_t) entry.size);
}

// Truncates toward zero: 0.5 of a 1000 by 400 picture samples (500, 200). A fraction of 1 would
// land one past the last column or row.
juce::Colour pixelAtFraction (const juce::Image& image, float fx, float fy)
{
    return image.getPixelAt ((int) (fx * (float) image.getWidth()), (int) (fy * (float) image.getHeight()));
}
} // namespace

TEST (EmbeddedResources, EveryImageDecodesToItsStatedSizeAndAlpha)
{
    for (const auto& entry : embeddedImages)
    {
        SCOPED_TRACE (entry.name);
        const auto image = decode (entry);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), entry.width);
        EXPECT_EQ (image.getHeight(), entry.height);
        EXPECT_EQ (image.hasAlphaChannel(), entry.alpha);
    }
}

TEST (EmbeddedResources, PicturesWithAlphaAreTransparentAtTheirCorners)
{
    // Titles, letters and emblems are laid over panels: anything opaque at a corner would show
    // as a box around them.
    for (const auto& entry : embeddedImages)
    {
        // Background is the only entry without alpha, so it alone is skipped.
        if (! entry.alpha)
            continue;

        SCOPED_TRACE (entry.name);
        const auto image = decode (entry);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getAlpha(), 0);
    }
}

TEST (EmbeddedResources, KnobBodyIsAnOpaqueDarkDiscOfAboutThreeQuartersOfTheWidth)
{
    const auto body =
        juce::ImageFileFormat::loadFrom (BinaryData::KnobCenter_png, (size_t) BinaryData::KnobCenter_pngSize);
    ASSERT_TRUE (body.isValid());

    // (512, 512) is the centre of the 1024 by 1024 body; dark means every channel stays below 60.
    const auto centre = body.getPixelAt (512, 512);
    EXPECT_EQ (centre.getAlpha(), 255);
    EXPECT_LT (juce::jmax (centre.getRed(), centre.getGreen(), centre.getBlue()), 60);

    // Opaque out to 0.35 of the width from the centre in every direction, gone by 0.4.
    for (int degrees = 0; degrees < 360; degrees += 15)
    {
        SCOPED_TRACE (degrees);
        const auto angle = juce::degreesToRadians ((float) degrees);
        const auto at = [&] (float radius)
        {
            // Image y grows downward, so subtracting the cosine puts 0 degrees at the top, and
            // adding the sine turns the angle clockwise. At 0 degrees a radius of 0.35 (358.4
            // pixels, truncated to 358) samples (512, 154).
            return body.getPixelAt (512 + (int) (radius * 1024.0f * std::sin (angle)),
                                    512 - (int) (radius * 1024.0f * std::cos (angle)));
        };

        // 0.35 and 0.40 of the width are about 358 and 409 pixels from the centre of the 1024
        // pixel picture.
        EXPECT_EQ (at (0.35f).getAlpha(), 255);
        EXPECT_EQ (at (0.40f).getAlpha(), 0);
    }
}

TEST (EmbeddedResources, PointerRingIsLightGreyWithItsMarksAtTheLowerLeftAndClearInside)
{
    const auto ring = juce::ImageFileFormat::loadFrom (BinaryData::Knob_Gradation_True_White_png,
                                                       (size_t) BinaryData::Knob_Gradation_True_White_pngSize);
    ASSERT_TRUE (ring.isValid());

    // For the 672 by 676 ring this gives (336, 338).
    const auto cx = ring.getWidth() / 2, cy = ring.getHeight() / 2;
    const auto pointAt = [&] (float degreesClockwiseFromTop, float radius)
    {
        const auto angle = juce::degreesToRadians (degreesClockwiseFromTop);
        // Unlike the knob body test, offsets here are rounded rather than truncated.
        return ring.getPixelAt (cx + juce::roundToInt (radius * std::sin (angle)),
                                cy - juce::roundToInt (radius * std::cos (angle)));
    };

    EXPECT_EQ (ring.getPixelAt (cx, cy).getAlpha(), 0);

    // The ring itself, near the rim, all the way round.
    for (int degrees = 0; degrees < 360; degrees += 30)
    {
        // A radius of 311 stays inside the 336 pixel half-width; the ring must be fully opaque
        // with red exactly 0xD3 at every 30 degree step.
        const auto onRing = pointAt ((float) degrees, 311.0f);
        EXPECT_EQ (onRing.getAlpha(), 255) << degrees;
        EXPECT_EQ (onRing.getRed(), 0xD3) << degrees;
    }

    // A rotary slider starts 216 degrees clockwise from the top: the marks must point there
    // and nowhere else.
    EXPECT_EQ (pointAt (216.0f, 240.0f).getAlpha(), 255);
    // 36, 126 and 306 are 216 plus 180, 270 and 90 degrees, so the marks are checked absent at the
    // other three quarters of the circle.
    for (const auto elsewhere : { 36.0f, 126.0f, 306.0f })
        EXPECT_EQ (pointAt (elsewhere, 240.0f).getAlpha(), 0) << elsewhere;
}

TEST (EmbeddedResources, BackgroundIsADarkPanelWithALighterFaceThanItsBorder)
{
    const auto background =
        juce::ImageFileFormat::loadFrom (BinaryData::Background_png, (size_t) BinaryData::Background_pngSize);
    ASSERT_TRUE (background.isValid());

    const auto corner = background.getPixelAt (0, 0);
    const auto face = pixelAtFraction (background, 0.5f, 0.5f);
    EXPECT_LT (juce::jmax (face.getRed(), face.getGreen(), face.getBlue()), 40);
    // A corner no brighter than the centre means the border is at most as bright as the face.
    EXPECT_LE (corner.getBrightness(), face.getBrightness());
}

TEST (EmbeddedResources, FontIsThePublishedPressStart2P)
{
    // The exact byte count pins the embedded file itself, not just any font of that family.
    EXPECT_EQ (BinaryData::PressStart2PRegular_ttfSize, 116008);

    // Loads the typeface from memory; a null result means the bytes are not a usable font.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::PressStart2PRegular_ttf,
                                                                   (size_t) BinaryData::PressStart2PRegular_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Press Start 2P");
}

TEST (EmbeddedResources, ComboLookAndFeelMakesPixelFontsOfTheRequestedHeight)
{
    CRTComboBoxLookAndFeel lookAndFeel;

    for (const auto height : { 9.0f, 10.0f, 11.0f })
    {
        const auto font = lookAndFeel.getPixelFont (height);
        EXPECT_EQ (font.getTypefaceName(), "Press Start 2P");
        // Checks the typeface the font resolves to as well as the name it was asked for, so a
        // fallback to another typeface fails here even if the requested name matches.
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Press Start 2P");
        EXPECT_FLOAT_EQ (font.getHeight(), height);
    }
}
