/*
 * Tests the DC blocker, a filter prepared for a channel count and sample rate that removes a
 * constant offset while passing audio. A single channel runs through process(samples, count,
 * channel). Several blockers' channels can be gathered into a DcBlocker::Channels list with add,
 * each marked as blocked or only followed, and run together by the static process. The tests
 * measure the frequency response at oversampled rates and compare following with blocking. They
 * also check recovery from non-finite samples, and require grouped and SIMD processing to
 * reproduce the bits of each channel run alone on the scalar path.
 */
#include "dsp/DcBlocker.h"
#include "dsp/StageLoops.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace halvex;

// The steady gain of a sine at the given frequency, after the blocker has settled.
double gainAt (double frequency, double sampleRate)
{
    // Runs one second of the sine first so the filter's start transient has died away, then
    // measures 20 periods. At 5 Hz and 88.2 kHz that is 352,800 samples measured after 88,200. The
    // output-to-input power ratio over those periods gives the gain in dB.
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
        // The input is recomputed in double rather than read back, since the buffer now holds the
        // output.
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
        // The blocker is prepared with two channels but run on channel 1 only, so the channel
        // index chooses which state is used.
        blocker.process (constant.data(), (int) constant.size(), 1);
        for (auto i = static_cast<size_t> (rate * 0.5); i < constant.size(); ++i)
            ASSERT_LT (std::abs (constant[i]), 1.0e-4f) << "sample " << i;
    }
}

TEST (DcBlocker, FollowingLeavesTheSamplesAndSettlesAsBlockingWould)
{
    std::vector<float> signal (4000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.3f + 0.2f * std::sin (0.01f * (float) i);

    DcBlocker following, blocking;
    following.prepare (1, 96000.0);
    blocking.prepare (1, 96000.0);

    auto untouched = signal;
    auto* untouchedChannel = untouched.data();
    DcBlocker::Channels follow;
    // Passing false adds the channel as followed: the blocker updates its state from the samples
    // but writes nothing back.
    follow.add (following, &untouchedChannel, 1, false);
    DcBlocker::process (follow, 3000);
    EXPECT_EQ (untouched, signal);

    auto processed = signal;
    blocking.process (processed.data(), 3000, 0);

    // From here on both give the same samples.
    auto a = std::vector<float> (signal.begin() + 3000, signal.end());
    auto b = a;
    following.process (a.data(), (int) a.size(), 0);
    blocking.process (b.data(), (int) b.size(), 0);
    // Bitwise equality shows that following leaves the same state that blocking would, so a
    // blocker can go from following to blocking between blocks with no difference in its output.
    EXPECT_EQ (a, b);
}

TEST (DcBlocker, ANonFiniteSampleDoesNotPoisonTheBlocksAfterIt)
{
    DcBlocker blocker;
    blocker.prepare (1, 96000.0);
    std::vector<float> samples (200, 0.25f);
    // The NaN and the infinity sit mid-block; the following block must still come out finite, so
    // neither value may linger in the filter state.
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[11] = std::numeric_limits<float>::infinity();
    blocker.process (samples.data(), 200, 0);

    std::vector<float> next (64, 0.25f);
    blocker.process (next.data(), 64, 0);
    for (size_t i = 0; i < next.size(); ++i)
        ASSERT_TRUE (std::isfinite (next[i])) << "sample " << i;
}

// Two blockers' channels side by side, some only followed, give each channel's own bits.
TEST (DcBlocker, ChannelsSideBySideGiveTheBitsOfEachAlone)
{
    constexpr int n = 1000;
    std::array<std::vector<float>, 4> signals;
    for (size_t c = 0; c < signals.size(); ++c)
        for (int i = 0; i < n; ++i)
            signals[c].push_back (0.1f * (float) c - 0.15f + 0.4f * std::sin (0.003f * (float) ((c + 1) * (size_t) i)));

    // One or two channels per blocker, with the second blocker either blocking or only following,
    // cover each mix of blocked and followed lanes on the grouped path.
    for (const int numChannels : { 1, 2 })
        for (const bool secondBlocks : { true, false })
        {
            SCOPED_TRACE (::testing::Message() << numChannels << " channels, second blocks " << secondBlocks);
            DcBlocker first, second, alone;
            first.prepare (numChannels, 192000.0);
            second.prepare (numChannels, 192000.0);

            auto together = signals;
            std::array<float*, 2> firstChannels { together[0].data(), together[1].data() };
            std::array<float*, 2> secondChannels { together[2].data(), together[3].data() };
            DcBlocker::Channels channels;
            channels.add (first, firstChannels.data(), numChannels, true);
            channels.add (second, secondChannels.data(), numChannels, secondBlocks);
            DcBlocker::process (channels, n);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // prepare is called again before each reference channel, so every channel is
                // compared against a freshly prepared state.
                alone.prepare (1, 192000.0);
                auto expected = signals[(size_t) ch];
                alone.process (expected.data(), n, 0);
                EXPECT_EQ (together[(size_t) ch], expected) << "first, channel " << ch;

                alone.prepare (1, 192000.0);
                expected = signals[(size_t) ch + 2];
                // A followed channel's expected output is its untouched input.
                if (secondBlocks)
                    alone.process (expected.data(), n, 0);
                EXPECT_EQ (together[(size_t) ch + 2], expected) << "second, channel " << ch;
            }
        }
}

