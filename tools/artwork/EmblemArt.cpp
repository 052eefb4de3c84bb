/*
 * Draws the logo and the band-link emblem as ARGB pictures at their full pixel size. The logo
 * layers a blurred turquoise halo, a gradient-stroked diamond outline, and a smaller diamond core.
 * The core is split by two clip regions into a turquoise upper half and a lime lower half, and the
 * whole picture is softened afterwards. bandLink rasterises two rotated stadium-shaped links into
 * single-channel masks and combines them pixel by pixel, so each link lies over the other at one
 * crossing. The resulting silhouette is then painted with a diagonal gradient.
 */
#include "Artwork.h"
#include "ImageFilters.h"
#include "Palette.h"

namespace halvex
{
namespace artwork
{
    juce::Image logo()
    {
        // A diamond cut into two halves, one per band, in the two accent colours.
        constexpr int width = 299, height = 528;
        juce::Image image (juce::Image::ARGB, width, height, true);

        const auto cx = (float) width * 0.5f, cy = (float) height * 0.5f;
        // Builds a closed diamond with its four tips above, right of, below and left of the
        // picture's centre.
        const auto diamond = [cx, cy] (float halfWidth, float halfHeight)
        {
            juce::Path p;
            p.startNewSubPath (cx, cy - halfHeight);
            p.lineTo (cx + halfWidth, cy);
            p.lineTo (cx, cy + halfHeight);
            p.lineTo (cx - halfWidth, cy);
            p.closeSubPath();
            return p;
        };

        // Half-extents of 119.5 by 224 place the tips 30 px from the sides and 40 px from the top
        // and bottom. This leaves room for the 30 px stroke and the halo's blur.
        const auto outline = diamond (cx - 30.0f, cy - 40.0f);
        // The core spans 57.5 by 132 half-extents, well inside the outline's inner edge.
        const auto core = diamond (cx - 92.0f, cy - 132.0f);

        {
            // The halo is stroked on its own image so that the blur spreads only the glow and not
            // the crisp outline drawn next.
            juce::Image halo (juce::Image::ARGB, width, height, true);
            juce::Graphics g (halo);
            g.setColour (palette::colour (palette::turquoise).withAlpha (0.5f));
            g.strokePath (outline, juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered));
            filters::blur (halo, 9);
            juce::Graphics (image).drawImageAt (halo, 0, 0);
        }

        juce::Graphics g (image);
        g.setGradientFill ({ palette::colour (palette::lineBright),
                             cx,
                             0.0f,
                             palette::colour (palette::lineDim),
                             cx,
                             (float) height,
                             false });
        g.strokePath (outline, juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered));

        // The two clip rectangles below leave a 26 px horizontal band across the middle of the
        // core unfilled, which splits it into two halves.
        const auto gap = 26.0f;
        g.saveState();
        // With height 528, the upper clip runs from 0 down to 264 - 13 = 251.
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, (float) width, cy - gap * 0.5f).toNearestInt());
        g.setGradientFill ({ palette::colour (palette::turquoise).brighter (0.2f),
                             cx,
                             0.0f,
                             palette::colour (palette::turquoiseDeep),
                             cx,
                             cy,
                             false });
        g.fillPath (core);
        g.restoreState();

        g.saveState();
        // The lower clip starts at 277. Its height of cy reaches past the bottom edge, which the
        // image bounds cut off.
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, cy + gap * 0.5f, (float) width, cy).toNearestInt());
        g.setGradientFill ({ palette::colour (palette::lime),
                             cx,
                             cy,
                             palette::colour (palette::limeDeep),
                             cx,
                             (float) height,
                             false });
        g.fillPath (core);
        g.restoreState();

        // 36 / 528 is about 0.068, a sampling step of about 14.7 px, which gives a blur radius of
        // 3.
        filters::softenForDisplay (image, 36.0f / (float) height);
        return image;
    }

    juce::Image bandLink()
    {
        // The editor turns every pixel that is not fully transparent into solid grey, so this is a
        // clean silhouette: no glow, and the gaps where the links pass over each other are empty.
        constexpr int size = 578;
        constexpr float thickness = 64.0f, gap = 20.0f;
        const auto centre = (float) size * 0.5f;
        const auto offset = 76.0f;

        const auto link = [] (float x, float y)
        {
            juce::Path outline;
            // A 340 by 184 rectangle with 92 px corners, half its height, has fully round ends. It
            // is centred on the origin so the rotation turns it about its own middle.
            outline.addRoundedRectangle (-170.0f, -92.0f, 340.0f, 184.0f, 92.0f);
            // Rotating by -45 degrees in y-down coordinates tilts the long axis towards the upper
            // right. Both centres lie on the line x + y = 578, so the two links share one axis.
            outline.applyTransform (
                juce::AffineTransform::rotation (-juce::MathConstants<float>::pi * 0.25f).translated (x, y));
            return outline;
        };

        const auto stroked = [] (const juce::Path& outline, float width)
        {
            juce::Path p;
            // Turns the outline into a ring of the given width, so each link is a hollow band
            // rather than a filled shape.
            juce::PathStrokeType (width).createStrokedPath (p, outline);
            return p;
        };

        const auto lower = link (centre - offset, centre + offset);
        const auto upper = link (centre + offset, centre - offset);

        const auto lowerMask = filters::maskOf (stroked (lower, thickness), size, size);
        const auto upperMask = filters::maskOf (stroked (upper, thickness), size, size);
        // The cut masks are 40 px wider than the links, reaching 20 px past each side. Subtracting
        // them leaves the 20 px gap where one link passes over the other.
        const auto lowerCut = filters::maskOf (stroked (lower, thickness + 2.0f * gap), size, size);
        const auto upperCut = filters::maskOf (stroked (upper, thickness + 2.0f * gap), size, size);

        const juce::Image::BitmapData lm (lowerMask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData um (upperMask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData lc (lowerCut, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData uc (upperCut, juce::Image::BitmapData::readOnly);

        juce::Image silhouette (juce::Image::SingleChannel, size, size, true);
        {
            juce::Image::BitmapData out (silhouette, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < size; ++y)
            {
                for (int x = 0; x < size; ++x)
                {
                    // The links cross once on each side of their common axis (x + y = size): the lower
                    // link passes over at the upper-left crossing, the upper link at the lower-right one.
                    const bool lowerOnTop = x + y < size;
                    auto a = filters::maskValue (lm, x, y);
                    auto b = filters::maskValue (um, x, y);

                    // Above the axis, the upper link is erased wherever the widened lower link
                    // lies, and below it the reverse.
                    if (lowerOnTop)
                        b *= 1.0f - filters::maskValue (lc, x, y);
                    else
                        a *= 1.0f - filters::maskValue (uc, x, y);

                    *out.getPixelPointer (x, y) = (juce::uint8) juce::roundToInt (juce::jmax (a, b) * 255.0f);
                }
            }
        }

        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.setGradientFill ({ palette::colour (palette::lineBright),
                             0.0f,
                             0.0f,
                             palette::colour (palette::lineDim),
                             (float) size,
                             (float) size,
                             false });
        // With the last argument true, the single-channel silhouette is used as alpha and filled
        // with the current gradient.
        g.drawImageAt (silhouette, 0, 0, true);
        return image;
    }
} // namespace artwork
} // namespace halvex
