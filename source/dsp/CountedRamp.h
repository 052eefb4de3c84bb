#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvex
{
// A straight-line ramp that says how many samples it still has to go, so that the block can be
// cut where it arrives: what happens there then falls on the same sample at every block size.
struct CountedRamp : juce::LinearSmoothedValue<float>
{
    int samplesLeft() const noexcept { return countdown; }

    // The samples still to go while heading for this value; 0 when heading elsewhere or there.
    int samplesToReach (float value) const noexcept { return getTargetValue() == value ? countdown : 0; }
};
} // namespace halvex
