/*
 * Checks the envelope follower and the LFO by measuring what they produce, not by reading their
 * state. followStep drives a new follower one sample at a time over a switched-on, switched-off
 * input and records its value after each sample. secondsToReach then finds the first recorded
 * sample past a level and turns it into seconds. upwardCrossings advances an LFO one sample at a
 * time and interpolates each rising zero crossing, so the spacing between crossings gives the
 * period. The LFO tests also check the note-division table, transport-locked phase and the shapes'
 * values through Lfo::valueAt.
 */
#include <gtest/gtest.h>

#include "dsp/EnvelopeFollower.h"
#include "dsp/Lfo.h"
#include "state/ModulationCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace halvex;

namespace
{
// The follower's value, sample by sample, over a constant input switched on at sample 0 for
// `onSamples` and off after.
std::vector<float> followStep (double attack, double release, double rate, int onSamples, int total, float gain = 1.0f)
{
    // A new follower on each call, so no state carries over from one case to the next.
    EnvelopeFollower follower;
    follower.setTimes (attack, release, rate);
    std::vector<float> values;

    for (int i = 0; i < total; ++i)
    {
        // The input is 0.5 while the step is on and 0 after it; the caller's gain sets the
        // detected height, for example 2 gives 1.0.
        const float x = i < onSamples ? 0.5f : 0.0f;
        const float* channels[] = { &x };
        // One channel and a block of one sample, so value() is recorded after every single sample.
        follower.process (channels, 1, 1, gain);
        values.push_back (follower.value());
    }

    return values;
}

// Seconds from index `from` until the values first pass `level`, or -1 if they never do; a -1
// fails any EXPECT_NEAR against a positive time.
double secondsToReach (const std::vector<float>& values, float level, double rate, int from = 0)
{
    // The direction comes from the start value: a level above values[from] is waited for rising,
    // one below it falling.
    const auto rising = level > values[(size_t) from];
    for (int i = from; i < (int) values.size(); ++i)
        if (rising ? values[(size_t) i] >= level : values[(size_t) i] <= level)
            return (i - from + (rising ? 1 : 0)) / rate;
    return -1.0;
}
} // namespace

// A step reaches 63 % of its height in one attack time and falls to 37 % in one release time,
// at the edges of both ranges and at every rate the follower runs at.
TEST (EnvelopeFollower, StepResponseFollowsItsAttackAndRelease)
{
    struct Case
    {
        double attack, release, rate;
    };

    const Case cases[] = {
        { 0.0001, 0.005, 96000.0 }, { 0.01, 0.15, 96000.0 }, { 0.1, 2.0, 48000.0 },
        { 0.001, 0.05, 768000.0 },  { 0.03, 0.5, 44100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "attack " << c.attack << " release " << c.release << " at " << c.rate);
        // Twelve attack times plus eight samples let the step settle past 0.999, since e^-12 is
        // about 6e-6. Three release times after that are enough to reach the 37 % point.
        const auto on = (int) std::ceil (12.0 * c.attack * c.rate) + 8;
        const auto total = on + (int) std::ceil (3.0 * c.release * c.rate);
        const auto values = followStep (c.attack, c.release, c.rate, on, total, 2.0f); // 0.5 in, 1.0 detected

        // 0.632 is about 1 - 1/e, one time constant of a one-pole rise; the tolerance is 10 % plus
        // one sample.
        const auto rise = secondsToReach (values, 0.632f, c.rate);
        EXPECT_NEAR (rise, c.attack, 0.1 * c.attack + 1.0 / c.rate);
        EXPECT_GT (values[(size_t) on - 1], 0.999f) << "settles at the step's height";

        // The fall is measured from the settled value at the last sample of the step, down to
        // about 1/e of it.
        const auto fall = secondsToReach (values, values[(size_t) on - 1] * 0.368f, c.rate, on - 1);
        EXPECT_NEAR (fall, c.release, 0.1 * c.release + 1.0 / c.rate);
    }
}

