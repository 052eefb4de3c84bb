#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slanted-segment rows that the horizontal sliders draw instead of a track and thumb.
namespace segmentMeter
{
constexpr juce::uint32 litColour = 0xFFD3D3D3;
constexpr juce::uint32 unlitColour = 0x33555555;

// The amount shown: value over maximum, both read from the slider (whose minimum is 0).
float proportionOf (const juce::Slider&);

// 16 segments widening from 0.3 to 1.4 sixteenths of the width, 2 pixels apart.
void drawOutputMeter (juce::Graphics&, int x, int y, int width, int height, float proportion);

// 28 segments of a 28th of the width, 1.5 pixels apart; the last few always fall past the edge.
void drawDryWetMeter (juce::Graphics&, int x, int y, int width, int height, float proportion);
} // namespace segmentMeter
