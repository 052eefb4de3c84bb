#include "ProcessorFixture.h"

#include "dsp/PinkNoise.h"
#include "processor/ChoiceLists.h"

#include <cmath>

namespace ID = halvex::ParamIDs;

namespace
{
constexpr double rate = 48000.0;

// Stereo pink noise at an RMS level, from a seed of its own (not the auto gain's reference).
juce::AudioBuffer<float> pinkNoise (float dBFS, int numSamples = (int) (0.6 * rate), std::uint32_t seed = 77u)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    halvex::fillPinkNoise (buffer, juce::Decibels::decibelsToGain (dBFS), seed);
    return buffer;
}

// Both channels' RMS over the last two thirds, in dB: past the start of the oversampling
// filters, the DC blockers and any glide.
double levelOf (const juce::AudioBuffer<float>& buffer)
{
    const auto start = buffer.getNumSamples() / 3;
    const auto length = buffer.getNumSamples() - start;
    const auto power =
        0.5 * (std::pow (rms (buffer, 0, start, length), 2.0) + std::pow (rms (buffer, 1, start, length), 2.0));
    return 10.0 * std::log10 (power);
}

// Settings made before playing, so that the rig prepares again with them, as a project loads.
void setBeforePlaying (ProcessorRig& rig, const std::vector<std::pair<const char*, float>>& settings)
{
    rig.playing = false;
    for (const auto& [id, value] : settings)
        rig.set (id, value);
}
} // namespace

TEST (GainStaging, InputAndOutputSetTheLevelOfACleanSignal)
{
    struct Case
    {
        float input, output;
        bool link;
        double expectedDb;
    };

    const Case cases[] = {
        { 12.0f, 0.0f, true, 0.0 }, // driving harder at the same level
        { 12.0f, 0.0f, false, 12.0 }, { 0.0f, -6.0f, false, -6.0 },   { -12.0f, 3.0f, true, 3.0 },
        { 24.0f, 24.0f, true, 24.0 }, { -24.0f, 0.0f, false, -24.0 },
    };

    const auto input = pinkNoise (-18.0f);
    const auto inputLevel = levelOf (input);
    ProcessorRig rig (rate, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("input " + juce::String (c.input) + " output " + juce::String (c.output) + " link "
                      + juce::String ((int) c.link));
        setBeforePlaying (rig, { { ID::inputGain, c.input }, { ID::outputTrim, c.output }, { ID::gainLink, c.link } });
        EXPECT_NEAR (levelOf (rig.render (input)) - inputLevel, c.expectedDb, 0.1);
    }
}

TEST (GainStaging, TheLinkDrivesTheStagesHarderAtTheSameLevel)
{
    // A clipping band hears the Input (it clips more) while the link takes the level back after.
    const auto input = pinkNoise (-18.0f);
    ProcessorRig rig (rate, 512);
    setBeforePlaying (rig, { { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f }, { ID::linkBands, 1.0f } });
    const auto plain = rig.render (input);

    setBeforePlaying (rig, { { ID::inputGain, 12.0f }, { ID::gainLink, 1.0f } });
    const auto driven = rig.render (input);

    EXPECT_GT (maxDifference (plain, driven), 0.01f) << "the Input reaches the stages";
    EXPECT_LT (levelOf (driven), levelOf (plain)) << "clipped harder, the same signal comes out quieter";
}

