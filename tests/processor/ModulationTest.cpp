#include "GlideFit.h"
#include "ProcessorFixture.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"
#include "state/ParameterIDs.h"

#include <cstring>
#include <string>
#include <vector>

using namespace halvex;

namespace
{
namespace ID = halvex::ParamIDs;
constexpr double rate = 48000.0;
using Settings = std::vector<std::pair<const char*, float>>;

// A processor whose sidechain bus a host has connected.
struct SidechainRig : ProcessorRig
{
    explicit SidechainRig (bool connected = true, int maxBlock = 480) : ProcessorRig (rate, maxBlock)
    {
        processor.getBus (true, 1)->enable (connected);
        processor.prepareToPlay (rate, maxBlock);
    }

    // The main input's two channels, then the sidechain's, in the host's buffer; returns the
    // main output.
    juce::AudioBuffer<float> renderWith (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>* side)
    {
        startPlaying();
        const auto total = input.getNumSamples();
        const auto channels = processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> output (2, total);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, total - start);
            juce::AudioBuffer<float> block (juce::jmax (2, channels), length);
            block.clear();
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, start, length);
            for (int ch = 2; ch < channels && side != nullptr; ++ch)
                block.copyFrom (ch, 0, *side, ch - 2, start, length);

            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, length);
        }

        return output;
    }

    void setAll (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            set (id, value);
    }
};

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return a.getNumSamples() == b.getNumSamples()
           && std::memcmp (
                  a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples())
                  == 0;
}

// Each target, with the settings that make it heard, its own parameter, the value it holds and
// a slot's depth: modulated, it must sound as the parameter held at value + depth (its range).
struct TargetCase
{
    ModTarget target;
    Settings base;
    const char* id;
    float from, depth, reached;
    // A target limited at its range's end, or the Output moving against the Input, does not
    // move the sound along a straight line from one setting to the other: the glide fit does
    // not apply to it.
    bool straightMove = true;
};

std::vector<TargetCase> everyTarget()
{
    std::vector<TargetCase> cases;
    for (const auto band : { 0, 1 })
    {
        const auto& ids = band == 0 ? ID::topBand : ID::bottomBand;
        const auto shift = band == 0 ? 0 : (int) ModTarget::shapeBottom;
        const auto at = [shift] (ModTarget t) { return (ModTarget) (shift + (int) t); };
        cases.push_back ({ at (ModTarget::shapeTop), { { ids.shapeType, 3.0f } }, ids.shapeAmount, 0.2f, 0.5f, 0.7f });
        cases.push_back ({ at (ModTarget::warpTop), { { ids.warpType, 6.0f } }, ids.warpAmount, 0.1f, 0.6f, 0.7f });
        cases.push_back ({ at (ModTarget::saturationTop), { { ids.satType, 3.0f } }, ids.satAmount, 0.0f, 0.8f, 0.8f });
        cases.push_back ({ at (ModTarget::dryWetTop),
                           { { ids.satType, 2.0f }, { ids.satAmount, 1.0f } },
                           ids.dryWet,
                           1.0f,
                           -0.6f,
                           0.4f });
        cases.push_back ({ at (ModTarget::outputLevelTop), {}, ids.outputLevel, 1.0f, -0.25f, 0.5f });
    }

    cases.push_back ({ ModTarget::outputLevelTop, {}, ID::topOutputLevel, 1.8f, 0.5f, 2.0f, false }); // limited
    cases.push_back ({ ModTarget::polyControl, { { ID::topOutputLevel, 0.2f } }, ID::crossover, 0.4f, 0.2f, 0.6f });
    cases.push_back ({ ModTarget::polyControl,
                       { { ID::splitMode, 1.0f }, { ID::exciterType, 0.0f } },
                       ID::crossover,
                       0.1f,
                       0.5f,
                       0.6f });
    cases.push_back ({ ModTarget::input, {}, ID::inputGain, 0.0f, 0.25f, 12.0f });
    cases.push_back ({ ModTarget::input,
                       { { ID::gainLink, 1.0f }, { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f } },
                       ID::inputGain,
                       -6.0f,
                       0.25f,
                       6.0f,
                       false });
    return cases;
}

std::string nameOf (const TargetCase& c)
{
    return std::string (modTargets[(size_t) c.target].name) + " from " + std::to_string (c.from);
}

