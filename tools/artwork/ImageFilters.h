#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvex
{
namespace filters
{
    // Three box passes per direction, close to a Gaussian of the same radius. Works on every
    // channel alike, so premultiplied ARGB stays consistent.
    void blur (juce::Image& image, int radius);

    // The editor shows most pictures shrunk to a tenth of their size with bilinear sampling, which
    // reads a picture only at sparse points; edges softened by about that spacing keep their shape
    // on screen instead of turning into stair steps.
    void softenForDisplay (juce::Image& image, float displayScale);

    // Fades every channel to zero over the outermost pixels, so that a glow which reaches the border
    // ends softly instead of being cut off by the picture's edge.
    void fadeEdges (juce::Image& image, int border);

    juce::Image mirroredHorizontally (const juce::Image& image);

    // A single-channel mask of a filled path, the same size as the picture.
    juce::Image maskOf (const juce::Path& path, int width, int height);

    float maskValue (const juce::Image::BitmapData& mask, int x, int y);
} // namespace filters
} // namespace halvex
