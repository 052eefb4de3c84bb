/*
 * Builds a 1000 by 400 mock of the editor by loading the generated PNGs back from the resources
 * folder and drawing them at fixed boxes. Paint order matters: the background first, then the
 * stripes, the header bar and the panel backgrounds, then the knobs, then a dark square over the
 * centre panel, and the labels last so they sit on top. Most labels are first doubled in size,
 * then scaled down into their boxes with their proportions kept. Knob rings are rotated to sample
 * positions to show how the gradation looks at different settings.
 */
#include "Preview.h"

namespace halvex
{
namespace
{
    juce::Image load (const juce::File& folder, const juce::String& name)
    {
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
    }

    // Doubles both sides with high-quality resampling, so a 869 by 283 title becomes 1738 by 566
    // before it is shrunk into its box.
    juce::Image upscaled (const juce::Image& image)
    {
        return image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::highResamplingQuality);
    }

    // Scales the image to fit inside the box with its proportions kept and centres it. For
    // example, 1738 by 566 into 60 by 17 takes the smaller factor, 17/566 ≈ 0.030, giving about 52
    // by 17.
    void fitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
    {
        g.drawImage (image, bounds.toFloat(), juce::RectanglePlacement::centred);
    }

    // Opacity is reset afterwards so that later drawing is not faded as well.
    void panel (juce::Graphics& g, const juce::Image& background, juce::Rectangle<int> bounds, float alpha)
    {
        g.setOpacity (alpha);
        g.drawImage (background, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }

    // The body and ring are scaled to fixed fractions of the area's width. For a 132-pixel area,
    // the body is 91 pixels, centred at offset (132 − 91)/2 = 20, and the ring is 76 pixels.
    void knob (juce::Graphics& g,
               const juce::Image& body,
               const juce::Image& ring,
               juce::Rectangle<int> area,
               float position)
    {
        const auto bodySize = (int) ((float) area.getWidth() * 0.69f);
        const auto ringSize = (int) ((float) area.getWidth() * 0.5796f);
        const auto scaledBody = body.rescaled (bodySize, bodySize, juce::Graphics::highResamplingQuality);
        const auto scaledRing = ring.rescaled (ringSize, ringSize, juce::Graphics::highResamplingQuality);
        g.drawImageAt (scaledBody,
                       area.getX() + (area.getWidth() - bodySize) / 2,
                       area.getY() + (area.getHeight() - bodySize) / 2);
        const auto centre = area.getCentre().toFloat();
        // The ring's own centre is moved to the origin, rotated, then moved to the area's centre,
        // so it spins about its middle. A position of 0.5 turns it about 2.356 radians.
        g.drawImageTransformed (scaledRing,
                                juce::AffineTransform::translation (-(float) ringSize * 0.5f, -(float) ringSize * 0.5f)
                                    .rotated (position * 4.712389f)
                                    .translated (centre));
    }

    // Every pixel with any alpha becomes the same translucent colour and every other pixel becomes
    // fully transparent. The button's own shading and soft edges are lost, and the writes go to
    // this function's own copy.
    juce::Image recolouredLink (const juce::Image& link)
    {
        auto image = upscaled (link).createCopy();
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x,
                                  y,
                                  image.getPixelAt (x, y).getAlpha() > 0 ? juce::Colour (0xe6d3d3d3)
                                                                         : juce::Colours::transparentBlack);
        return image;
    }
} // namespace

