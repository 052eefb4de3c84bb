#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace look_testing
{
// A transparent ARGB picture with whatever the drawing function paints into it.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline int brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }

// Where the rendered pictures go for a person to look at: next to the test program.
inline juce::File renderFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getChildFile ("renders");
    folder.createDirectory();
    return folder;
}

inline bool writePng (const juce::Image& image, const juce::String& name)
{
    auto file = renderFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace look_testing
