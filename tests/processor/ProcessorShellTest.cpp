/*
 * Tests the processor's host-facing shell: one fixed program that ignores renames, a stereo main
 * path with an optional sidechain checked layout by layout, repeated creation and teardown with an
 * editor, and isolation between instances. Each test builds its own processor or ProcessorRig. The
 * last test interleaves blocks from two rigs and compares one of them against a third rig that
 * plays alone.
 */
#include <gtest/gtest.h>

#include "ProcessorFixture.h"

#include <utility>

using namespace halvex;

TEST (ProcessorShell, OneNamedProgramThatChangesNothing)
{
    HalvexAudioProcessor processor;
    testing_helpers::setPlain (processor, "halvexTopShapeAmount", 0.4f);
    // The state is captured after a non-default value is set, so a program switch that reset
    // parameters would show as a changed block.
    const auto before = testing_helpers::stateOf (processor);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());

    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Renamed");

    // The rename is ignored: the name stays "Default".
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // stateOf compares whole state blocks, so any parameter that setCurrentProgram touched fails
    // here.
    EXPECT_EQ (testing_helpers::stateOf (processor), before);
}

TEST (ProcessorShell, StereoMainBusesAndAnOptionalSidechain)
{
    HalvexAudioProcessor processor;

    // ASSERT rather than EXPECT, so getBus (true, 1) below never reads past the bus list.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // The sidechain is offered but off until a host connects it.
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out, sidechain;
        bool accepted;
    };

    // Only stereo in to stereo out is accepted, with the sidechain disabled, mono or stereo. A 5.1
    // sidechain, mono or 5.1 mains, mixed main widths and a disabled main bus are all refused.
    const std::vector<Case> cases {
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { Set::mono(), Set::mono(), Set::disabled(), false },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        // Buses are added in the processor's order: main input at index 0 and sidechain at 1,
        // matching getBus (true, 1) above.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " + " << c.sidechain.getDescription() << " -> " << c.out.getDescription();
    }

    // Enabled and disabled again, as a host connects and disconnects it.
    for (const auto enabled : { true, false })
    {
        EXPECT_TRUE (processor.getBus (true, 1)->enable (enabled));
        // A stereo sidechain adds two channels, 2 + 2 = 4 while enabled, and back to 2 once
        // disabled.
        EXPECT_EQ (processor.getTotalNumInputChannels(), enabled ? 4 : 2);
    }
}

TEST (ProcessorShell, InstancesCanBeCreatedAndDestroyedRepeatedly)
{
    // Twenty rounds, so anything one instance leaves behind can surface in a later one.
    for (int i = 0; i < 20; ++i)
    {
        auto processor = std::make_unique<HalvexAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        EXPECT_NE (editor, nullptr);
        // The editor goes before the processor that created it.
        editor.reset();
        processor.reset();
    }
}

TEST (ProcessorShell, TwoInstancesShareThePresetFolderButNotTheirState)
{
    // Two instances side by side in one host, blocks interleaved; a third plays alone.
    ProcessorRig a, b, alone;
    // The preset folder is the only thing the instances are expected to share.
    EXPECT_EQ (a.processor.presetManager.getPresetDirectory(), b.processor.presetManager.getPresetDirectory());

    a.set ("halvexTopShapeAmount", 0.9f);
    a.set ("halvexTopWarpType", 4); // Shred, whose hold is state of its own
    a.set ("halvexTopWarpAmount", 0.7f);
    a.set ("halvexBottomCircuitryType", 2); // a circuitry model with a memory
    b.set ("halvexBottomCircuitryType", 2);
    alone.set ("halvexBottomCircuitryType", 2);

    // b's values stay at their defaults of 0 even though a changed the same ids.
    EXPECT_EQ (b.get ("halvexTopShapeAmount"), 0.0f);
    EXPECT_EQ (b.get ("halvexTopWarpType"), 0.0f);
    // b and alone hold the same settings, so their blocks must match, while a's must differ.
    EXPECT_TRUE (testing_helpers::stateOf (b.processor) == testing_helpers::stateOf (alone.processor));
    EXPECT_FALSE (testing_helpers::stateOf (a.processor) == testing_helpers::stateOf (b.processor));

    const auto input = noise (4096);
    juce::AudioBuffer<float> outA (2, input.getNumSamples()), outB (2, input.getNumSamples());
    constexpr int block = 256;

    // 4096 samples in 256-sample blocks gives 16 rounds. In each round a and then b render the
    // same slice, so any state they shared would reach b's output.
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        for (auto [rig, out] : { std::pair { &a, &outA }, std::pair { &b, &outB } })
        {
            // Each rig gets its own copy of the slice rather than one buffer passed to both.
            juce::AudioBuffer<float> part (2, block);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, input, ch, start, block);

            const auto processed = rig->render (part);
            for (int ch = 0; ch < 2; ++ch)
                out->copyFrom (ch, start, processed, ch, 0, block);
        }
    }

    // alone renders the whole input in the same block size, giving the reference that b must match
    // exactly.
    const auto outAlone = alone.render (input, block);
    EXPECT_GT (maxDifference (outA, outB), 0.01f) << "the first instance's settings did not reach its sound";
    // The comparison is exact, so any trace of a in b fails.
    EXPECT_EQ (maxDifference (outB, outAlone), 0.0f) << "the second instance heard something of the first";
}