juce::AudioBuffer<float> held (const TargetCase& c, float value, const juce::AudioBuffer<float>& input)
{
    SidechainRig rig (false);
    rig.setAll (c.base);
    rig.set (c.id, value);
    return rig.renderWith (input, nullptr);
}
} // namespace

// A square LFO that stays at +1 (free, slow, from phase 0) moves each target by exactly its
// depth, within the target's range.
TEST (Modulation, ASlotMovesItsTargetByItsDepth)
{
    const auto input = sine (500.0, rate, (int) (0.3 * rate), 0.7f);
    const auto settled = (int) (0.1 * rate);

    for (const auto& c : everyTarget())
    {
        SCOPED_TRACE (nameOf (c));
        SidechainRig modulated (false);
        modulated.setAll (c.base);
        modulated.set (c.id, c.from);
        modulated.set (ID::lfoShape, (float) LfoShape::square);
        modulated.set (ID::lfoRate, 0.01f);
        modulated.set (ID::modSlots[1].source, (float) ModSource::lfo);
        modulated.set (ID::modSlots[1].target, (float) c.target);
        modulated.set (ID::modSlots[1].depth, c.depth);
        const auto output = modulated.renderWith (input, nullptr);

        const auto expected = held (c, c.reached, input);
        const auto unmoved = held (c, c.from, input);
        float worst = 0.0f, apart = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = settled; i < input.getNumSamples(); ++i)
            {
                worst = std::max (worst, std::abs (output.getSample (ch, i) - expected.getSample (ch, i)));
                apart = std::max (apart, std::abs (unmoved.getSample (ch, i) - expected.getSample (ch, i)));
            }

        EXPECT_GT (apart, 0.01f) << "the case must move the sound";
        EXPECT_LT (worst, 1.0e-3f * std::max (1.0f, apart));
    }
}

// Slots not in use (no source, or no depth) and any setting of the sources leave the sound as
// it is without modulation, bit for bit, with or without a sidechain.
TEST (Modulation, WithNoSlotInUseTheSoundIsBitIdentical)
{
    const auto input = noise ((int) (0.2 * rate), 0.6f, 3);
    const auto side = sine (80.0, rate, input.getNumSamples(), 0.9f);
    const Settings sound { { ID::topShapeType, 3.0f },    { ID::topShapeAmount, 0.6f }, { ID::bottomSatType, 2.0f },
                           { ID::bottomSatAmount, 0.7f }, { ID::crossover, 0.45f },     { ID::inputGain, 4.0f } };

    SidechainRig reference (false);
    reference.setAll (sound);
    const auto expected = reference.renderWith (input, nullptr);

    const std::vector<std::pair<std::string, Settings>> variants {
        { "a source with depth 0",
          { { ID::modSlots[0].source, 3.0f }, { ID::modSlots[0].target, 0.0f }, { ID::modSlots[0].depth, 0.0f } } },
        { "a depth without a source", { { ID::modSlots[2].target, 11.0f }, { ID::modSlots[2].depth, -0.7f } } },
        { "every source set, no slot",
          { { ID::topFollower.attack, 0.1f },
            { ID::topFollower.input, 1.0f },
            { ID::bottomFollower.release, 2000.0f },
            { ID::bottomFollower.sensitivity, 12.0f },
            { ID::lfoShape, 5.0f },
            { ID::lfoSync, 1.0f },
            { ID::lfoRate, 17.0f },
            { ID::lfoDivision, 3.0f } } },
    };

    for (const auto connected : { false, true })
        for (const auto& [name, settings] : variants)
        {
            SCOPED_TRACE (name + (connected ? ", sidechain connected" : ""));
            SidechainRig rig (connected);
            rig.setAll (sound);
            rig.setAll (settings);
            const auto output = rig.renderWith (input, &side);
            EXPECT_TRUE (bitIdentical (output, expected, 0));
            EXPECT_TRUE (bitIdentical (output, expected, 1));
        }
}

