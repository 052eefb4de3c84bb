#include "ProcessorFixture.h"

#include "dsp/Engine.h"
#include "state/ParameterIDs.h"

#include <cmath>

// The stages' anti-aliasing as the processor runs it: the delay it adds is the one reported
// whatever stages run, and switching it while audio plays dips like a change of factor.
namespace
{
namespace ID = halvex::ParamIDs;
constexpr double rate = 48000.0;

void chooseLinearPhaseFactor (ProcessorRig& rig, int factor)
{
    rig.set (ID::oversamplingOff, factor == 1 ? 1.0f : 0.0f);
    rig.set (ID::oversampling, (float) juce::jmax (0, juce::roundToInt (std::log2 (factor)) - 1));
    rig.set (ID::oversamplingFilter, 1.0f);
}
} // namespace

// Each anti-aliased stage lags by half a sample and the chain tops the lag up to its whole
// delay, so however many stages run, a faint impulse (where the curves are nearly straight)
// peaks exactly the reported latency later through the linear-phase filters.
TEST (AntiAliasing, TheImpulseLandsOnTheLatencyWhateverStagesRun)
{
    using Settings = std::vector<std::pair<const char*, float>>;
    const struct
    {
        const char* name;
        Settings stages;
    } cases[] = {
        { "saturation", { { ID::topSatType, 3.0f }, { ID::topSatAmount, 1.0f } } },
        { "shape and saturation",
          { { ID::topShapeType, 0.0f },
            { ID::topShapeAmount, 0.3f },
            { ID::topSatType, 3.0f },
            { ID::topSatAmount, 1.0f } } },
        { "shape, warp and saturation",
          { { ID::topShapeType, 0.0f },
            { ID::topShapeAmount, 0.3f },
            { ID::topWarpType, 1.0f },
            { ID::topWarpAmount, 0.5f },
            { ID::topSatType, 3.0f },
            { ID::topSatAmount, 1.0f } } },
    };

    for (const auto factor : { 1, 2, 4, 8, 16 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (::testing::Message() << factor << "x, " << c.name);
            ProcessorRig rig (rate, 512);
            chooseLinearPhaseFactor (rig, factor);
            rig.set (ID::splitMode, 2.0f);
            rig.set (ID::linkBands, 1.0f);
            rig.set (ID::antiAliasing, 1.0f);
            for (const auto& [id, value] : c.stages)
                rig.set (id, value);

            juce::AudioBuffer<float> input (2, 4096);
            input.clear();
            input.setSample (0, 2000, 0.01f);
            input.setSample (1, 2000, 0.01f);
            const auto output = rig.render (input);

            // The filters' latency, and two samples more at 1x, one above.
            const auto latency = rig.processor.getLatencySamples();
            const auto path = halvex::Engine::ratePathOf (juce::roundToInt (std::log2 (factor)), 1);
            EXPECT_EQ (latency, halvex::Engine::latencyOf (path) + (factor == 1 ? 2 : 1));
            EXPECT_EQ (peakIndex (output) - 2000, latency);
        }
}

// Anti-aliasing changes the latency, so turning it on or off waits for the output to dip to
// silence, as a change of factor does: no moment is louder and no step larger than the steady
// signal's own.
TEST (AntiAliasing, SwitchingWhileAudioRunsDipsAndComesBackWithoutABurst)
{
    constexpr int block = 256;

    for (const int filter : { 0, 1 })
    {
        SCOPED_TRACE (filter == 0 ? "minimum phase" : "linear phase");
        ProcessorRig rig (rate, block);
        rig.set (ID::oversamplingFilter, (float) filter);
        rig.set (ID::topShapeType, 3.0f);
        rig.set (ID::topShapeAmount, 0.6f);
        rig.set (ID::bottomSatType, 3.0f);
        rig.set (ID::bottomSatAmount, 0.8f);
        rig.startPlaying();

        auto output = sine (220.0, rate, 96000, 0.7f);
        juce::MidiBuffer midi;
        const int switchesAt[] = { 40, 90, 140, 190, 240, 290 }; // in blocks: on, off, on, ...
        int next = 0;

        for (int b = 0; b * block < output.getNumSamples(); ++b)
        {
            if (next < (int) std::size (switchesAt) && b == switchesAt[next])
                rig.set (ID::antiAliasing, (next++ % 2 == 0) ? 1.0f : 0.0f);

            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, b * block, block);
            rig.processor.processBlock (view, midi);
        }

        ASSERT_TRUE (allFinite (output));

        const auto steadyPeak = output.getMagnitude (0, 4096, 40 * block - 4096);

        EXPECT_LE (output.getMagnitude (0, 40 * block, output.getNumSamples() - 40 * block), steadyPeak * 1.05f);
        EXPECT_LE (largestStep (output, 40 * block, output.getNumSamples()),
                   largestStep (output, 4097, 40 * block) * 1.1f);

        // Each switch dips: somewhere in the 20 ms after it the output is silent.
        for (const auto at : switchesAt)
        {
            float quietest = 1.0f;
            for (int i = at * block; i < at * block + 960; ++i)
                quietest =
                    juce::jmin (quietest, std::abs (output.getSample (0, i)) + std::abs (output.getSample (1, i)));
            EXPECT_EQ (quietest, 0.0f) << "the switch at block " << at;
        }

        // Switched off last, it is back on the plain stages' latency.
        ProcessorRig plain (rate, block);
        plain.set (ID::oversamplingFilter, (float) filter);
        plain.startPlaying();
        EXPECT_EQ (rig.processor.getLatencySamples(), plain.processor.getLatencySamples());
    }
}

