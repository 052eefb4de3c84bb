/*
 * Draws the knobs from two embedded images, a body and a gradation ring, and plain combo boxes and
 * popup items in a bold 14 px font. The rotary drawing keeps one rescaled copy of each image,
 * sized to the screen's physical pixels, and rebuilds it only when that pixel size changes. The
 * body is drawn still and centred; the ring is centred on the knob and turned by the slider's
 * position.
 */
#include "HalvexKnobLookAndFeel.h"

#include "BinaryData.h"
#include "Palette.h"

namespace halvex
{
namespace
{
    // The ring turns through three quarters of a circle, clockwise from where the artwork puts it.
    constexpr float ringTravel = 4.712389f;
    // At position 0 the ring sits as drawn in the artwork; position 0.5 turns it by about 2.356
    // radians.
    constexpr float ringStartAngle = 0.0f;

    // Rescaling is expensive, so the cache is replaced only when the knob's size changes. An empty
    // size leaves nothing to draw rather than a zero-sized image.
    void updateCache (juce::Image& cache, const juce::Image& source, int width, int height)
    {
        // Also called with a knob area that has not been laid out yet.
        if (width <= 0 || height <= 0)
        {
            cache = {};
            return;
        }

        // Each image has one cache holding a single size, so only a change of size rescales it.
        if (cache.isNull() || cache.getWidth() != width || cache.getHeight() != height)
            cache = source.rescaled (width, height, juce::Graphics::highResamplingQuality);
    }
} // namespace

HalvexKnobLookAndFeel::HalvexKnobLookAndFeel()
    : knobCenterImage (
        juce::ImageFileFormat::loadFrom (BinaryData::KnobCenter_png, (size_t) BinaryData::KnobCenter_pngSize))
    , knobGradationImage (juce::ImageFileFormat::loadFrom (BinaryData::Knob_Gradation_True_White_png,
                                                           (size_t) BinaryData::Knob_Gradation_True_White_pngSize))
{
}

HalvexKnobLookAndFeel::~HalvexKnobLookAndFeel() = default;

void HalvexKnobLookAndFeel::drawRotarySlider (juce::Graphics& g,
                                              int x,
                                              int y,
                                              int width,
                                              int height,
                                              float sliderPosProportional,
                                              float,
                                              float,
                                              juce::Slider&)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Sizes follow the knob's area, never the artwork's pixel size. In an enlarged window the
    // artwork is scaled once to the screen's pixels rather than enlarged from a small copy.
    const auto pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto onScreen = [pixelScale] (int size) { return (int) ((float) size * pixelScale); };

    // The body takes 69% of each side, centred: a 100 px knob gives a 69 px body at an offset of
    // 15 px.
    const auto bodyWidth = (int) ((float) width * 0.69f);
    const auto bodyHeight = (int) ((float) height * 0.69f);
    const auto bodyX = x + (width - bodyWidth) / 2;
    const auto bodyY = y + (height - bodyHeight) / 2;
    updateCache (knobCenterScaled, knobCenterImage, onScreen (bodyWidth), onScreen (bodyHeight));

    // 57.96% truncates to 57 px for a 100 px knob; the ring is drawn smaller than the body.
    const auto ringWidth = (int) ((float) width * 0.5796f);
    const auto ringHeight = (int) ((float) height * 0.5796f);
    updateCache (knobGradationScaled, knobGradationImage, onScreen (ringWidth), onScreen (ringHeight));

    if (knobCenterScaled.isValid())
    {
        g.setOpacity (1.0f);

        // At a pixel scale of 1 the cache matches the logical size and is drawn directly; at 2 a
        // 138 px cache is drawn scaled by 0.5.
        if (knobCenterScaled.getWidth() == bodyWidth && knobCenterScaled.getHeight() == bodyHeight)
            g.drawImageAt (knobCenterScaled, bodyX, bodyY);
        else
            g.drawImageTransformed (
                knobCenterScaled,
                juce::AffineTransform::scale ((float) bodyWidth / (float) knobCenterScaled.getWidth(),
                                              (float) bodyHeight / (float) knobCenterScaled.getHeight())
                    .translated ((float) bodyX, (float) bodyY));
    }

    if (knobGradationScaled.isValid())
    {
        const auto cachedWidth = (float) knobGradationScaled.getWidth();
        const auto cachedHeight = (float) knobGradationScaled.getHeight();
        const auto angle = sliderPosProportional * ringTravel + ringStartAngle;
        const auto centreX = (float) (x + width / 2);
        const auto centreY = (float) (y + height / 2);

        // The cache is centred on the origin, scaled to the ring's logical size, turned about its
        // own centre, then moved to the knob's centre.
        const auto transform = juce::AffineTransform::translation (-cachedWidth * 0.5f, -cachedHeight * 0.5f)
                                   .scaled ((float) ringWidth / cachedWidth, (float) ringHeight / cachedHeight)
                                   .rotated (angle)
                                   .translated (centreX, centreY);

        g.setOpacity (1.0f);
        g.drawImageTransformed (knobGradationScaled, transform);
    }
}

void HalvexKnobLookAndFeel::drawComboBox (juce::Graphics& g,
                                          int width,
                                          int height,
                                          bool,
                                          int,
                                          int,
                                          int,
                                          int,
                                          juce::ComboBox& box)
{
    // Takes the box's own colours, so each box can be coloured separately.
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 4.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setColour (box.findColour (juce::ComboBox::textColourId));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    // The text stays on one line within a 4 px margin.
    g.drawFittedText (box.getText(),
                      juce::Rectangle<int> (4, 4, juce::jmax (0, width - 8), juce::jmax (0, height - 8)),
                      juce::Justification::centred,
                      1,
                      0.0f);
}

void HalvexKnobLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                               const juce::Rectangle<int>& area,
                                               bool isSeparator,
                                               bool,
                                               bool isHighlighted,
                                               bool,
                                               bool,
                                               const juce::String& text,
                                               const juce::String&,
                                               const juce::Drawable*,
                                               const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const auto middle = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (palette::midGrey);
        g.drawLine ((float) area.getX(), middle, (float) area.getRight(), middle);
        return;
    }

    // An item's own colour wins over white.
    auto colour = textColour != nullptr ? *textColour : palette::white;

    // No background is filled, so a highlighted row shows only through its brighter text.
    if (isHighlighted)
        colour = colour.brighter (0.4f);

    g.setColour (colour);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawFittedText (text, area.reduced (6), juce::Justification::centred, 1, 0.0f);
}
} // namespace halvex
