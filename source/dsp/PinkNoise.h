#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

namespace halvex
{
// Fills a buffer with pink noise (-3 dB per octave) at the given RMS per channel, each channel
// its own noise, the same for the same seed on every machine: white noise from a 32-bit
// xorshift through Paul Kellet's three-pole pinking filter (within 0.5 dB from 10 Hz up).
inline void fillPinkNoise (juce::AudioBuffer<float>& buffer, float rms, std::uint32_t seed) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto state = seed + 0x9e3779b9u * static_cast<std::uint32_t> (ch + 1);
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        auto* samples = buffer.getWritePointer (ch);
        double sumOfSquares = 0.0;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const auto white = static_cast<double> (state) / 2147483648.0 - 1.0;

            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            const auto pink = b0 + b1 + b2 + white * 0.1848;
            samples[i] = static_cast<float> (pink);
            sumOfSquares += pink * pink;
        }

        if (sumOfSquares > 0.0)
            buffer.applyGain (ch,
                              0,
                              buffer.getNumSamples(),
                              static_cast<float> (rms / std::sqrt (sumOfSquares / buffer.getNumSamples())));
    }
}
} // namespace halvex