juce::Image previewSheet (const juce::File& folder)
{
    juce::Image sheet (juce::Image::RGB, 1000, 400, true);
    juce::Graphics g (sheet);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto background = load (folder, "Background.png");
    g.drawImage (background, sheet.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    const auto left = load (folder, "LeftStripe.png");
    const auto right = load (folder, "RightStripe.png");
    // The stripe height is d = 340 × 0.32 = 108.8. The width keeps the stripe's proportions, so a
    // 363 by 722 stripe gives w ≈ 54.7, and its top sits at (400 − 108.8)/2 + 103 = 248.6.
    const auto d = (400.0f - 60.0f) * 0.32f;
    const auto w = (float) left.getWidth() / (float) left.getHeight() * d;
    g.drawImage (left, { 25.0f, (400.0f - d) * 0.5f + 103.0f, w, d }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (
        right, { 1000.0f - w - 23.0f, (400.0f - d) * 0.5f + 103.0f, w, d }, juce::RectanglePlacement::stretchToFit);

    // A 50-pixel header bar shaded from top to bottom, with two faint lines just under it.
    g.setGradientFill ({ juce::Colour (0xff121214), 0.0f, 0.0f, juce::Colour (0xff060608), 0.0f, 50.0f, false });
    g.fillRect (0, 0, 1000, 50);
    g.setColour (juce::Colour (0x2effffff));
    g.drawLine (0.0f, 50.0f, 1000.0f, 50.0f, 1.0f);
    g.setColour (juce::Colour (0x0dffffff));
    g.drawLine (0.0f, 51.0f, 1000.0f, 51.0f, 1.0f);

    for (auto r :
         { juce::Rectangle<int> (120, 60, 255, 89), { 625, 60, 255, 89 }, { 435, 60, 130, 98 }, { 435, 264, 130, 98 } })
        panel (g, background, r, 0.88f);
    for (auto x : { 75, 193, 311, 813, 695, 577 })
        panel (g, background, { x, 144, 112, 162 }, 1.0f);
    panel (g, background, { 435, 160, 130, 130 }, 1.0f);

    const auto body = load (folder, "KnobCenter.png");
    const auto ring = load (folder, "Knob Gradation True White.png");
    const float positions[] { 0.0f, 0.35f, 1.0f, 0.5f, 0.75f, 0.2f };
    int i = 0;
    // The six x positions and the six knob positions pair up in order through i.
    for (auto x : { 65, 183, 301, 567, 685, 803 })
        knob (g, body, ring, { x, 159, 132, 132 }, positions[i++]);
    knob (g, body, ring, { 450, 50, 100, 100 }, 0.5f);

    // Fills the middle of the 130-pixel centre panel drawn at 435,160, leaving a 10-pixel border
    // on each side.
    g.setColour (juce::Colour (0xff0a0f14));
    g.fillRect (445, 170, 110, 110);

    const auto shaper = upscaled (load (folder, "Shaper.png"));
    const auto warper = upscaled (load (folder, "Warper.png"));
    const auto warmer = upscaled (load (folder, "Warmer.png"));
    // Each box starts 36 pixels right of its knob column, so a 60-pixel label centres on that
    // knob. For example, the knob at 65 with width 132 has its centre at 131, and the box spans
    // 101 to 161.
    for (auto x : { 65, 567 })
    {
        fitted (g, shaper, { x + 36, 159, 60, 17 });
        fitted (g, warper, { x + 118 + 36, 159, 60, 17 });
        fitted (g, warmer, { x + 236 + 36, 159, 60, 17 });
    }

    const auto circuitry = upscaled (load (folder, "CircuitryLabel.png"));
    fitted (g, circuitry, { 261, 70, 76, 19 });
    fitted (g, circuitry, { 663, 70, 76, 19 });

    const auto mix = upscaled (load (folder, "MixLabel.png"));
    const auto output = upscaled (load (folder, "OutputLabel.png"));
    fitted (g, mix, { 115, 313, 86, 23 });
    fitted (g, output, { 129, 341, 88, 22 });
    fitted (g, mix, { 557, 313, 86, 23 });
    fitted (g, output, { 571, 341, 88, 22 });

    // The band letters go in without doubling.
    fitted (g, load (folder, "Blabel.png"), { 133, 85, 52, 39 });
    fitted (g, load (folder, "TLabel.png"), { 815, 85, 52, 39 });

    fitted (g, recolouredLink (load (folder, "BandLinkButton.png")), { 482, 330, 36, 36 });
    fitted (g, upscaled (load (folder, "HalvexLogoOnly.png")), { 20, 7, 36, 36 });
    fitted (g, upscaled (load (folder, "HalvexNameLabel.png")), { 66, 7, 150, 36 });
    return sheet;
}
} // namespace halvex
