/*
 * Pixel helpers for the artwork: a separable box blur, display softening built on it, an edge
 * fade, a horizontal mirror, and path masks with a reader. Each works directly on BitmapData
 * bytes. The blur and the fade treat every byte of a pixel as a channel up to pixelStride, so ARGB
 * and single-channel images go through the same code.
 */
#include "ImageFilters.h"

#include <cstring>
#include <vector>

namespace halvex
{
namespace filters
{
    namespace
    {
        // Samples are copied to scratch first so that in-place writes never feed later sums.
        // Indices past either end clamp to the end sample. A running sum adds the entering sample
        // and drops the leaving one, and each output is the rounded mean. For radius 1 over 0, 0,
        // 255, the outputs are 0, 85 and 170.
        void boxPass (juce::uint8* start, int count, int step, int radius, std::vector<int>& scratch)
        {
            scratch.resize ((size_t) count);

            for (int i = 0; i < count; ++i)
                scratch[(size_t) i] = start[i * step];

            const auto at = [&] (int i) { return scratch[(size_t) juce::jlimit (0, count - 1, i)]; };
            const int window = 2 * radius + 1;
            int sum = 0;

            for (int i = -radius; i <= radius; ++i)
                sum += at (i);

            for (int i = 0; i < count; ++i)
            {
                start[i * step] = (juce::uint8) ((sum + window / 2) / window);
                sum += at (i + radius + 1) - at (i - radius);
            }
        }
    } // namespace

    void blur (juce::Image& image, int radius)
    {
        if (radius <= 0 || ! image.isValid())
            return;

        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        std::vector<int> scratch;
        // The bytes per pixel: four for ARGB, one for single-channel.
        const int channels = data.pixelStride;

        // Each of the three rounds blurs every row and then every column.
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int y = 0; y < data.height; ++y)
                for (int c = 0; c < channels; ++c)
                    boxPass (data.getLinePointer (y) + c, data.width, data.pixelStride, radius, scratch);

            for (int x = 0; x < data.width; ++x)
                for (int c = 0; c < channels; ++c)
                    boxPass (data.getPixelPointer (x, 0) + c, data.height, data.lineStride, radius, scratch);
        }
    }

    // A displayScale of 0.1 gives a step of 10 and radius 2. The 0.01 floor keeps a zero scale
    // from dividing by zero, capping the radius at 20.
    void softenForDisplay (juce::Image& image, float displayScale)
    {
        // Three box passes of radius r spread an edge over about 3r pixels: a little over half the
        // sampling step smooths the stairs while the picture still looks sharp at full size.
        const auto step = 1.0f / juce::jmax (0.01f, displayScale);
        blur (image, juce::jmax (1, juce::roundToInt (step / 5.0f)));
    }

    void fadeEdges (juce::Image& image, int border)
    {
        if (border <= 0 || ! image.hasAlphaChannel())
            return;

        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        // Smoothstep of the distance to the nearest edge. With border 4, an edge pixel gets gain
        // 0, the pixel two in gets 0.5, and pixels four or more in are left unchanged.
        const auto ramp = [border] (int distance)
        {
            const auto t = juce::jlimit (0.0f, 1.0f, (float) distance / (float) border);
            return t * t * (3.0f - 2.0f * t);
        };

        for (int y = 0; y < data.height; ++y)
        {
            for (int x = 0; x < data.width; ++x)
            {
                const auto gain = ramp (juce::jmin (x, y, data.width - 1 - x, data.height - 1 - y));
                if (gain >= 1.0f)
                    continue;

                auto* pixel = data.getPixelPointer (x, y);
                // Alpha is scaled with the colour bytes, so premultiplied pixels stay consistent.
                for (int c = 0; c < data.pixelStride; ++c)
                    pixel[c] = (juce::uint8) juce::roundToInt ((float) pixel[c] * gain);
            }
        }
    }

    juce::Image mirroredHorizontally (const juce::Image& image)
    {
        juce::Image result (image.getFormat(), image.getWidth(), image.getHeight(), true);
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);

        // Copies each pixel's raw bytes to column width - 1 - x in the same row.
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                std::memcpy (target.getPixelPointer (source.width - 1 - x, y),
                             source.getPixelPointer (x, y),
                             (size_t) source.pixelStride);

        return result;
    }

    juce::Image maskOf (const juce::Path& path, int width, int height)
    {
        // White fill makes each byte the path's coverage, from 0 outside to 255 inside.
        juce::Image mask (juce::Image::SingleChannel, width, height, true);
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (path);
        return mask;
    }

    float maskValue (const juce::Image::BitmapData& mask, int x, int y)
    {
        // Reads a byte as coverage from 0 to 1. The coordinates must lie inside the mask, because
        // nothing clamps them.
        return (float) *mask.getPixelPointer (x, y) / 255.0f;
    }
} // namespace filters
} // namespace halvex