TEST (EnvelopeFollower, SensitivityScalesTheDetectorAndTheValueStopsAtOne)
{
    // 0.5 in times a gain of 0.5 gives 0.25; with a gain of 16 the value would be 8, so the value
    // must stop at 1.
    const auto quiet = followStep (0.001, 0.1, 48000.0, 4800, 4800, 0.5f); // 0.25 detected
    EXPECT_NEAR (quiet.back(), 0.25f, 1.0e-3f);

    const auto hot = followStep (0.001, 0.1, 48000.0, 4800, 4800, 16.0f); // 8 detected
    EXPECT_EQ (hot.back(), 1.0f);

    // The louder channel counts.
    EnvelopeFollower follower;
    // An attack of 0.1 ms at 48 kHz is about 4.8 samples, so 480 samples are about 100 time
    // constants and the value has settled.
    follower.setTimes (0.0001, 0.1, 48000.0);
    std::vector<float> left (480, 0.1f), right (480, -0.6f);
    const float* channels[] = { left.data(), right.data() };
    follower.process (channels, 2, 480, 1.0f);
    // It settles at 0.6, the larger magnitude of the two channels, with the sign of -0.6 dropped.
    EXPECT_NEAR (follower.value(), 0.6f, 1.0e-3f);

    // A NaN from outside does not stick.
    const float bad = std::numeric_limits<float>::quiet_NaN();
    const float* nanChannel[] = { &bad };
    follower.process (nanChannel, 1, 1, 1.0f);
    EXPECT_TRUE (std::isfinite (follower.value()));
}

namespace
{
// The times, in seconds, where the LFO's value crosses zero upwards, over `seconds`.
std::vector<double> upwardCrossings (Lfo& lfo, double rate, double seconds)
{
    std::vector<double> times;
    // The value before the first advance, so a crossing on the very first step is found too.
    auto last = lfo.value();
    const auto total = (int) (seconds * rate);

    for (int i = 0; i < total; ++i)
    {
        lfo.advance (1);
        const auto now = lfo.value();
        if (last < 0.0f && now >= 0.0f)
            times.push_back ((i + 1 - now / (now - last)) / rate);
        last = now;
    }

    return times;
}
} // namespace

TEST (Lfo, FreeRateSetsThePeriodWithinATenthOfAPercent)
{
    constexpr double rate = 48000.0;

    for (const auto hz : { 0.05, 1.0, 7.3, 20.0 })
    {
        SCOPED_TRACE (hz);
        Lfo lfo;
        lfo.startBlock ({ (int) LfoShape::sine, false, hz, 1.0 }, {}, rate);
        // 2.5 periods plus 0.1 s always hold at least two rising crossings, whatever the phase
        // starts at.
        const auto crossings = upwardCrossings (lfo, rate, 2.5 / hz + 0.1);
        ASSERT_GE (crossings.size(), 2u);
        // Averaging over every gap between crossings spreads each crossing's interpolation error
        // over the whole span.
        const auto period = (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
        EXPECT_NEAR (period, 1.0 / hz, 0.001 / hz);
    }
}

TEST (Lfo, SyncedQuarterNoteAt120BpmLastsHalfASecond)
{
    constexpr double rate = 44100.0;
    Lfo lfo;
    Transport stopped;
    stopped.bpm = 120.0;
    lfo.startBlock (
        { (int) LfoShape::sine, true, 1.0, noteDivisions[(size_t) quarterNoteDivision].quarterNotes }, stopped, rate);
    EXPECT_STREQ (noteDivisions[(size_t) quarterNoteDivision].name, "1/4");

    // 3.1 s at 0.5 s a cycle gives at least five crossings.
    const auto crossings = upwardCrossings (lfo, rate, 3.1);
    ASSERT_GE (crossings.size(), 5u);
    EXPECT_NEAR ((crossings.back() - crossings.front()) / (double) (crossings.size() - 1), 0.5, 0.0005);

    // Dotted and triplet lengths.
    for (const auto& [name, beats] : { std::pair { "1/8 D", 0.75 },
                                       std::pair { "1/4 T", 2.0 / 3.0 },
                                       std::pair { "4 bars", 16.0 },
                                       std::pair { "1/32", 0.125 } })
    {
        const auto found =
            std::find_if (noteDivisions.begin(),
                          noteDivisions.end(),
                          [name = name] (const NoteDivision& d) { return std::string (d.name) == name; });
        ASSERT_NE (found, noteDivisions.end()) << name;
        EXPECT_DOUBLE_EQ (found->quarterNotes, beats) << name;
    }
}

// While the transport runs, the phase is the song position's: a loop that jumps back replays the
// same values, block after block, whatever the LFO did before.
TEST (Lfo, PhaseFollowsTheSongPositionAcrossALoop)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    const double bpm = 120.0;

    for (int shape = 0; shape < (int) lfoShapes.size(); ++shape)
    {
        for (const auto synced : { true, false })
        {
            SCOPED_TRACE (testing::Message() << lfoShapes[(size_t) shape].name << (synced ? " synced" : " free"));
            const LfoSettings settings { shape, synced, 2.7, 1.0 };

            // Plays from bar 2 for four blocks, then the loop jumps back to bar 2.
            Lfo lfo;
            std::vector<float> firstPass, secondPass;
            // Four quarter notes in is the start of bar 2 in 4/4; each pass starts there again.
            double quarterNotes = 4.0;
            for (int pass = 0; pass < 2; ++pass)
            {
                quarterNotes = 4.0;
                for (int b = 0; b < 4; ++b)
                {
                    // Song position is given both in quarter notes and in seconds (quarter notes
                    // times 60 / bpm).
                    Transport transport { true, quarterNotes, quarterNotes * 60.0 / bpm, bpm };
                    lfo.startBlock (settings, transport, rate);
                    // The value is sampled every 32 samples, 15 times a block.
                    for (int i = 0; i < block; i += 32)
                    {
                        (pass == 0 ? firstPass : secondPass).push_back (lfo.value());
                        lfo.advance (32);
                    }
                    // 480 samples at 48 kHz are 0.01 s, which is 0.02 quarter notes at 120 bpm.
                    quarterNotes += block * bpm / 60.0 / rate;
                }
            }

            // The second pass starts with the LFO in whatever state the first left it; equal
            // values show that the phase comes from the transport alone.
            EXPECT_EQ (firstPass, secondPass);

            // And the value at a position is the waveform at the song's cycles.
            Lfo fresh;
            fresh.startBlock (settings, { true, 5.0, 2.5, bpm }, rate);
            // Synced with a length of 1 quarter note, the cycles equal the position of 5 quarter
            // notes. Free at 2.7 Hz, the 2.5 s give 2.5 * 2.7 = 6.75 cycles.
            const auto cycles = synced ? 5.0 : 2.5 * 2.7;
            EXPECT_EQ (fresh.value(), Lfo::valueAt (cycles, shape));
        }
    }
}

