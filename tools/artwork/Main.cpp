/*
 * Draws each picture of the interface and saves it as a PNG in the resources folder named on the
 * command line. The pixel font is loaded from that folder first, because every lettered picture is
 * drawn with the one Lettering object made from it. The table pairs a file name with a function
 * returning its image, and pictures are drawn and written in table order. The first failed write
 * ends the run with status 1. An optional second argument then builds a preview sheet by reading
 * the just-written files back from the folder.
 */
#include "Artwork.h"
#include "Preview.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace halvex
{
namespace
{
    // An existing file is deleted first because a FileOutputStream on an existing file appends to
    // it, which would leave the old PNG's bytes in place. The result is false when the stream
    // cannot open or the encoder fails.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    }
} // namespace
} // namespace halvex

int main (int argc, char* argv[])
{
    using namespace halvex;

    // A missing folder argument exits with status 2, keeping it apart from status 1, which means a
    // missing font or a failed write.
    if (argc < 2)
    {
        std::cerr << "usage: HalvexArtwork <resources folder> [preview.png]\n"
                     "Draws every picture into the folder, reading the pixel font from it.\n";
        return 2;
    }

    // A relative argument resolves against the working directory, and an absolute one is used as
    // given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::MemoryBlock fontData;

    if (! folder.getChildFile ("PressStart2P-Regular.ttf").loadFileAsData (fontData))
    {
        std::cerr << "PressStart2P-Regular.ttf not found in " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The typeface is built from the font bytes in memory and shared by reference with every
    // lambda in the table below.
    const Lettering lettering (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));

    struct Picture
    {
        const char* file;
        std::function<juce::Image()> draw;
    };

    // Each title's last number is how tall the editor shows the whole picture, in pixels.
    const Picture pictures[] {
        { "Background.png", artwork::background },
        { "LeftStripe.png", artwork::leftStripe },
        { "RightStripe.png", artwork::rightStripe },
        { "HalvexNameLabel.png", [&] { return artwork::nameLabel (lettering); } },
        { "HalvexLogoOnly.png", artwork::logo },
        { "Shaper.png", [&] { return artwork::title (lettering, "SHAPER", 869, 283, 17.0f); } },
        { "Warper.png", [&] { return artwork::title (lettering, "WARPER", 837, 262, 17.0f); } },
        { "Warmer.png", [&] { return artwork::title (lettering, "WARMER", 883, 249, 17.0f); } },
        { "CircuitryLabel.png", [&] { return artwork::title (lettering, "CIRCUITRY", 910, 236, 19.0f); } },
        { "MixLabel.png", [&] { return artwork::title (lettering, "MIX", 571, 316, 23.0f); } },
        { "OutputLabel.png", [&] { return artwork::title (lettering, "OUTPUT", 787, 203, 22.0f); } },
        { "BandLinkButton.png", artwork::bandLink },
        { "TLabel.png", [&] { return artwork::bandLetter (lettering, "T", 308, 549); } },
        { "Blabel.png", [&] { return artwork::bandLetter (lettering, "B", 318, 500); } },
        { "MLabel.png", [&] { return artwork::bandLetter (lettering, "M", 345, 422); } },
        { "SLabel.png", [&] { return artwork::bandLetter (lettering, "S", 311, 666); } },
        { "LLabel.png", [&] { return artwork::bandLetter (lettering, "L", 270, 627); } },
        { "RLabel.png", [&] { return artwork::bandLetter (lettering, "R", 341, 617); } },
        { "KnobCenter.png", artwork::knobCenter },
        { "Knob Gradation True White.png", artwork::knobGradation },
    };

    // Stops at the first picture that cannot be written, so pictures later in the table keep
    // whatever files they had before.
    for (const auto& picture : pictures)
    {
        const auto image = picture.draw();
        const auto file = folder.getChildFile (picture.file);

        if (! writePng (image, file))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << picture.file << "  " << image.getWidth() << " x " << image.getHeight()
                  << (image.hasAlphaChannel() ? "  alpha\n" : "  opaque\n");
    }

    // The preview runs only after every picture was written, so it always shows the files from
    // this run.
    if (argc > 2)
    {
        const auto previewFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        if (! writePng (previewSheet (folder), previewFile))
            return 1;
        std::cout << "preview: " << previewFile.getFullPathName() << "\n";
    }

    return 0;
}
