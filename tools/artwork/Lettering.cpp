/*
 * Turns text in a pixel typeface into paths fitted to a box, then paints them as extruded,
 * glowing, scanlined words. naturalPath lays the text out at 100 px and measures a cap box from
 * the text's width and the height of "H". fit maps that cap box into the target area. fill chooses
 * the width stretch that makes it fill the area exactly. paint sizes its extrusion, blur and row
 * shading from the FittedWord's fontPixel, so every effect follows the letters' grid. titleStyle
 * and accentStyle supply the two colour sets.
 */
#include "Lettering.h"

#include "ImageFilters.h"
#include "Palette.h"

namespace halvex
{
namespace
{
    // Press Start 2P draws every capital on a grid seven pixels high.
    constexpr float capRows = 7.0f;
} // namespace

Lettering::Lettering (juce::Typeface::Ptr pixelTypeface) : typeface (std::move (pixelTypeface)) {}

juce::Path Lettering::naturalPath (const juce::String& text, juce::Rectangle<float>& capBox) const
{
    const auto font = juce::Font (typeface).withHeight (100.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    // Measure the capitals on "H" so that letters with overshoots (none here) or punctuation never
    // shift the grid.
    juce::GlyphArrangement reference;
    reference.addLineOfText (font, "H", 0.0f, 0.0f);
    juce::Path referencePath;
    reference.createPath (referencePath);
    const auto capBounds = referencePath.getBounds();
    const auto bounds = path.getBounds();
    // The cap box takes its horizontal extent from the text and its vertical extent from "H".
    // Glyph parts above or below the capitals therefore never change the vertical scale.
    capBox = { bounds.getX(), capBounds.getY(), bounds.getWidth(), capBounds.getHeight() };
    return path;
}

FittedWord Lettering::fit (const juce::String& text, juce::Rectangle<float> area, float widthStretch) const
{
    juce::Rectangle<float> capBox;
    auto path = naturalPath (text, capBox);

    const auto scaleY = area.getHeight() / capBox.getHeight();
    // Height always fills the area. Width follows the stretch but never exceeds the area: a 500 by
    // 70 cap box fitted to 200 by 40 gives scaleY 0.571 but scaleX only 0.4.
    const auto scaleX = juce::jmin (scaleY * widthStretch, area.getWidth() / capBox.getWidth());
    const auto fitted =
        capBox.withSize (capBox.getWidth() * scaleX, capBox.getHeight() * scaleY).withCentre (area.getCentre());

    // Moves the cap box's corner to the origin, scales it, then places it at the fitted box's
    // corner, so the capitals land exactly in the fitted rectangle.
    const auto transform = juce::AffineTransform::translation (-capBox.getX(), -capBox.getY())
                               .scaled (scaleX, scaleY)
                               .translated (fitted.getX(), fitted.getY());
    path.applyTransform (transform);

    // One font pixel is a seventh of the cap height, scaled separately along each axis.
    const auto pixel = capBox.getHeight() / capRows;
    return { path, fitted, { pixel * scaleX, pixel * scaleY } };
}

FittedWord Lettering::fill (const juce::String& letter, juce::Rectangle<float> area) const
{
    juce::Rectangle<float> capBox;
    naturalPath (letter, capBox);
    // This stretch makes scaleY times stretch equal to the width limit, so scaleX equals it
    // exactly and the letter fills the area in both directions. The text is laid out twice as a
    // result.
    return fit (letter, area, (area.getWidth() / capBox.getWidth()) / (area.getHeight() / capBox.getHeight()));
}

void Lettering::paint (juce::Image& target, const FittedWord& word, const LetterStyle& style)
{
    const auto& box = word.capBox;
    // The extrusion is measured in font pixels, so it keeps its proportion to the letters at any
    // size.
    const auto depth = word.fontPixel * style.extrusionDepth;

    {
        // A wide, faint halo in the accent colour, like phosphor bloom around bright text.
        juce::Image halo (juce::Image::ARGB, target.getWidth(), target.getHeight(), true);
        {
            juce::Graphics g (halo);
            g.setColour (style.glow);
            g.fillPath (word.glyphs);
            // The offset copy makes the glow cover the extrusion as well as the face.
            g.fillPath (word.glyphs, juce::AffineTransform::translation (depth.x, depth.y));
        }
        filters::blur (halo, juce::jmax (2, juce::roundToInt (word.fontPixel.y * 0.6f)));
        juce::Graphics g (target);
        g.drawImageAt (halo, 0, 0);
    }

    juce::Graphics g (target);

    // A solid extrusion: the word repeated step by step along the depth, far copies darker.
    const int steps = juce::jmax (2, juce::roundToInt (juce::jmax (depth.x, depth.y)));
    // Copies are drawn from farthest to nearest, so nearer and brighter ones cover the rest. The
    // first has f = 1, full offset and the far colour; the last has f = 1 / steps.
    for (int i = steps; i > 0; --i)
    {
        const auto f = (float) i / (float) steps;
        g.setColour (style.extrusion.interpolatedWith (style.extrusionFar, f));
        g.fillPath (word.glyphs, juce::AffineTransform::translation (depth.x * f, depth.y * f));
    }

    g.setGradientFill ({ style.faceTop, 0.0f, box.getY(), style.faceBottom, 0.0f, box.getBottom(), false });
    g.fillPath (word.glyphs);

    // Each pixel row of the font darkens towards its foot, which reads as a CRT's scanlines even
    // when the word is shown a few pixels high.
    g.saveState();
    // Clipping to the glyphs keeps the row shading on the letter faces only.
    g.reduceClipRegion (word.glyphs);
    const auto rowHeight = word.fontPixel.y;
    // Steps one font pixel at a time from the cap top; seven rows cover a capital. The 0.5 margin
    // stops a sliver row created by rounding error.
    for (float top = box.getY(); top < box.getBottom() - 0.5f; top += rowHeight)
    {
        g.setGradientFill ({ juce::Colours::transparentBlack,
                             0.0f,
                             top + rowHeight * 0.35f,
                             juce::Colours::black.withAlpha (style.rowShade),
                             0.0f,
                             top + rowHeight,
                             false });
        // Widened by 1 px each side so the antialiased glyph edges are shaded too.
        g.fillRect (box.getX() - 1.0f, top, box.getWidth() + 2.0f, rowHeight);
    }
    g.restoreState();
}

LetterStyle titleStyle()
{
    LetterStyle style;
    style.faceTop = palette::colour (palette::lineBright);
    style.faceBottom = palette::colour (palette::lineDim);
    style.extrusion = palette::colour (palette::turquoise);
    style.extrusionFar = palette::colour (palette::turquoiseDeep);
    style.glow = palette::colour (palette::turquoise).withAlpha (0.22f);
    return style;
}

LetterStyle accentStyle()
{
    // Starts from the title style and overrides all five colours it sets, so only LetterStyle's
    // own defaults carry over.
    auto style = titleStyle();
    style.faceTop = palette::colour (palette::lineBright);
    style.faceBottom = palette::colour (palette::line);
    style.extrusion = palette::colour (palette::lime);
    style.extrusionFar = palette::colour (palette::limeDeep);
    style.glow = palette::colour (palette::lime).withAlpha (0.18f);
    return style;
}
} // namespace halvex