// Auto gain holds every stage type at the level the band has with every stage off: exactly
// around the reference's -18 dBFS, and roughly over the range of levels a mix feeds it where the
// curve itself keeps its gain roughly level-independent. The gain is one number per setting (it
// follows no signal), so it cannot follow a curve whose own gain changes by more than a few dB
// between -30 and -6 dBFS, as most do at half and full amount.
TEST (AutoGain, HoldsEveryStageTypeAtTheInputLevel)
{
    struct Stage
    {
        const char* typeID;
        const char* amountID;
        int numTypes;
    };

    const Stage stages[] = {
        { ID::topShapeType, ID::topShapeAmount, halvex::shapeTypeNames.size() },
        { ID::topWarpType, ID::topWarpAmount, halvex::warpTypeNames.size() },
        { ID::topSatType, ID::topSatAmount, halvex::saturationTypeNames.size() },
    };

    const struct
    {
        float dBFS, tolerance;
        std::vector<float> amounts;
    } levels[] = { { -18.0f, 1.0f, { 0.25f, 0.5f, 1.0f } }, { -30.0f, 3.0f, { 0.25f } }, { -6.0f, 3.0f, { 0.25f } } };

    ProcessorRig rig (rate, 512);

    for (const auto& level : levels)
    {
        const auto input = pinkNoise (level.dBFS);
        const auto inputLevel = levelOf (input);

        for (const auto& stage : stages)
            for (int type = 0; type < stage.numTypes; ++type)
                for (const auto amount : level.amounts)
                {
                    SCOPED_TRACE (juce::String (stage.typeID) + " " + juce::String (type) + " at "
                                  + juce::String (amount) + ", input " + juce::String (level.dBFS) + " dBFS");
                    setBeforePlaying (rig,
                                      { { ID::topShapeAmount, 0.0f },
                                        { ID::topWarpAmount, 0.0f },
                                        { ID::topSatAmount, 0.0f },
                                        { ID::linkBands, 1.0f },
                                        { ID::topAutoGain, 1.0f },
                                        { stage.typeID, (float) type },
                                        { stage.amountID, amount } });
                    EXPECT_NEAR (levelOf (rig.render (input)), inputLevel, level.tolerance);
                }
    }
}

TEST (AutoGain, HoldsEachCircuitryModelAtTheInputLevel)
{
    const auto input = pinkNoise (-18.0f);
    ProcessorRig rig (rate, 512);

    for (int type = 1; type < halvex::circuitryTypeNames.size(); ++type)
    {
        SCOPED_TRACE ("circuitry " + juce::String (type));
        setBeforePlaying (
            rig, { { ID::linkBands, 1.0f }, { ID::topAutoGain, 1.0f }, { ID::topCircuitryType, (float) type } });
        EXPECT_NEAR (levelOf (rig.render (input)), levelOf (input), 1.0);
    }
}

// Each band is matched on its own: the Top band's switch leaves the Bottom band's level alone,
// and the band's Output Level still trims after the match.
TEST (AutoGain, MatchesOnlyItsOwnBandAndTheOutputLevelTrimsAfterIt)
{
    const auto input = pinkNoise (-18.0f);
    const std::vector<std::pair<const char*, float>> loud {
        { ID::topSatType, 2.0f },      { ID::topSatAmount, 1.0f }, { ID::bottomSatType, 2.0f },
        { ID::bottomSatAmount, 1.0f }, { ID::splitMode, 2.0f }, // Left/Right: each band is one output channel
        { ID::inputGain, 12.0f },      { ID::gainLink, 1.0f }, // driven into the clipping at the same level
    };

    ProcessorRig rig (rate, 512);
    setBeforePlaying (rig, loud);
    const auto without = rig.render (input);
    setBeforePlaying (rig, { { ID::topAutoGain, 1.0f } });
    const auto topMatched = rig.render (input);
    setBeforePlaying (rig, { { ID::topOutputLevel, 0.5f } });
    const auto trimmed = rig.render (input);

    const auto n = input.getNumSamples();
    const auto dB = [n] (const juce::AudioBuffer<float>& b, int ch)
    { return juce::Decibels::gainToDecibels (rms (b, ch, n / 3, n - n / 3)); };

    // The Bottom band plays the left channel, the Top band the right.
    EXPECT_NEAR (dB (topMatched, 0), dB (without, 0), 1.0e-4) << "the Bottom band is untouched";
    EXPECT_GT (std::abs (dB (without, 1) - dB (input, 1)), 2.0) << "the stage changes the level by itself";
    EXPECT_NEAR (dB (topMatched, 1), dB (input, 1), 1.0);
    EXPECT_NEAR (dB (trimmed, 1) - dB (topMatched, 1), -6.02, 0.05);
}

