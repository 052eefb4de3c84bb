/*
 * Loads the editor's images from the embedded binary data when an EditorArtwork is constructed.
 * Some go through the shared image cache and others are decoded fresh. Several titles are doubled
 * in size, and the band-link art is recoloured twice, once for the button's off state and once for
 * its on state.
 */
#include "EditorArtwork.h"

#include "BinaryData.h"
#include "look/Palette.h"

namespace halvex
{
namespace
{
    // Hard-edged colour wherever the art has any coverage, transparent elsewhere.
    juce::Image tintedLink (const juce::Image& image, juce::Colour tint)
    {
        // An invalid source gives an invalid image, which the centre panel checks before it uses
        // the link art.
        if (! image.isValid())
            return {};

        // Works on a copy, so both tints start from the same unchanged art.
        auto tinted = image.createCopy();

        juce::Image::BitmapData pixels (tinted, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).getAlpha() > 0 ? tint : palette::transparent);

        return tinted;
    }

    // The cache returns the same shared image for the same data while that image stays cached.
    juce::Image cached (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
} // namespace

juce::Image EditorArtwork::decode (const void* data, int size)
{
    // A fresh image that no one else shares; it is invalid if the data cannot be decoded.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

juce::Image EditorArtwork::upscaled (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    // Doubles each side, for example 40×10 to 80×20, with high-quality resampling.
    return image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::highResamplingQuality);
}

void EditorArtwork::setTitleImage (juce::ImageComponent& title, const juce::Image& image)
{
    // Centred in the component, scaled to fit with its aspect ratio kept.
    title.setImage (image, juce::RectanglePlacement::centred);
}

EditorArtwork::EditorArtwork()
{
    using namespace BinaryData;

    // The cached background is shared with every other open editor.
    background = cached (Background_png, Background_pngSize);
    leftStripe = decode (LeftStripe_png, LeftStripe_pngSize);
    rightStripe = decode (RightStripe_png, RightStripe_pngSize);
    logo = decode (HalvexLogoOnly_png, HalvexLogoOnly_pngSize);
    name = decode (HalvexNameLabel_png, HalvexNameLabel_pngSize);

    // The upscaled result is a new image, so the cached original stays unchanged for other
    // editors.
    shaperTitle = upscaled (cached (Shaper_png, Shaper_pngSize));
    warperTitle = upscaled (cached (Warper_png, Warper_pngSize));
    warmerTitle = upscaled (cached (Warmer_png, Warmer_pngSize));
    circuitryTitle = upscaled (decode (CircuitryLabel_png, CircuitryLabel_pngSize));
    mixTitle = upscaled (decode (MixLabel_png, MixLabel_pngSize));
    outputTitle = upscaled (decode (OutputLabel_png, OutputLabel_pngSize));

    letterB = decode (Blabel_png, Blabel_pngSize);
    letterT = decode (TLabel_png, TLabel_pngSize);
    letterM = decode (MLabel_png, MLabel_pngSize);
    letterS = decode (SLabel_png, SLabel_pngSize);
    letterL = decode (LLabel_png, LLabel_pngSize);
    letterR = decode (RLabel_png, RLabel_pngSize);

    // Tinted after upscaling, so both tints have the doubled size.
    bandLink = upscaled (decode (BandLinkButton_png, BandLinkButton_pngSize));
    bandLinkTinted = tintedLink (bandLink, palette::lightGrey.withAlpha ((juce::uint8) 230));
    bandLinkLit = tintedLink (bandLink, palette::glowYellow.withAlpha ((juce::uint8) 230));
}
} // namespace halvex
