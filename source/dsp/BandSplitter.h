#pragma once

#include "StereoCrossover.h"
#include "state/Catalogue.h"
#include "state/PolyControl.h"

#include <juce_dsp/juce_dsp.h>

namespace halvex
{

// Fills the Top and Bottom band buffers from the oversampled input. The band buffers must
// have room for two channels of the input's length; they are resized without reallocating.
// Every mode needs two input channels and writes nothing otherwise.
void splitBands (const juce::dsp::AudioBlock<float>& input,
                 juce::AudioBuffer<float>& topBuffer,
                 juce::AudioBuffer<float>& bottomBuffer,
                 int splitMode,
                 float crossoverFrequency,
                 StereoCrossover& crossover) noexcept;

// Builds the stereo mix from the processed bands; mixBuffer must hold two channels of the
// bands' length. Band and Mid/Side sums that are not finite become 0.
void recombineBands (const juce::AudioBuffer<float>& topBuffer,
                     const juce::AudioBuffer<float>& bottomBuffer,
                     juce::AudioBuffer<float>& mixBuffer,
                     int splitMode) noexcept;

// The highest cutoff the band-split filters may take at a sample rate: the bilinear warp
// turns a cutoff at or above Nyquist into an unstable filter.
float maximumCrossoverFrequency (double sampleRate) noexcept;
} // namespace halvex
