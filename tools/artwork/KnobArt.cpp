/*
 * Draws the knob body and the ring with start marks at large sizes, then softens each for its
 * display scale. knobCenter stacks filled discs from the outside in: a bevelled rim, a dark
 * groove, a radially shaded face, a sheen on the upper part, and a centre cap with a dark outline.
 * knobGradation builds an annulus and three inward marks. It draws a blurred faint copy of them
 * first as a halo, then the solid shapes on top.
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
        // Knobs show the body at about 70 to 90 pixels and the ring at 60 to 80.
        constexpr float knobDisplayScale = 0.08f;
        // Passed to softenForDisplay: 0.1 means a sampling step of 10 px and a blur radius of 2.
        constexpr float ringDisplayScale = 0.1f;

        // Clockwise from twelve o'clock, where a rotary slider's travel starts by default.
        constexpr float minimumAngle = 1.2f * juce::MathConstants<float>::pi;

        // Angle 0 points straight up and pi/2 to the right, because y grows downwards. The minimum
        // angle of 1.2 pi is 216 degrees, below and left of centre.
        juce::Point<float> polar (juce::Point<float> centre, float radius, float clockwiseFromTop)
        {
            return centre + juce::Point<float> (std::sin (clockwiseFromTop), -std::cos (clockwiseFromTop)) * radius;
        }
    } // namespace

    juce::Image knobCenter()
    {
        constexpr int size = 1024;
        // A diameter of 768 is three quarters of 1024.
        constexpr float radius = 384.0f; // three quarters of the width
        const juce::Point<float> c ((float) size * 0.5f, (float) size * 0.5f);
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);

        // A square of side 2r centred on the picture, the bounds for a circle of radius r.
        const auto disc = [&c] (float r) { return juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c); };

        // Bevelled rim, lit from the upper left.
        g.setGradientFill ({ palette::colour (palette::bevelLight).brighter (0.2f),
                             c.x - radius,
                             c.y - radius,
                             palette::colour (palette::bevelDark),
                             c.x + radius,
                             c.y + radius,
                             false });
        g.fillEllipse (disc (radius));

        g.setColour (palette::colour (palette::bevelDark));
        // The face drawn next has radius 334, so this dark disc shows as a 14 px groove inside the
        // 36 px rim.
        g.fillEllipse (disc (348.0f));

        // A radial gradient centred up and left of the middle. Its radius is the distance to the
        // second point, about 515 px, so the face darkens towards the lower right.
        juce::ColourGradient face (palette::colour (0xFF1C2530),
                                   c.x - 90.0f,
                                   c.y - 130.0f,
                                   palette::colour (palette::panel),
                                   c.x + 120.0f,
                                   c.y + 340.0f,
                                   true);
        g.setGradientFill (face);
        g.fillEllipse (disc (334.0f));

        // A soft sheen on the upper half of the face.
        g.setGradientFill ({ juce::Colours::white.withAlpha (0.07f),
                             c.x,
                             c.y - 334.0f,
                             juce::Colours::transparentWhite,
                             c.x,
                             c.y + 40.0f,
                             false });
        // Trimming 200 px off the bottom of the 668 px box and 40 px off each side limits the
        // sheen to a narrower ellipse over the upper face.
        g.fillEllipse (disc (334.0f).withTrimmedBottom (200.0f).reduced (40.0f, 0.0f));

        // A shallow centre cap.
        g.setGradientFill ({ palette::colour (palette::panelDeep),
                             c.x - 110.0f,
                             c.y - 110.0f,
                             palette::colour (0xFF18202A),
                             c.x + 110.0f,
                             c.y + 110.0f,
                             false });
        g.fillEllipse (disc (110.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The outline at radius 112, 8 px wide, straddles the cap's 110 px edge.
        g.drawEllipse (disc (112.0f), 8.0f);

        filters::softenForDisplay (image, knobDisplayScale);
        return image;
    }

    juce::Image knobGradation()
    {
        constexpr int width = 672, height = 676;
        const juce::Point<float> c ((float) width * 0.5f, (float) height * 0.5f);
        constexpr float outerRadius = 326.0f, innerRadius = 296.0f;

        juce::Path ring;
        ring.addEllipse (juce::Rectangle<float> (outerRadius * 2.0f, outerRadius * 2.0f).withCentre (c));
        ring.addEllipse (juce::Rectangle<float> (innerRadius * 2.0f, innerRadius * 2.0f).withCentre (c));
        // Even-odd filling makes the inner ellipse a hole, leaving a ring 30 px wide.
        ring.setUsingNonZeroWinding (false);

        // Three marks pointing inwards at the start of the travel, the middle one longest.
        const auto spread = juce::degreesToRadians (12.0f);
        // Each mark runs from just inside the ring, at radius 300, inwards to the given radius and
        // is stroked 30 px wide. The middle mark is 124 px long and the side marks 78 px.
        const auto mark = [&c] (float angle, float inner)
        {
            juce::Path p;
            p.startNewSubPath (polar (c, innerRadius + 4.0f, angle));
            p.lineTo (polar (c, inner, angle));
            juce::Path stroked;
            juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square)
                .createStrokedPath (stroked, p);
            return stroked;
        };

        juce::Path marks;
        marks.addPath (mark (minimumAngle - spread, 222.0f));
        marks.addPath (mark (minimumAngle, 176.0f));
        marks.addPath (mark (minimumAngle + spread, 222.0f));

        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Image halo (juce::Image::ARGB, width, height, true);
            juce::Graphics g (halo);
            g.setColour (palette::colour (palette::line).withAlpha (0.3f));
            g.fillPath (ring);
            g.fillPath (marks);
            // Blurs the faint copy of the ring and marks into a glow before the solid shapes are
            // drawn over it.
            filters::blur (halo, 8);
            juce::Graphics (image).drawImageAt (halo, 0, 0);
        }

        juce::Graphics g (image);
        g.setColour (palette::colour (palette::line));
        g.fillPath (ring);
        g.fillPath (marks);

        // No edge fade is applied, so the glow ends where the picture's bounds clip it.
        filters::softenForDisplay (image, ringDisplayScale);
        return image;
    }
} // namespace artwork
} // namespace halvex
