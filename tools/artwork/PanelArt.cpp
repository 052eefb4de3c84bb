#include "Artwork.h"
#include "ImageFilters.h"
#include "Palette.h"

namespace halvex
{
namespace artwork
{
    juce::Image background()
    {
        // Shown 1:1 behind the whole window and also stretched into panels a tenth as wide, so the
        // frame is wide and smooth enough to survive that squeeze, and the texture is faint.
        constexpr int width = 1000, height = 400;
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);

        g.fillAll (palette::colour (palette::panelDeep));

        const juce::Rectangle<float> outer (10.0f, 7.0f, (float) width - 20.0f, (float) height - 14.0f);
        g.setGradientFill ({ palette::colour (palette::bevelLight),
                             outer.getX(),
                             outer.getY(),
                             palette::colour (palette::bevelDark),
                             outer.getRight(),
                             outer.getBottom(),
                             false });
        g.fillRoundedRectangle (outer, 30.0f);

        const auto face = outer.reduced (12.0f, 8.0f);
        g.setGradientFill ({ palette::colour (palette::panelRaised),
                             0.0f,
                             face.getY(),
                             palette::colour (palette::panel),
                             0.0f,
                             face.getBottom(),
                             false });
        g.fillRoundedRectangle (face, 22.0f);

        // Soft sinusoidal scanlines: a hard-edged pattern would beat against the squeezed panels.
        g.saveState();
        g.reduceClipRegion (face.toNearestInt());
        for (int y = 0; y < height; ++y)
        {
            const auto shade = 0.5f + 0.5f * std::sin ((float) y * juce::MathConstants<float>::twoPi / 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.10f * shade));
            g.fillRect (0, y, width, 1);
        }
        g.restoreState();

        // The tube's vignette: the face darkens towards its rounded corners.
        juce::ColourGradient vignette (juce::Colours::transparentBlack,
                                       face.getCentreX(),
                                       face.getCentreY(),
                                       juce::Colours::black.withAlpha (0.45f),
                                       face.getX(),
                                       face.getY(),
                                       true);
        vignette.addColour (0.55, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillRoundedRectangle (face, 22.0f);

        g.setColour (palette::colour (palette::line).withAlpha (0.16f));
        g.drawRoundedRectangle (face.reduced (1.0f), 21.0f, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (outer.expanded (1.0f), 31.0f, 2.0f);
        return image;
    }

    juce::Image leftStripe()
    {
        // Four bars rising to the right, flush with the left edge, their right ends stepped back one
        // after another; the colours run from the turquoise accent to the yellow-green one.
        constexpr int width = 363, height = 722;
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);

        constexpr int bars = 4;
        const float rise = 0.6f; // vertical rise per horizontal pixel
        const float thickness = 84.0f, gap = 36.0f;
        const float firstTop = 24.0f + rise * (float) width;
        const juce::Colour colours[bars] {
            palette::colour (palette::turquoise),
            palette::colour (palette::turquoise).interpolatedWith (palette::colour (palette::line), 0.55f),
            palette::colour (palette::lime).interpolatedWith (palette::colour (palette::line), 0.45f),
            palette::colour (palette::lime)
        };

        for (int i = 0; i < bars; ++i)
        {
            const auto top = firstTop + (float) i * (thickness + gap);
            const auto length = (float) width - (float) i * 62.0f;

            juce::Path bar;
            bar.startNewSubPath (0.0f, top);
            bar.lineTo (length, top - rise * length);
            bar.lineTo (length, top - rise * length + thickness);
            bar.lineTo (0.0f, top + thickness);
            bar.closeSubPath();

            g.setGradientFill ({ colours[i].brighter (0.25f),
                                 0.0f,
                                 top - rise * length,
                                 colours[i].darker (0.35f),
                                 length,
                                 top + thickness,
                                 false });
            g.fillPath (bar);

            // A bright lip along each bar's upper edge.
            juce::Path lip;
            lip.startNewSubPath (0.0f, top);
            lip.lineTo (length, top - rise * length);
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            g.strokePath (lip, juce::PathStrokeType (14.0f));
        }

        filters::softenForDisplay (image, 0.15f);
        return image;
    }

    juce::Image rightStripe() { return filters::mirroredHorizontally (leftStripe()); }
} // namespace artwork
} // namespace halvex
