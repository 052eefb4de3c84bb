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
    // The state-variable filter's two integrators, written out as one matrix step: each new state
    // is then one multiply and two adds away from the last, not a chain of seven operations.
    const auto g =
        std::tan (3.141592653589793 * cutoffHz / (sampleRate > 4.0 * cutoffHz ? sampleRate : 4.0 * cutoffHz));
    const auto kg = butterworthDamping + g;
    const auto a1 = 1.0 / (1.0 + g * kg);
    const auto a2 = g * a1;
    step.m11 = 2.0 * a1 - 1.0;
    step.m12 = -2.0 * a2;
    step.m21 = 2.0 * g * a1;
    step.m22 = 1.0 - 2.0 * g * a2;
    step.b1 = 2.0 * a2;
    step.b2 = 2.0 * g * a2;
    step.c = 1.0 - kg * a2;
    step.n1 = -kg * a1;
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
    step = other.step;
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

void DcBlocker::process (Channels& channels, int numSamples) noexcept
{
    if (channels.count == 0)
        return;

    // Every channel's blocker runs at the same rate, so the first one's coefficients serve all.
    const auto& coefficients = *channels.owners[0];
    stageloops::HighPassLanes lanes;
    lanes.count = channels.count;
    lanes.step = coefficients.step;

    for (size_t l = 0; l < (size_t) channels.count; ++l)
    {
        const auto& state = channels.owners[l]->states[(size_t) channels.indices[l]];
        lanes.samples[l] = channels.samples[l];
        lanes.writes[l] = channels.writes[l];
        lanes.s1[l] = state.s1;
        lanes.s2[l] = state.s2;
    }

    withSimdArch ([&] (auto arch) noexcept { stageloops::highPass<decltype (arch)> (lanes, numSamples); });

    for (size_t l = 0; l < (size_t) channels.count; ++l)
        channels.owners[l]->states[(size_t) channels.indices[l]] = finiteOrSilent ({ lanes.s1[l], lanes.s2[l] });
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