// Amounts that jump between blocks while a table is still being built (and once it has taken
// over), a type change, and a host restore in the middle: the tables are spread over blocks, but
// the sound is the same whatever blocks the host plays in. A slot in use puts the settings' moves
// on the modulation's step grid, which makes a glide itself the same at every block size.
TEST (AntiAliasing, AmountsJumpingWhileTablesBuildSoundTheSameAtEveryBlockSize)
{
    constexpr int segment = 448; // a whole number of every block size below
    const auto input = noise (24 * segment, 0.7f, 5);

    // Before the segment with this index, this setting changes.
    struct Jump
    {
        int segment;
        const char* id;
        float value;
    };
    const Jump jumps[] = {
        { 2, ID::topShapeAmount, 0.35f }, // rested for 2 ms, then the build is cut short
        { 3, ID::bottomWarpAmount, 0.9f },
        { 9, ID::topShapeAmount, 0.8f }, // after the first table took over
        { 14, ID::bottomWarpType, 5.0f },
    };

    const auto renderIn = [&] (int block)
    {
        ProcessorRig rig (rate, 512);
        rig.set (ID::antiAliasing, 1.0f);
        rig.set (ID::modSlots[0].source, 3.0f); // the LFO, gently on the Top band's level
        rig.set (ID::modSlots[0].target, 4.0f);
        rig.set (ID::modSlots[0].depth, 0.05f);
        rig.set (ID::topShapeType, 3.0f); // Harmonic Clip: the widest table
        rig.set (ID::topShapeAmount, 0.6f);
        rig.set (ID::bottomWarpType, 1.0f);
        rig.set (ID::bottomWarpAmount, 0.5f);
        rig.set (ID::bottomSatType, 2.0f);
        rig.set (ID::bottomSatAmount, 0.8f);

        return renderInSegments (rig,
                                 input,
                                 segment,
                                 block,
                                 [&] (int s)
                                 {
                                     for (const auto& jump : jumps)
                                         if (jump.segment == s)
                                             rig.set (jump.id, jump.value);

                                     if (s == 18) // the host saves and restores the same session mid-song
                                     {
                                         juce::MemoryBlock state;
                                         rig.processor.getStateInformation (state);
                                         rig.processor.setStateInformation (state.getData(), (int) state.getSize());
                                     }
                                 });
    };

    const auto reference = renderIn (segment);
    for (const int block : { 1, 7, 64 })
        EXPECT_EQ (maxDifference (renderIn (block), reference), 0.0f) << "blocks of " << block;
}