// A host's block size is no part of the sound: the modulation moves the settings at the same
// samples of the stream however the blocks cut it, with every kind of source and of target
// (the stages' amounts held per step, the mix and the Input ramping across it).
TEST (Modulation, TheBlockSizeDoesNotChangeTheModulatedSound)
{
    const auto input = noise ((int) (0.25 * rate), 0.5f, 11);
    const auto side = sine (90.0, rate, input.getNumSamples(), 0.9f);

    struct Case
    {
        const char* name;
        Settings settings;
    };
    const auto slot = [] (ModSource source, ModTarget target, float depth)
    {
        return Settings { { ID::modSlots[0].source, (float) source },
                          { ID::modSlots[0].target, (float) target },
                          { ID::modSlots[0].depth, depth } };
    };
    const auto with = [] (Settings a, const Settings& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    const std::vector<Case> cases {
        { "a sine LFO on the Top shape",
          with ({ { ID::topShapeType, 3.0f }, { ID::topShapeAmount, 0.3f }, { ID::lfoRate, 7.0f } },
                slot (ModSource::lfo, ModTarget::shapeTop, 0.6f)) },
        { "a square LFO on the Top Dry/Wet",
          with ({ { ID::topSatType, 2.0f },
                  { ID::topSatAmount, 1.0f },
                  { ID::lfoShape, (float) LfoShape::square },
                  { ID::lfoRate, 13.0f } },
                slot (ModSource::lfo, ModTarget::dryWetTop, -0.7f)) },
        { "the Top follower on the linked Input",
          with ({ { ID::gainLink, 1.0f },
                  { ID::bottomSatType, 3.0f },
                  { ID::bottomSatAmount, 0.8f },
                  { ID::topFollower.attack, 0.5f } },
                slot (ModSource::followerTop, ModTarget::input, 0.3f)) },
        { "the sidechain on the crossover",
          with ({ { ID::bottomFollower.input, 1.0f }, { ID::bottomWarpType, 6.0f }, { ID::bottomWarpAmount, 0.5f } },
                slot (ModSource::followerBottom, ModTarget::polyControl, 0.5f)) },
        { "a sample and hold on the exciter and the Bottom level",
          with (with ({ { ID::splitMode, 1.0f },
                        { ID::lfoShape, (float) LfoShape::sampleAndHold },
                        { ID::lfoRate, 19.0f } },
                      slot (ModSource::lfo, ModTarget::polyControl, 0.8f)),
                { { ID::modSlots[3].source, (float) ModSource::lfo },
                  { ID::modSlots[3].target, (float) ModTarget::outputLevelBottom },
                  { ID::modSlots[3].depth, -0.3f } }) },
    };

    const auto renderIn = [&] (const Settings& settings, int block)
    {
        SidechainRig rig (true, block);
        rig.setAll (settings);
        return rig.renderWith (input, &side);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = renderIn (c.settings, 480);
        ASSERT_GT (maxDifference (reference, renderIn ({}, 480)), 0.01f) << "the case must move the sound";

        for (const int block : { 1, 7, 64, 333, 1500 })
            EXPECT_EQ (maxDifference (renderIn (c.settings, block), reference), 0.0f) << "blocks of " << block;
    }
}

// Linked, the Bottom band plays the Top band's settings with their modulation: in Left/Right, the
// same signal on both sides comes out the same on both. A slot aimed at the Bottom band waits for
// the link to end, as the Bottom band's own settings do.
TEST (Modulation, LinkedBandsMoveTogetherWithTheTopBandsTargets)
{
    const auto mono = noise ((int) (0.2 * rate), 0.6f, 5);
    juce::AudioBuffer<float> input (2, mono.getNumSamples());
    input.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    input.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

    const Settings linked { { ID::splitMode, (float) leftRightSplit },
                            { ID::crossover, 0.0f },
                            { ID::linkBands, 1.0f },
                            { ID::topShapeType, 3.0f },
                            { ID::topShapeAmount, 0.2f },
                            { ID::topSatType, 2.0f },
                            { ID::topSatAmount, 0.3f },
                            { ID::lfoRate, 9.0f } };
    const auto renderWith = [&] (const Settings& slots)
    {
        SidechainRig rig (false);
        rig.setAll (linked);
        rig.setAll (slots);
        return rig.renderWith (input, nullptr);
    };
    const auto slotOn = [] (ModTarget target)
    {
        return Settings { { ID::modSlots[2].source, (float) ModSource::lfo },
                          { ID::modSlots[2].target, (float) target },
                          { ID::modSlots[2].depth, 0.6f } };
    };

    const auto still = renderWith ({});
    for (const auto target : { ModTarget::shapeTop, ModTarget::saturationTop, ModTarget::outputLevelTop })
    {
        SCOPED_TRACE (modTargets[(size_t) target].name);
        const auto moved = renderWith (slotOn (target));
        EXPECT_GT (maxDifference (moved, still), 0.01f) << "the slot must move the sound";
        EXPECT_EQ (std::memcmp (moved.getReadPointer (0),
                                moved.getReadPointer (1),
                                sizeof (float) * (size_t) moved.getNumSamples()),
                   0)
            << "the two bands came apart";
    }

    const auto waiting = renderWith (slotOn (ModTarget::shapeBottom));
    EXPECT_TRUE (bitIdentical (waiting, still, 0));
    EXPECT_TRUE (bitIdentical (waiting, still, 1));
}

// In Left/Right the Top band is the right channel and the Bottom band the left: a burst on the
// sidechain moves the Top band, whose follower listens to it, and leaves the Bottom band, whose
// follower listens to its own input, bit for bit as it was.
TEST (Modulation, ASidechainBurstChangesOnlyTheBandsThatListenToIt)
{
    const auto length = (int) (0.4 * rate);
    const auto input = sine (300.0, rate, length, 0.5f);
    juce::AudioBuffer<float> silentSide (2, length), burst (2, length);
    silentSide.clear();
    burst.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = length / 4; i < length / 2; ++i)
            burst.setSample (ch, i, 0.8f * (float) std::sin (0.05 * i));

    const Settings routing { { ID::splitMode, 2.0f },
                             { ID::topShapeType, 3.0f },
                             { ID::bottomShapeType, 3.0f },
                             { ID::topFollower.input, 1.0f },
                             { ID::modSlots[0].source, (float) ModSource::followerTop },
                             { ID::modSlots[0].target, (float) ModTarget::shapeTop },
                             { ID::modSlots[0].depth, 1.0f },
                             { ID::modSlots[1].source, (float) ModSource::followerBottom },
                             { ID::modSlots[1].target, (float) ModTarget::shapeBottom },
                             { ID::modSlots[1].depth, 1.0f } };

    const auto renderWithSide = [&] (const juce::AudioBuffer<float>* side, bool connected, const Settings& extra = {})
    {
        SidechainRig rig (connected);
        rig.setAll (routing);
        rig.setAll (extra);
        return rig.renderWith (input, side);
    };

    const auto quiet = renderWithSide (&silentSide, true);
    const auto burstOutput = renderWithSide (&burst, true);

    EXPECT_TRUE (bitIdentical (quiet, burstOutput, 0)) << "the Bottom band follows its own input";
    EXPECT_GT (maxDifference (quiet, burstOutput), 0.05f) << "the Top band follows the burst";

    // With nothing connected the Top follower falls back to its band's input.
    const auto unconnected = renderWithSide (&burst, false);
    const auto onItsBand = renderWithSide (&burst, false, { { ID::topFollower.input, 0.0f } });
    EXPECT_TRUE (bitIdentical (unconnected, onItsBand, 1));
    EXPECT_TRUE (bitIdentical (unconnected, onItsBand, 0));
    EXPECT_GT (maxDifference (unconnected, quiet), 0.05f);
}