// Every lane count, including the ones that leave part of a SIMD register empty, gives the bits
// of the plain loop on every instruction set the CPU has.
TEST (DcBlocker, EveryInstructionSetGivesThePlainLoopsBits)
{
    constexpr int n = 777;
    std::array<std::vector<float>, 4> signals;
    for (size_t c = 0; c < signals.size(); ++c)
        for (int i = 0; i < n; ++i)
            signals[c].push_back (0.2f - 0.1f * (float) c + 0.5f * std::sin (0.002f * (float) ((c + 2) * (size_t) i)));

    // run selects the instruction set, passes the same four signals through two blockers and
    // returns all four outputs, so the paths can be compared whole.
    const auto run = [&] (SimdPath path, int firstChannels, int secondChannels)
    {
        useSimdPath (path);
        DcBlocker first, second;
        first.prepare (firstChannels, 88200.0);
        second.prepare (secondChannels, 88200.0);
        auto out = signals;
        std::array<float*, 2> a { out[0].data(), out[1].data() };
        std::array<float*, 2> b { out[2].data(), out[3].data() };

        // Two blocks, so the state handed from one to the next is checked too.
        for (const auto& [start, length] : { std::pair { 0, 300 }, std::pair { 300, n - 300 } })
        {
            std::array<float*, 2> aPiece { a[0] + start, a[1] + start }, bPiece { b[0] + start, b[1] + start };
            DcBlocker::Channels channels;
            channels.add (first, aPiece.data(), firstChannels, true);
            // A one-channel second blocker only follows, which puts a followed lane in the same
            // group as blocked ones.
            channels.add (second, bPiece.data(), secondChannels, secondChannels != 1);
            DcBlocker::process (channels, length);
        }

        return out;
    };

    // The pairs give one, three and four lanes in all; the pair {1, 0} adds a blocker with no
    // channels.
    for (const auto& [firstChannels, secondChannels] : { std::pair { 1, 0 }, std::pair { 2, 1 }, std::pair { 2, 2 } })
    {
        const auto plain = run (SimdPath::scalar, firstChannels, secondChannels);

        for (const auto path : { SimdPath::sse2, SimdPath::avx2 })
        {
            // useSimdPath returns the path it actually took; when the CPU lacks the requested one
            // the two differ and the comparison is skipped.
            if (useSimdPath (path) != path)
                continue;

            EXPECT_EQ (run (path, firstChannels, secondChannels), plain)
                << firstChannels << " + " << secondChannels << " channels, path " << static_cast<int> (path);
        }
    }

    // The selected path persists beyond this test, so the fastest one is restored for the tests
    // that follow.
    useSimdPath (fastestSimdPath());
}

TEST (DcBlocker, AChannelBeyondThePreparedOnesPassesUnchanged)
{
    DcBlocker blocker;
    blocker.prepare (1, 96000.0);
    std::vector<float> samples (16, 0.5f);
    // Channel 3 of a one-channel blocker has no state, so the samples must come back exactly as
    // given.
    blocker.process (samples.data(), (int) samples.size(), 3);
    EXPECT_EQ (samples, std::vector<float> (16, 0.5f));
}
} // namespace