// Off, auto gain leaves the sound exactly as it was: once it has glided back to 1, every sample
// is the one an instance that never had it on plays.
TEST (AutoGain, SwitchedOffItGivesBackTheSameBits)
{
    const auto input = pinkNoise (-18.0f, 24000);
    const std::vector<std::pair<const char*, float>> settings { { ID::topSatType, 3.0f }, { ID::topSatAmount, 0.8f } };

    ProcessorRig never (rate, 480);
    setBeforePlaying (never, settings);
    const auto expected = never.render (input);

    ProcessorRig switched (rate, 480);
    setBeforePlaying (switched, settings);
    switched.set (ID::topAutoGain, 1.0f);

    constexpr int switchAt = 4800;
    juce::AudioBuffer<float> first (2, switchAt), rest (2, input.getNumSamples() - switchAt);
    for (int ch = 0; ch < 2; ++ch)
    {
        first.copyFrom (ch, 0, input, ch, 0, switchAt);
        rest.copyFrom (ch, 0, input, ch, switchAt, rest.getNumSamples());
    }

    const auto before = switched.render (first);
    EXPECT_GT (maxDifference (before, expected), 1.0e-3f) << "on, it changes the level";
    switched.set (ID::topAutoGain, 0.0f);
    const auto after = switched.render (rest);

    const auto settled = 2400; // the glide's 20 ms and more
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < after.getNumSamples(); ++i)
            ASSERT_EQ (after.getSample (ch, i), expected.getSample (ch, switchAt + i))
                << "channel " << ch << " sample " << i;
}

// Offline, a change of settings during the render is matched before the block that plays it, on
// the rendering thread: two renders are the same bit for bit and, once the automation rests, the
// level is right from the glide's end.
TEST (AutoGain, OfflineRendersMatchAtOnceAndRepeatExactly)
{
    const auto input = pinkNoise (-18.0f, (int) (1.2 * rate));
    const auto changeAt = input.getNumSamples() / 2;

    auto renderOffline = [&]
    {
        HalvexAudioProcessor processor;
        processor.setNonRealtime (true);
        for (const auto& [id, value] : std::vector<std::pair<const char*, float>> { { ID::linkBands, 1.0f },
                                                                                    { ID::topAutoGain, 1.0f },
                                                                                    { ID::topSatType, 2.0f },
                                                                                    { ID::topSatAmount, 0.1f } })
            testing_helpers::setPlain (processor, id, value);

        processor.prepareToPlay (rate, 512);
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += 512)
        {
            // Automation sweeps the amount up through the first half, then holds it.
            testing_helpers::setPlain (
                processor, ID::topSatAmount, juce::jmin (1.0f, 0.1f + 0.9f * (float) start / (float) changeAt));

            juce::AudioBuffer<float> view (
                output.getArrayOfWritePointers(), 2, start, juce::jmin (512, output.getNumSamples() - start));
            processor.processBlock (view, midi);
        }

        return output;
    };

    const auto first = renderOffline();
    const auto second = renderOffline();
    EXPECT_EQ (maxDifference (first, second), 0.0f);

    // The second half, from 0.1 s after the change: at the input's level.
    const auto start = changeAt + (int) (0.1 * rate);
    const auto length = input.getNumSamples() - start;
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (first, ch, start, length)),
                     juce::Decibels::gainToDecibels (rms (input, ch, start, length)),
                     1.0);
}

// Live, the analysis runs off the audio thread and hands its gain over while the sound plays.
TEST (AutoGain, LiveChangesAreMatchedOnceTheAnalysisHandsItsGainOver)
{
    const auto input = pinkNoise (-18.0f, 9600);
    ProcessorRig rig (rate, 480);
    setBeforePlaying (
        rig,
        { { ID::linkBands, 1.0f }, { ID::topAutoGain, 1.0f }, { ID::topSatType, 2.0f }, { ID::topSatAmount, 0.1f } });
    rig.render (input);

    // The worker first analyses the settings it starts with, for both bands.
    const auto waitForHandovers = [&] (int count)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (rig.processor.getAutoGainHandoverCount() < count && juce::Time::getMillisecondCounter() < deadline)
        {
            rig.render (input); // keeps playing meanwhile
            juce::Thread::sleep (5);
        }
    };

    waitForHandovers (2);
    const auto handovers = rig.processor.getAutoGainHandoverCount();
    rig.set (ID::topSatAmount, 1.0f);

    waitForHandovers (handovers + 2);
    ASSERT_GE (rig.processor.getAutoGainHandoverCount(), handovers + 2) << "both bands' gains arrive";
    rig.render (input); // the glide to the new gain
    EXPECT_NEAR (levelOf (rig.render (pinkNoise (-18.0f))), levelOf (pinkNoise (-18.0f)), 1.0);
}
