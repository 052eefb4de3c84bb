#pragma once

namespace halvex
{
// A peak envelope follower: the louder channel, times the sensitivity, rises with the attack's
// time constant and falls with the release's (a step reaches 63 % in one time constant). Its
// value is the envelope limited to 0..1, so a full-scale signal moves a slot by its whole depth.
class EnvelopeFollower
{
public:
    // Any time, no allocation: the times in seconds at the rate the samples come at. Works out
    // the coefficients again only when something changed.
    void setTimes (double attackSeconds, double releaseSeconds, double sampleRate) noexcept;

    // Follows every sample of the channels (one or two, the louder counts), scaled by gain.
    void process (const float* const* channels, int numChannels, int numSamples, float gain) noexcept;

    float value() const noexcept { return envelope < 1.0f ? envelope : 1.0f; }
    void reset() noexcept { envelope = 0.0f; }

private:
    float envelope = 0.0f;
    float attackCoefficient = 1.0f, releaseCoefficient = 1.0f;
    double attack = -1.0, release = -1.0, rate = -1.0;
};
} // namespace halvex
