#include <gtest/gtest.h>

#include "TestHelpers.h"

TEST (ProcessorShell, FixedAnswersToTheHost)
{
    HalvexAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Halvex");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
}

TEST (ProcessorShell, OneNamedProgramThatChangesNothing)
{
    HalvexAudioProcessor processor;
    testing_helpers::setPlain (processor, "halvexTopShapeAmount", 0.4f);
    const auto before = testing_helpers::stateOf (processor);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());

    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (testing_helpers::stateOf (processor), before);
}

TEST (ProcessorShell, StereoBusesOnly)
{
    HalvexAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };

    const std::vector<Case> cases {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, InstancesCanBeCreatedAndDestroyedRepeatedly)
{
    for (int i = 0; i < 20; ++i)
    {
        auto processor = std::make_unique<HalvexAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        EXPECT_NE (editor, nullptr);
        editor.reset();
        processor.reset();
    }
}

TEST (ProcessorShell, TwoInstancesShareThePresetFolderButNotTheirState)
{
    HalvexAudioProcessor a, b;
    EXPECT_EQ (a.presetManager.getPresetDirectory(), b.presetManager.getPresetDirectory());
    EXPECT_NE (&a.apvts, &b.apvts);
}
