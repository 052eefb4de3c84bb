/*
 * Google Test cases for the monitoring controls, solo, mute, per-band bypass and Delta, in each of
 * the three split modes. Every case renders one shared stereo pink-noise input through a fresh rig
 * at 48 kHz with a list of settings, then compares whole buffers. Solo and mute are checked
 * against renders with one band muted, a bypassed band against a render where that band is idle,
 * and Delta against a processed render minus a bypassed one.
 */
#include "ProcessorFixture.h"

#include "dsp/PinkNoise.h"

namespace ID = halvex::ParamIDs;

namespace
{
constexpr double rate = 48000.0;
using Settings = std::vector<std::pair<const char*, float>>;

// Indexed by the plain split-mode value 0, 1 or 2, and used only for trace messages.
const char* const modeNames[] = { "Band", "Mid/Side", "Left/Right" };

// Left and right unlike each other, so that Mid, Side, Left and Right all carry something.
const juce::AudioBuffer<float>& testInput()
{
    // Built once on first use and shared by every render, so all compared renders start from
    // identical samples; 19200 samples is 0.4 s at 48 kHz.
    static const auto input = []
    {
        juce::AudioBuffer<float> buffer (2, 19200);
        halvex::fillPinkNoise (buffer, 0.2f, 5u);
        return buffer;
    }();
    return input;
}

juce::AudioBuffer<float> renderWith (int splitMode, const Settings& settings)
{
    // A fresh rig for each render, so no render carries state over from another.
    ProcessorRig rig (rate, 512);
    rig.set (ID::splitMode, (float) splitMode);
    // Settings are applied in order, so a later entry for the same ID overrides an earlier one.
    for (const auto& [id, value] : settings)
        rig.set (id, value);
    return rig.render (testInput());
}

juce::AudioBuffer<float>
    sumOf (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float bSign = 1.0f)
{
    // Copies a, then adds b scaled by bSign, so -1 gives a minus b; b needs at least a's channels
    // and samples.
    juce::AudioBuffer<float> sum (a);
    for (int ch = 0; ch < sum.getNumChannels(); ++ch)
        sum.addFrom (ch, 0, b, ch, 0, sum.getNumSamples(), bSign);
    return sum;
}

float peakOf (const juce::AudioBuffer<float>& buffer) { return buffer.getMagnitude (0, buffer.getNumSamples()); }

// Both bands busy, each with a stage of its own.
const Settings busyBands {
    { ID::topSatType, 2.0f },        { ID::topSatAmount, 1.0f },   { ID::bottomShapeType, 3.0f },
    { ID::bottomShapeAmount, 0.7f }, { ID::bottomWarpType, 5.0f }, { ID::bottomWarpAmount, 0.5f }
};

// settings is taken by value, so the caller's list stays untouched; entries in more come last and
// win when an ID appears twice.
Settings with (Settings settings, const Settings& more)
{
    settings.insert (settings.end(), more.begin(), more.end());
    return settings;
}
} // namespace

TEST (Listening, SoloAndMuteWorkAsOnAMixerInEverySplitMode)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE (modeNames[mode]);
        // Each band muted in turn must still be audible, with a peak over 0.05, and the two
        // renders must add up to the unmuted one within 1e-5.
        const auto both = renderWith (mode, {});
        const auto topMuted = renderWith (mode, { { ID::topMute, 1.0f } });
        const auto bottomMuted = renderWith (mode, { { ID::bottomMute, 1.0f } });

        EXPECT_GT (peakOf (topMuted), 0.05f);
        EXPECT_GT (peakOf (bottomMuted), 0.05f);
        EXPECT_LT (maxDifference (sumOf (topMuted, bottomMuted), both), 1.0e-5f) << "the bands add up to the whole";

        const struct
        {
            const char* name;
            Settings settings;
            const juce::AudioBuffer<float>* expected; // null: silence
        } cases[] = {
            { "solo Top", { { ID::topSolo, 1.0f } }, &bottomMuted },
            { "solo Bottom", { { ID::bottomSolo, 1.0f } }, &topMuted },
            { "solo both", { { ID::topSolo, 1.0f }, { ID::bottomSolo, 1.0f } }, &both },
            { "solo Top, Bottom muted", { { ID::topSolo, 1.0f }, { ID::bottomMute, 1.0f } }, &bottomMuted },
            { "both muted", { { ID::topMute, 1.0f }, { ID::bottomMute, 1.0f } }, nullptr },
            { "a soloed band muted", { { ID::topSolo, 1.0f }, { ID::topMute, 1.0f } }, nullptr },
        };

        // Soloing Top equals muting Bottom, soloing both equals soloing neither, a mute beats a
        // solo on the same band, and both muted gives exact silence.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto output = renderWith (mode, c.settings);

            // A null expected buffer means the peak must be exactly zero; otherwise the output
            // must match bit for bit.
            if (c.expected == nullptr)
                EXPECT_EQ (peakOf (output), 0.0f);
            else
                EXPECT_EQ (maxDifference (output, *c.expected), 0.0f);
        }
    }
}

