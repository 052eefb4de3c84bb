#include "dsp/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace halvex;

// The steady gain of a sine at the given frequency, after the blocker has settled.
double gainAt (double frequency, double sampleRate)
{
    DcBlocker blocker;
    blocker.prepare (1, sampleRate);

    const auto settle = static_cast<int> (sampleRate * 1.0);
    const auto measure = static_cast<int> (sampleRate / frequency * 20.0);
    std::vector<float> samples (static_cast<size_t> (settle + measure));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float> (std::sin (2.0 * M_PI * frequency * (double) i / sampleRate));

    blocker.process (samples.data(), (int) samples.size(), 0);

    double in = 0.0, out = 0.0;
    for (int i = settle; i < settle + measure; ++i)
    {
        const auto x = std::sin (2.0 * M_PI * frequency * i / sampleRate);
        in += x * x;
        out += (double) samples[(size_t) i] * samples[(size_t) i];
    }

    return 10.0 * std::log10 (out / in);
}

// From 2x of 44.1 kHz to 16x of 192 kHz, where the cutoff is a millionth of the rate.
TEST (DcBlocker, PassesTheAudioBandAndStopsDcAtEveryOversampledRate)
{
    for (const double rate : { 88200.0, 96000.0, 384000.0, 768000.0, 3072000.0 })
    {
        SCOPED_TRACE (rate);
        EXPECT_NEAR (gainAt (5.0, rate), -3.0, 0.2); // the cutoff
        EXPECT_GT (gainAt (20.0, rate), -0.1);
        EXPECT_NEAR (gainAt (1000.0, rate), 0.0, 0.001);

        // A constant is gone within half a second, and stays gone.
        DcBlocker blocker;
        blocker.prepare (2, rate);
        std::vector<float> constant (static_cast<size_t> (rate * 1.0), 0.5f);
        blocker.process (constant.data(), (int) constant.size(), 1);
        for (auto i = static_cast<size_t> (rate * 0.5); i < constant.size(); ++i)
            ASSERT_LT (std::abs (constant[i]), 1.0e-4f) << "sample " << i;
    }
}

TEST (DcBlocker, FollowingLeavesTheSamplesAndSettlesAsProcessingWould)
{
    std::vector<float> signal (4000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.3f + 0.2f * std::sin (0.01f * (float) i);

    DcBlocker following, processing;
    following.prepare (1, 96000.0);
    processing.prepare (1, 96000.0);

    auto untouched = signal;
    following.follow (untouched.data(), 3000, 0);
    EXPECT_EQ (untouched, signal);

    auto processed = signal;
    processing.process (processed.data(), 3000, 0);

    // From here on both give the same samples.
    auto a = std::vector<float> (signal.begin() + 3000, signal.end());
    auto b = a;
    following.process (a.data(), (int) a.size(), 0);
    processing.process (b.data(), (int) b.size(), 0);
    EXPECT_EQ (a, b);
}

TEST (DcBlocker, ANonFiniteSampleDoesNotPoisonTheState)
{
    DcBlocker blocker;
    blocker.prepare (1, 96000.0);
    std::vector<float> samples (200, 0.25f);
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[11] = std::numeric_limits<float>::infinity();
    blocker.process (samples.data(), (int) samples.size(), 0);

    for (size_t i = 12; i < samples.size(); ++i)
        ASSERT_TRUE (std::isfinite (samples[i])) << "sample " << i;
}

TEST (DcBlocker, AChannelBeyondThePreparedOnesPassesUnchanged)
{
    DcBlocker blocker;
    blocker.prepare (1, 96000.0);
    std::vector<float> samples (16, 0.5f);
    blocker.process (samples.data(), (int) samples.size(), 3);
    EXPECT_EQ (samples, std::vector<float> (16, 0.5f));
}
} // namespace
