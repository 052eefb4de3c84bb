#include "DcBlocker.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
namespace
{
    constexpr double butterworthDamping = 1.4142135623730951; // 1 / Q with Q = 1 / sqrt (2)
} // namespace

void DcBlocker::prepare (int numChannels, double sampleRate)
{
    states.assign (static_cast<size_t> (numChannels > 0 ? numChannels : 0), State {});
    setSampleRate (sampleRate);
}

void DcBlocker::setSampleRate (double sampleRate) noexcept
{
    const auto g =
        std::tan (3.141592653589793 * cutoffHz / (sampleRate > 4.0 * cutoffHz ? sampleRate : 4.0 * cutoffHz));
    a1 = 1.0 / (1.0 + g * (g + butterworthDamping));
    a2 = g * a1;
    a3 = g * a2;
    reset();
}

void DcBlocker::reset() noexcept
{
    for (auto& state : states)
        state = State {};
}

void DcBlocker::copyStateFrom (const DcBlocker& other) noexcept
{
    std::copy_n (other.states.begin(), std::min (states.size(), other.states.size()), states.begin());
    a1 = other.a1;
    a2 = other.a2;
    a3 = other.a3;
}

template <bool writeOutput>
void DcBlocker::run (const float* in, float* out, int numSamples, int channel) noexcept
{
    if (channel < 0 || static_cast<size_t> (channel) >= states.size())
        return;

    auto [s1, s2] = states[static_cast<size_t> (channel)];

    for (int i = 0; i < numSamples; ++i)
    {
        // A non-finite sample must not poison the state; the mix after it silences it anyway.
        const double v0 = std::isfinite (in[i]) ? in[i] : 0.0;
        const auto v3 = v0 - s2;
        const auto v1 = a1 * s1 + a2 * v3;
        const auto v2 = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;

        if constexpr (writeOutput)
            out[i] = static_cast<float> (v0 - butterworthDamping * v1 - v2);
    }

    // A state that went non-finite would silence the band for good.
    if (! std::isfinite (s1) || ! std::isfinite (s2))
        s1 = s2 = 0.0;

    states[static_cast<size_t> (channel)] = { s1, s2 };
}

void DcBlocker::process (float* samples, int numSamples, int channel) noexcept
{
    run<true> (samples, samples, numSamples, channel);
}

void DcBlocker::follow (const float* samples, int numSamples, int channel) noexcept
{
    run<false> (samples, nullptr, numSamples, channel);
}
} // namespace halvex
