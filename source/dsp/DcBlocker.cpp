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

// A non-finite sample makes the rest of its block non-finite, which the mix after the blocker
// silences; the state starts again from silence, or it would silence the band for good.
DcBlocker::State DcBlocker::finiteOrSilent (State state) noexcept
{
    return std::isfinite (state.s1) && std::isfinite (state.s2) ? state : State {};
}

void DcBlocker::Channels::add (DcBlocker& blocker, float* const* channels, int numChannels, bool blocking) noexcept
{
    for (int ch = 0; ch < numChannels && static_cast<size_t> (ch) < blocker.states.size() && count < capacity; ++ch)
    {
        samples[(size_t) count] = channels[ch];
        owners[(size_t) count] = &blocker;
        indices[(size_t) count] = ch;
        writes[(size_t) count] = blocking;
        ++count;
    }
}

template <int numLanes>
void DcBlocker::runLanes (Channels& channels, int first, int numSamples) noexcept
{
    // Every lane's blocker runs at the same rate, so the first one's coefficients serve all.
    const auto& k = *channels.owners[(size_t) first];
    const auto a1 = k.a1, a2 = k.a2, a3 = k.a3;

    std::array<double, numLanes> s1, s2;
    std::array<float*, numLanes> x;
    std::array<bool, numLanes> write;

    for (int l = 0; l < numLanes; ++l)
    {
        const auto lane = (size_t) (first + l);
        const auto& state = channels.owners[lane]->states[(size_t) channels.indices[lane]];
        s1[(size_t) l] = state.s1;
        s2[(size_t) l] = state.s2;
        x[(size_t) l] = channels.samples[lane];
        write[(size_t) l] = channels.writes[lane];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t l = 0; l < (size_t) numLanes; ++l)
        {
            const double v0 = x[l][i];
            const auto v3 = v0 - s2[l];
            const auto v1 = a1 * s1[l] + a2 * v3;
            const auto v2 = s2[l] + a2 * s1[l] + a3 * v3;
            s1[l] = 2.0 * v1 - s1[l];
            s2[l] = 2.0 * v2 - s2[l];

            if (write[l])
                x[l][i] = static_cast<float> (v0 - butterworthDamping * v1 - v2);
        }
    }

    for (int l = 0; l < numLanes; ++l)
    {
        const auto lane = (size_t) (first + l);
        channels.owners[lane]->states[(size_t) channels.indices[lane]] =
            finiteOrSilent ({ s1[(size_t) l], s2[(size_t) l] });
    }
}

void DcBlocker::process (Channels& channels, int numSamples) noexcept
{
    int done = 0;

    for (; done + 4 <= channels.count; done += 4)
        runLanes<4> (channels, done, numSamples);

    for (; done + 2 <= channels.count; done += 2)
        runLanes<2> (channels, done, numSamples);

    for (; done < channels.count; ++done)
        runLanes<1> (channels, done, numSamples);
}

void DcBlocker::process (float* samples, int numSamples, int channel) noexcept
{
    Channels one;

    if (channel >= 0 && static_cast<size_t> (channel) < states.size())
    {
        one.samples[0] = samples;
        one.owners[0] = this;
        one.indices[0] = channel;
        one.writes[0] = true;
        one.count = 1;
        process (one, numSamples);
    }
}
} // namespace halvex
