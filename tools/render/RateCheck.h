#pragma once

#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

namespace halvex::render
{
struct RateCheckResult
{
    bool passed;
    juce::String report;
};

// The plug-in runs at its oversampling factor times the file's rate and caps its band-split
// crossover below that rate's Nyquist frequency. A file whose rate puts the cap under the top
// of Poly Control's range (20 kHz) at the factor it renders at would not render the upper
// crossover settings as the knob promises.
RateCheckResult checkSampleRate (double sampleRate, int oversamplingFactor);

// The factor a render runs at with the processor's settings: the render factor, or the live
// one when the render choice is "Same".
int renderingFactor (const HalvexAudioProcessor& processor);
} // namespace halvex::render