// A follower that jumps (a step on the sidechain, 0.1 ms attack) moves every target as a jump
// of the parameter does: over at least 5 ms from 10 % to 90 % of the way, there within 50 ms.
TEST (Modulation, ModulationOfEveryTargetIsClickFree)
{
    constexpr int block = 480;
    const auto input = sine (500.0, rate, 16 * block, 0.7f);
    const auto jumpAt = 4 * block;
    juce::AudioBuffer<float> step (2, input.getNumSamples());
    step.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (step.getWritePointer (ch, jumpAt), 1.0f, step.getNumSamples() - jumpAt);

    for (const auto& c : everyTarget())
    {
        if (! c.straightMove)
            continue;

        SCOPED_TRACE (nameOf (c));
        const auto before = held (c, c.from, input);
        const auto after = held (c, c.reached, input);

        SidechainRig jumping;
        jumping.setAll (c.base);
        jumping.set (c.id, c.from);
        jumping.set (ID::topFollower.input, 1.0f);
        jumping.set (ID::topFollower.attack, 0.1f);
        jumping.set (ID::topFollower.release, 2000.0f);
        jumping.set (ID::modSlots[3].source, (float) ModSource::followerTop);
        jumping.set (ID::modSlots[3].target, (float) c.target);
        jumping.set (ID::modSlots[3].depth, c.depth);
        const auto output = jumping.renderWith (input, &step);

        const auto sampleOf = [&] (int run, int ch, int i)
        {
            const auto& buffer = run == 0 ? before : run == 1 ? after : output;
            return (double) buffer.getSample (ch, jumpAt + i);
        };
        const auto rise = riseOfGlide (sampleOf, input.getNumSamples() - jumpAt, 96, rate);

        ASSERT_GE (rise.start, 0.0);
        ASSERT_GE (rise.end, 0.0) << "never reached the modulated setting";
        EXPECT_GE (rise.end - rise.start, 0.005);
        EXPECT_LE (rise.end, 0.05);
    }
}

