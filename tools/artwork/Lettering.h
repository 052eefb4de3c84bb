#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvex
{
// Display lettering drawn from the pixel font's outlines, so titles match the text of the controls.
struct FittedWord
{
    juce::Path glyphs;
    juce::Rectangle<float> capBox; // from the top of the capitals to the baseline
    juce::Point<float> fontPixel; // size of one of the font's square pixels after fitting
};

struct LetterStyle
{
    juce::Colour faceTop, faceBottom, extrusion, extrusionFar, glow;
    float extrusionDepth = 0.7f; // in font pixels, towards the lower right
    float rowShade = 0.3f; // darkening at the foot of each pixel row, like a scanline
};

class Lettering
{
public:
    explicit Lettering (juce::Typeface::Ptr pixelTypeface);

    // Capitals fill the height of the area; a word that is too wide is condensed to fit, and
    // none is ever widened beyond the font's square pixels unless widthStretch asks for it.
    FittedWord fit (const juce::String& text, juce::Rectangle<float> area, float widthStretch = 1.0f) const;

    // A single letter stretched to fill the area in both directions.
    FittedWord fill (const juce::String& letter, juce::Rectangle<float> area) const;

    static void paint (juce::Image& target, const FittedWord& word, const LetterStyle& style);

private:
    juce::Path naturalPath (const juce::String& text, juce::Rectangle<float>& capBox) const;

    juce::Typeface::Ptr typeface;
};

LetterStyle titleStyle();
LetterStyle accentStyle();
} // namespace halvex
