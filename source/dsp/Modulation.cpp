/*
 * Turns the sources of the modulation slots, two envelope followers and an LFO, into one smoothed
 * offset per target. startBlock takes the settings and transport for a block. Per step, beginStep
 * eases each offset toward the depth-weighted sum of its sources, and advance moves the LFO and
 * any followers listening to the sidechain forward by the step's host samples. followBand runs a
 * follower on a band's signal at the oversampled rate instead. publish copies the offsets into
 * atomics that getPublishedOffset reads from any thread. While no slot is in use and every offset
 * is zero, active is false and beginStep and advance return at once.
 */
#include "Modulation.h"

#include <cmath>

namespace halvex
{
void Modulator::prepare (double hostSampleRate) noexcept
{
    // A missing rate falls back to 44100 so the easing and follower times stay finite.
    hostRate = hostSampleRate > 0.0 ? hostSampleRate : 44100.0;

    for (auto& follower : followers)
        follower.reset();

    lfo.reset();
    offsets.fill (0.0f);
    active = settings.anySlotInUse();
    publish();
}

void Modulator::startBlock (const ModulationSettings& newSettings,
                            const Transport& transport,
                            bool sidechainConnected) noexcept
{
    settings = newSettings;
    lfo.startBlock (settings.lfo, transport, hostRate);

    // Index 0 is the top follower and index 1 the bottom one; followers that no slot uses are not
    // run on the sidechain.
    followerInUse = {};
    for (const auto& slot : settings.slots)
        if (slot.isInUse()
            && (slot.source == (int) ModSource::followerTop || slot.source == (int) ModSource::followerBottom))
            followerInUse[slot.source == (int) ModSource::followerTop ? 0 : 1] = true;

    // A follower set to the sidechain with nothing connected falls back to its band.
    for (size_t band = 0; band < followers.size(); ++band)
        followsSidechain[band] = settings.followers[band].listensToSidechain && sidechainConnected;

    // Processing continues while any offset is non-zero, so that after every slot is switched off
    // the offsets still ease to exactly 0.
    auto easing = settings.anySlotInUse();
    for (auto value : offsets)
        easing = easing || value != 0.0f;

    active = easing;
}

float Modulator::sourceValue (int source) const noexcept
{
    switch (static_cast<ModSource> (source))
    {
        case ModSource::followerTop:
            return followers[0].value();
        case ModSource::followerBottom:
            return followers[1].value();
        case ModSource::lfo:
            return lfo.value();
        case ModSource::none:
        default:
            return 0.0f;
    }
}

void Modulator::beginStep (int numHostSamples) noexcept
{
    if (! active)
        return;

    // Slots on the same target add up: depths 0.5 and 0.25 with the LFO at 1 ask for 0.75.
    std::array<float, numModTargets> wanted {};
    for (const auto& slot : settings.slots)
        if (slot.isInUse())
            wanted[(size_t) slot.target] += slot.depth * sourceValue (slot.source);

    // The share depends on the step's length, so the easing takes the same time at any step size.
    // If easeSeconds × hostRate were 480, a 480-sample step would close 1 − e^−1 ≈ 63% of the gap.
    const auto share = (float) (1.0 - std::exp (-numHostSamples / (easeSeconds * hostRate)));
    for (size_t t = 0; t < offsets.size(); ++t)
    {
        auto next = offsets[t] + share * (wanted[t] - offsets[t]);
        // Once back within a hair of no modulation, exactly none, so the sound is again what it
        // is without modulation.
        if (wanted[t] == 0.0f && std::abs (next) < 1.0e-6f)
            next = 0.0f;
        offsets[t] = next;
    }
}

void Modulator::advance (int numHostSamples, const float* const* sidechain, int sidechainChannels) noexcept
{
    if (! active)
        return;

    lfo.advance (numHostSamples);

    for (size_t band = 0; band < followers.size(); ++band)
    {
        // Without a connected sidechain, or with a follower set to its band, nothing is done here;
        // followBand feeds that follower instead.
        if (! followerInUse[band] || ! followsSidechain[band] || sidechain == nullptr || sidechainChannels <= 0)
            continue;

        const auto& follower = settings.followers[band];
        // Set on every step; setTimes recomputes the coefficients only when a time or the rate
        // changed.
        followers[band].setTimes (follower.attackSeconds, follower.releaseSeconds, hostRate);
        followers[band].process (sidechain, juce::jmin (2, sidechainChannels), numHostSamples, follower.sensitivity);
    }
}

void Modulator::followBand (int band, const juce::AudioBuffer<float>& bandInput, double oversampledRate) noexcept
{
    const auto& follower = settings.followers[(size_t) band];
    auto& detector = followers[(size_t) band];
    // Running on the oversampled signal, so the times are converted at that rate to keep them in
    // seconds.
    detector.setTimes (follower.attackSeconds, follower.releaseSeconds, oversampledRate);
    detector.process (bandInput.getArrayOfReadPointers(),
                      juce::jmin (2, bandInput.getNumChannels()),
                      bandInput.getNumSamples(),
                      follower.sensitivity);
}

void Modulator::publish() noexcept
{
    for (size_t t = 0; t < offsets.size(); ++t)
        publishedOffsets[t].store (offsets[t], std::memory_order_relaxed);
}

float Modulator::getPublishedOffset (int target) const noexcept
{
    // A target outside the table is clamped to the nearest valid one.
    return publishedOffsets[(size_t) juce::jlimit (0, numModTargets - 1, target)].load (std::memory_order_relaxed);
}
} // namespace halvex
