#pragma once

#include <juce_core/juce_core.h>

namespace halvex::render
{
struct RateCheckResult
{
    bool passed;
    juce::String report;
};

// The plug-in runs at twice the file's rate and caps its band-split crossover below that
// rate's Nyquist frequency. A file whose rate puts the cap under the top of Poly Control's
// range (20 kHz) would not render the upper crossover settings as the knob promises.
RateCheckResult checkSampleRate (double sampleRate);
} // namespace halvex::render