TEST (Lfo, ShapesSpanMinusOneToOneAndSampleAndHoldHoldsACycle)
{
    for (int shape = 0; shape < (int) lfoShapes.size(); ++shape)
    {
        float low = 1.0f, high = -1.0f;
        // Four cycles in steps of a thousandth of a cycle.
        for (int i = 0; i < 4000; ++i)
        {
            const auto v = Lfo::valueAt (i / 1000.0, shape);
            low = std::min (low, v);
            high = std::max (high, v);
        }
        EXPECT_GE (low, -1.0f) << lfoShapes[(size_t) shape].name;
        EXPECT_LE (high, 1.0f) << lfoShapes[(size_t) shape].name;
        // Each shape must also swing past ±0.3, so a flat or near-silent shape fails.
        EXPECT_LT (low, -0.3f) << lfoShapes[(size_t) shape].name;
        EXPECT_GT (high, 0.3f) << lfoShapes[(size_t) shape].name;
    }

    const auto held = (int) LfoShape::sampleAndHold;
    // Sample and hold keeps one value across a cycle (3.01 to 3.99) and changes between cycles 3
    // and 4.
    EXPECT_EQ (Lfo::valueAt (3.01, held), Lfo::valueAt (3.99, held));
    EXPECT_NE (Lfo::valueAt (3.5, held), Lfo::valueAt (4.5, held));
    // Negative positions hold within their own cycle, so -0.5 and -0.1 share a value.
    EXPECT_EQ (Lfo::valueAt (-0.5, held), Lfo::valueAt (-0.1, held));
    // Worked phase points: the triangle peaks a quarter of the way in, the rising saw starts at
    // -1, and the square is low in its second half.
    EXPECT_EQ (Lfo::valueAt (0.25, (int) LfoShape::triangle), 1.0f);
    EXPECT_EQ (Lfo::valueAt (0.0, (int) LfoShape::sawUp), -1.0f);
    EXPECT_EQ (Lfo::valueAt (0.75, (int) LfoShape::square), -1.0f);
}