namespace
{
struct SongPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (quarterNotes);
        info.setTimeInSeconds (quarterNotes * 60.0 / bpm);
        return info;
    }

    bool playing = true;
    double bpm = 120.0, quarterNotes = 0.0;
};

// A synced LFO wobbling the Top band's level, rendered from a song position.
juce::AudioBuffer<float> wobbleFrom (double quarterNotes, const juce::AudioBuffer<float>& input, bool playing = true)
{
    SongPlayHead playHead;
    playHead.quarterNotes = quarterNotes;
    playHead.playing = playing;

    SidechainRig rig (false);
    rig.processor.setPlayHead (&playHead);
    rig.set (ID::lfoSync, 1.0f);
    rig.set (ID::lfoDivision, (float) quarterNoteDivision);
    rig.set (ID::modSlots[0].source, (float) ModSource::lfo);
    rig.set (ID::modSlots[0].target, (float) ModTarget::outputLevelTop);
    rig.set (ID::modSlots[0].depth, -0.4f);
    rig.startPlaying();

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += rig.blockSize)
    {
        const auto length = juce::jmin (rig.blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, length);
        rig.processor.processBlock (view, midi);
        if (playing)
            playHead.quarterNotes += length * playHead.bpm / 60.0 / rate;
    }

    rig.processor.setPlayHead (nullptr);
    return output;
}
} // namespace

// The wobble is the song's: a render from the same position is the same, from another it is not,
// and at 120 BPM a quarter-note wobble repeats every half second.
TEST (Modulation, TheSyncedLfoFollowsTheHostsSongPosition)
{
    const auto input = sine (1000.0, rate, (int) (1.2 * rate), 0.5f);

    const auto first = wobbleFrom (8.25, input);
    const auto again = wobbleFrom (8.25, input);
    EXPECT_TRUE (bitIdentical (first, again, 0));
    EXPECT_TRUE (bitIdentical (first, again, 1));
    EXPECT_GT (maxDifference (first, wobbleFrom (8.5, input)), 0.05f);

    // Half a second later the level is where it was (1 kHz: whole periods in half a second).
    const auto half = (int) (0.5 * rate);
    float worst = 0.0f;
    for (int i = (int) (0.1 * rate); i < (int) (0.6 * rate); ++i)
        worst = std::max (worst, std::abs (first.getSample (0, i) - first.getSample (0, i + half)));
    EXPECT_LT (worst, 2.0e-3f);
    EXPECT_GT (maxDifference (first, input), 0.05f) << "the level moves";
}

// Synced to a running song, the block size still changes nothing: at 48 kHz and 120 BPM a
// sixteenth lasts exactly 125 steps of the modulation, so each new sample-and-hold value starts on
// a step, reached from each block's own song position.
TEST (Modulation, ASyncedSampleAndHoldSoundsTheSameAtEveryBlockSize)
{
    const auto input = noise ((int) (0.5 * rate), 0.5f, 21);

    const auto renderIn = [&input] (int block)
    {
        SongPlayHead playHead;
        SidechainRig rig (false, block);
        rig.processor.setPlayHead (&playHead);
        rig.set (ID::topWarpType, 6.0f);
        rig.set (ID::topWarpAmount, 0.2f);
        rig.set (ID::lfoShape, (float) LfoShape::sampleAndHold);
        rig.set (ID::lfoSync, 1.0f);
        rig.set (ID::lfoDivision, 4.0f); // "1/16"
        rig.set (ID::modSlots[0].source, (float) ModSource::lfo);
        rig.set (ID::modSlots[0].target, (float) ModTarget::warpTop);
        rig.set (ID::modSlots[0].depth, 0.7f);
        rig.startPlaying();

        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, output.getNumSamples() - start);
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, length);
            rig.processor.processBlock (view, midi);
            playHead.quarterNotes += length * playHead.bpm / 60.0 / rate;
        }

        rig.processor.setPlayHead (nullptr);
        return output;
    };

    const auto reference = renderIn (480);
    for (const int block : { 1, 37, 512, 1000 })
        EXPECT_EQ (maxDifference (renderIn (block), reference), 0.0f) << "blocks of " << block;
}
