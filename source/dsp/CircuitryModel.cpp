#include "CircuitryModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvex
{
namespace
{
    // T(v, p): a fixed trim of 0.2 × p decibels.
    float smallTrim (float p) noexcept { return juce::Decibels::decibelsToGain (0.2f * p); }
} // namespace

// The offsets use the curves' own tanh, so a zero input gives exactly zero.
CircuitryCoefficients::CircuitryCoefficients (float k) noexcept
    : c (0.3f * k)
    , d (1.0f + c)
    , f (0.2f * k)
    , trimDown (smallTrim (-0.2f * k))
    , trimUp (smallTrim (0.2f * k))
    , trimApex (smallTrim (0.15f * k))
    , eastScale (0.5f * d)
    , eastOffset (vmath::tanh (0.05f * eastScale))
    , eastRate (c * 0.0001f)
    , westScale (0.4f * d)
    , westOffset (vmath::tanh (0.05f * westScale))
    , westRate (f * 0.0001f)
    , vernScale (f + 0.3f)
    , vernOffset (vmath::tanh (0.05f * vernScale))
    , unity12Scale (1.1f * d)
    , steelerScale (0.3f * d)
    , steelerAmount (0.1f * k)
    , steelerRate (steelerAmount * 0.0001f)
{
}

void CircuitryModel::resize (int numChannels)
{
    memory.resize (static_cast<size_t> (juce::jmax (0, numChannels)), 0.0f);
    publishMemory();
}

float CircuitryModel::processSample (float x, int type, float drive, int channel) noexcept
{
    const CircuitryCoefficients k (drive);

    // A channel without an entry still gets the model, with a memory that starts at 0 and is
    // not kept.
    float scratch = 0.0f;
    auto& m = (channel >= 0 && static_cast<size_t> (channel) < memory.size()) ? memory[static_cast<size_t> (channel)]
                                                                              : scratch;

    return withCircuitryCurve (
        type, k, [&] (const auto& curve, float trim) noexcept { return circuitryOutput (x, curve, trim, m); });
}

void CircuitryModel::publishMemory() noexcept
{
    publishedMemory.store (memory.empty() ? 0.0f : memory.front(), std::memory_order_relaxed);
}

float CircuitryModel::getPublishedMemory() const noexcept { return publishedMemory.load (std::memory_order_relaxed); }
} // namespace halvex
