/*
 * Renders the lettered pictures onto transparent ARGB images. Each one fits or fills letters into
 * an area kept clear of the margins and of the extrusion, paints them with a style, softens them
 * for the size the editor shows, and fades their edges. Title cap heights are chosen so that every
 * title ends up with capitals of about the same on-screen height.
 */
#include "Artwork.h"
#include "ImageFilters.h"
#include "Palette.h"

namespace halvex
{
namespace artwork
{
    namespace
    {
        // Room for the extrusion (towards the lower right) and the halo around the letters.
        juce::Rectangle<float> letterArea (int width, int height, float capHeight, float margin)
        {
            // For caps 92 high, extrusion = 92/7 × 0.7 = 9.2. The area loses that much width and
            // moves 4.6 up and left, so the extrusion drawn towards the lower right stays inside
            // the image.
            const auto extrusion = capHeight / 7.0f * 0.7f;
            return juce::Rectangle<float> ((float) width, (float) height)
                .withSizeKeepingCentre ((float) width - 2.0f * margin - extrusion, capHeight)
                .translated (-extrusion * 0.5f, -extrusion * 0.5f);
        }

        // Six percent of the shorter side, rounded. A height of 132 gives 7.92, which rounds to 8.
        int edgeFade (int width, int height) { return juce::roundToInt (0.06f * (float) juce::jmin (width, height)); }

        // All titles end up with capitals of about this height on screen, whatever their picture size.
        constexpr float titleCapsOnScreen = 12.5f;
    } // namespace

    juce::Image nameLabel (const Lettering& lettering)
    {
        constexpr int width = 729, height = 132;
        juce::Image image (juce::Image::ARGB, width, height, true);
        const auto word = lettering.fit ("HALVEX", letterArea (width, height, 92.0f, 12.0f), 1.12f);
        Lettering::paint (image, word, accentStyle());
        filters::softenForDisplay (image, 27.0f / (float) height);
        filters::fadeEdges (image, edgeFade (width, height));
        return image;
    }

    juce::Image title (const Lettering& lettering, const juce::String& word, int width, int height, float displayHeight)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        // The cap height is the smaller of 74% of the height and the fraction that yields 12.5
        // on-screen pixels. SHAPER at 283 high and shown at 17 gets 283 × 12.5/17 ≈ 208. MIX at
        // 316 shown at 23 gets about 172.
        const auto capHeight = (float) height * juce::jmin (0.74f, titleCapsOnScreen / displayHeight);
        Lettering::paint (
            image, lettering.fit (word, letterArea (width, height, capHeight, (float) height * 0.06f)), titleStyle());
        // The display scale, for example 17/283 ≈ 0.06, tells the softening how much the picture
        // will be shrunk.
        filters::softenForDisplay (image, displayHeight / (float) height);
        filters::fadeEdges (image, edgeFade (width, height));
        return image;
    }

    juce::Image bandLetter (const Lettering& lettering, const juce::String& letter, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        // Unlike titles, each band letter is stretched across its whole area in both directions.
        const auto capHeight = (float) height * 0.8f;
        auto area = letterArea (width, height, capHeight, (float) width * 0.08f);
        Lettering::paint (image, lettering.fill (letter, area), titleStyle());
        // The editor shows each letter 39 pixels high.
        filters::softenForDisplay (image, 39.0f / (float) height);
        filters::fadeEdges (image, edgeFade (width, height));
        return image;
    }
} // namespace artwork
} // namespace halvex
