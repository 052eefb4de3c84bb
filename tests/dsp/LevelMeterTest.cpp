#include "dsp/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace halvex;

float toDb (float linear) { return 20.0f * std::log10 (linear); }

// Feeds a stereo signal through the meter in blocks of the given size.
void feed (LevelMeter& meter, const std::vector<float>& left, const std::vector<float>& right, int blockSize)
{
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const auto length = (int) std::min ((size_t) blockSize, left.size() - start);
        const float* channels[] { left.data() + start, right.data() + start };
        meter.measure (channels, 2, length);
    }
}

std::vector<float> sine (double frequency, float amplitude, double sampleRate, double seconds)
{
    std::vector<float> samples ((size_t) (sampleRate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * (double) i / sampleRate);
    return samples;
}

// A -6 dBFS sine reads -6 dB peak and -9 dB RMS whatever the rate and however the host cuts it.
TEST (LevelMeter, ASineReadsItsPeakAndRmsAtEveryBlockSizeAndRate)
{
    const auto amplitude = std::pow (10.0f, -6.0f / 20.0f);

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int blockSize : { 1, 37, 512, 4096 })
        {
            SCOPED_TRACE (::testing::Message() << rate << " Hz, blocks of " << blockSize);
            LevelMeter meter;
            meter.prepare (rate);
            const auto signal = sine (997.0, amplitude, rate, 2.0);
            feed (meter, signal, signal, blockSize);

            EXPECT_NEAR (toDb (meter.takePeak()), -6.0f, 0.2f);
            EXPECT_NEAR (toDb (meter.rms()), -9.01f, 0.2f);
            EXPECT_FALSE (meter.hasClipped());
        }
}

TEST (LevelMeter, ThePeakIsTakenOnceAndTheRmsFallsWithSilence)
{
    LevelMeter meter;
    meter.prepare (48000.0);
    const auto loud = sine (440.0, 0.5f, 48000.0, 0.5);
    feed (meter, loud, loud, 256);
    const auto rmsLoud = meter.rms();

    EXPECT_NEAR (meter.takePeak(), 0.5f, 0.01f);
    EXPECT_EQ (meter.takePeak(), 0.0f) << "a taken peak starts again from silence";

    // One time constant of silence takes the power to 1/e, the RMS to 1/sqrt(e).
    const std::vector<float> silence ((size_t) (48000.0 * LevelMeter::rmsSeconds), 0.0f);
    feed (meter, silence, silence, 100);
    EXPECT_NEAR (meter.rms() / rmsLoud, std::exp (-0.5f), 0.01f);
    EXPECT_EQ (meter.takePeak(), 0.0f);
}

// Only a sample above full scale lights the clip light, on either channel, and it stays lit
// until cleared.
TEST (LevelMeter, TheClipLightLatchesAboveFullScaleUntilCleared)
{
    LevelMeter meter;
    meter.prepare (48000.0);
    std::vector<float> left (64, 0.0f), right (64, 0.0f);

    left[10] = 1.0f;
    right[11] = -1.0f;
    feed (meter, left, right, 64);
    EXPECT_FALSE (meter.hasClipped()) << "full scale itself is not a clip";

    right[40] = -1.001f;
    feed (meter, left, right, 64);
    EXPECT_TRUE (meter.hasClipped());

    const std::vector<float> quiet (4800, 0.1f);
    feed (meter, quiet, quiet, 480);
    EXPECT_TRUE (meter.hasClipped()) << "the light stays lit after the clip";

    meter.clearClip();
    EXPECT_FALSE (meter.hasClipped());
}

// A damaged sample from a host neither poisons the reading nor lights the clip light.
TEST (LevelMeter, NonFiniteSamplesAreLeftOut)
{
    LevelMeter meter;
    meter.prepare (48000.0);
    std::vector<float> left (480, 0.25f), right (480, 0.25f);
    left[3] = std::numeric_limits<float>::quiet_NaN();
    right[7] = std::numeric_limits<float>::infinity();
    left[9] = -std::numeric_limits<float>::infinity();
    feed (meter, left, right, 480);

    EXPECT_TRUE (std::isfinite (meter.rms()));
    EXPECT_GT (meter.rms(), 0.0f);
    EXPECT_EQ (meter.takePeak(), 0.25f);
    EXPECT_FALSE (meter.hasClipped());
}
} // namespace