// What each split mode makes of one band alone: Mid/Side decodes the soloed band with the other
// silent (the Side alone is stereo with opposite channels), Left/Right plays one side.
TEST (Listening, ASoloedBandSoundsAsItsPartOfTheSplit)
{
    // In Mid/Side (mode 1), Top soloed plays the Side and Bottom soloed plays the Mid; in
    // Left/Right (mode 2), Top soloed plays one side only.
    const auto sideAlone = renderWith (1, { { ID::topSolo, 1.0f } });
    const auto midAlone = renderWith (1, { { ID::bottomSolo, 1.0f } });
    const auto rightAlone = renderWith (2, { { ID::topSolo, 1.0f } });

    for (int i = 0; i < testInput().getNumSamples(); ++i)
    {
        // Checked exactly at every sample: the Side has opposite channels, the Mid has equal ones,
        // and the rightAlone render's channel 0 is zero.
        ASSERT_EQ (sideAlone.getSample (0, i), -sideAlone.getSample (1, i)) << i;
        ASSERT_EQ (midAlone.getSample (0, i), midAlone.getSample (1, i)) << i;
        ASSERT_EQ (rightAlone.getSample (0, i), 0.0f) << i;
    }

    // The peaks make sure the exact-match checks above did not pass on silence.
    EXPECT_GT (peakOf (sideAlone), 0.05f);
    EXPECT_GT (peakOf (midAlone), 0.05f);
    EXPECT_GT (peakOf (rightAlone), 0.05f);
}

// A bypassed band plays its part of the split as an idle band would, in time with the other band,
// which keeps its processing.
// With anti-aliasing on too: the bypassed band's dry copy is delayed as the processed one is.
TEST (Listening, ABypassedBandPassesItsSplitUnprocessedInEveryMode)
{
    for (int mode = 0; mode < 3; ++mode)
        for (const auto antiAliasing : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (::testing::Message() << modeNames[mode] << (antiAliasing > 0.0f ? ", ADAA" : ""));
            const auto quality = Settings { { ID::antiAliasing, antiAliasing } };
            // The reference runs Bottom's stages with Top idle; a bypassed Top must reproduce it
            // bit for bit, with the same anti-aliasing setting.
            const auto bottomOnly = renderWith (mode,
                                                with (quality,
                                                      { { ID::bottomShapeType, 3.0f },
                                                        { ID::bottomShapeAmount, 0.7f },
                                                        { ID::bottomWarpType, 5.0f },
                                                        { ID::bottomWarpAmount, 0.5f } }));
            const auto topBypassed = renderWith (mode, with (with (busyBands, quality), { { ID::topBypass, 1.0f } }));
            const auto busy = renderWith (mode, with (busyBands, quality));

            // busy must differ from the bypassed render, which shows that Top's stages are audible
            // and the bypass really removes them.
            EXPECT_GT (maxDifference (busy, topBypassed), 0.01f);
            EXPECT_EQ (maxDifference (topBypassed, bottomOnly), 0.0f);
    }
}

TEST (Listening, DeltaIsSilentWithEveryStageOff)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE (modeNames[mode]);
        // None of these four settings turns a stage on, whether dry/wet, solo or anti-aliasing is
        // involved, so Delta has nothing to play.
        for (const auto& settings : { Settings {},
                                      Settings { { ID::topDryWet, 0.4f }, { ID::topSolo, 1.0f } },
                                      Settings { { ID::antiAliasing, 1.0f } },
                                      Settings { { ID::antiAliasing, 1.0f }, { ID::topDryWet, 0.4f } } })
        {
            const auto delta = renderWith (mode, with (settings, { { ID::delta, 1.0f } }));
            // The -200 dB floor turns true zero into -200 rather than minus infinity; passing
            // needs a peak below -100 dB.
            EXPECT_LT (juce::Decibels::gainToDecibels (peakOf (delta), -200.0f), -100.0f);
        }
    }
}

// Delta plays the processed sound less the bands' inputs: what bypassing the bands takes away,
// and after solo, what one band adds alone.
TEST (Listening, DeltaIsWhatTheProcessingAddsToTheBandsPlayed)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE (modeNames[mode]);
        const struct
        {
            const char* name;
            Settings listening;
            Settings bypassed; // the same with the playing bands bypassed
        } cases[] = {
            { "both bands", {}, { { ID::topBypass, 1.0f }, { ID::bottomBypass, 1.0f } } },
            { "Top soloed", { { ID::topSolo, 1.0f } }, { { ID::topSolo, 1.0f }, { ID::topBypass, 1.0f } } },
            { "Bottom muted", { { ID::bottomMute, 1.0f } }, { { ID::bottomMute, 1.0f }, { ID::topBypass, 1.0f } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Three renders per case: the listening settings, the playing bands bypassed, and the
            // listening settings with Delta on.
            const auto processed = renderWith (mode, with (busyBands, c.listening));
            const auto unprocessed = renderWith (mode, with (busyBands, c.bypassed));
            const auto delta = renderWith (mode, with (busyBands, with (c.listening, { { ID::delta, 1.0f } })));

            // Delta must be audible and must equal processed minus unprocessed within 1e-5.
            EXPECT_GT (peakOf (delta), 0.01f);
            EXPECT_LT (maxDifference (delta, sumOf (processed, unprocessed, -1.0f)), 1.0e-5f);
        }
    }
}
