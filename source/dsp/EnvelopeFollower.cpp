#include "EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
namespace
{
    // The share of the distance a one-pole covers per sample, for a time constant.
    float stepShare (double seconds, double sampleRate) noexcept
    {
        const auto samples = seconds * sampleRate;
        return samples > 0.0 ? (float) (1.0 - std::exp (-1.0 / samples)) : 1.0f;
    }
} // namespace

void EnvelopeFollower::setTimes (double attackSeconds, double releaseSeconds, double sampleRate) noexcept
{
    if (attackSeconds == attack && releaseSeconds == release && sampleRate == rate)
        return;

    attack = attackSeconds;
    release = releaseSeconds;
    rate = sampleRate;
    attackCoefficient = stepShare (attackSeconds, sampleRate);
    releaseCoefficient = stepShare (releaseSeconds, sampleRate);
}

void EnvelopeFollower::process (const float* const* channels, int numChannels, int numSamples, float gain) noexcept
{
    auto env = envelope;

    for (int i = 0; i < numSamples; ++i)
    {
        auto level = std::abs (channels[0][i]);
        if (numChannels > 1)
            level = std::max (level, std::abs (channels[1][i]));

        level *= gain;
        env += (level > env ? attackCoefficient : releaseCoefficient) * (level - env);
    }

    // A NaN from outside would stay for good; a follower that lost track starts again.
    envelope = std::isfinite (env) ? env : 0.0f;
}
} // namespace halvex
