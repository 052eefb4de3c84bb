/*
 * Puts the plug-in under stress through a VST3 host. The cases cover repeated create, prepare and
 * release cycles; instances on their own threads; many sample rates and block sizes; parameter
 * sweeps and sudden jumps; automation and state loading from a second thread; damaged state
 * blocks; and a range of bus layouts. Audio runs through runBlocks and fillTestSignal from
 * HostAudio.h. Each returned BlockCheck must show finite output and a peak below outputBound, and
 * some tests also require no denormals. randomise and setAll move every parameter except the
 * host's bypass, and randomise keeps Input and Output in the lower half of their range.
 */
#include "HostAudio.h"
#include "PluginHostFixture.h"

#include <thread>

namespace
{
// The peak limit for any output the processing gives.
constexpr float outputBound = 32.0f;

// Input and Output stay at or below 0 dB: the bound is the processing's, and the gain staging may
// add up to 48 dB on purpose (its sweeps below and the processor's tests check it).
void randomise (juce::AudioProcessor& processor, juce::Random& random)
{
    for (auto* p : processor.getParameters())
    {
        // Bypass is left alone so that the processing runs.
        if (p == processor.getBypassParameter())
            continue;

        // Input and Output span ±24 dB, so normalised values up to 0.5 cover -24 to 0 dB.
        const auto isGainStage = p->getName (100) == "Input" || p->getName (100) == "Output";
        p->setValueNotifyingHost (random.nextFloat() * (isGainStage ? 0.5f : 1.0f));
    }
}

// Unlike randomise, this also sets Input and Output, so at 1 they are at +24 dB.
void setAll (juce::AudioProcessor& processor, float normalised)
{
    for (auto* p : processor.getParameters())
        if (p != processor.getBypassParameter())
            p->setValueNotifyingHost (normalised);
}
} // namespace

TEST_F (PluginHostFixture, InstancesSurviveRepeatedLifecycles)
{
    for (int i = 0; i < 10; ++i)
    {
        auto instance = instantiate (44100.0, 256);
        ASSERT_NE (instance, nullptr);

        // Processing before any prepare must neither crash nor produce garbage.
        juce::AudioBuffer<float> early (2, 64);
        early.clear();
        juce::MidiBuffer midi;
        // processBlock is called before any prepareToPlay, on a silent 64-sample buffer.
        instance->processBlock (early, midi);
        BlockCheck earlyCheck;
        earlyCheck.add (early, 64);
        EXPECT_TRUE (earlyCheck.finite);

        // The rate changes between prepares on the same instance, first up and then down.
        for (const double rate : { 44100.0, 96000.0, 22050.0 })
        {
            instance->prepareToPlay (rate, 512);
            const auto check = runBlocks (*instance, rate, 512, { 512, 100 }, 4096, [] (int) {});
            EXPECT_TRUE (check.finite);
            instance->releaseResources();
        }
    }
}

TEST_F (PluginHostFixture, SeveralInstancesProcessOnTheirOwnThreads)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (instantiate (48000.0, 256));
        ASSERT_NE (instances.back(), nullptr);
        instances.back()->prepareToPlay (48000.0, 256);
        // A different seed for each instance gives each its own settings.
        juce::Random random (i + 10);
        randomise (*instances.back(), random);
    }

    // Sized before the threads start, so the vector is not reallocated while they run.
    std::vector<BlockCheck> checks (instances.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < instances.size(); ++i)
        threads.emplace_back (
            [&, i] {
                // Each thread uses only its own instance and writes only its own slot.
                checks[i] = runBlocks (*instances[i], 48000.0, 256, { 256, 13, 200 }, 48000, [] (int) {});
            });

    // All threads are joined before checks is read.
    for (auto& t : threads)
        t.join();

    for (const auto& check : checks)
    {
        EXPECT_TRUE (check.finite);
        EXPECT_LT (check.peak, outputBound);
        EXPECT_EQ (check.denormals, 0);
    }

    for (auto& instance : instances)
        instance->releaseResources();
}

TEST_F (PluginHostFixture, EveryRateAndBlockSizeGivesFiniteBoundedOutput)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        // The largest block, 4096, matches the largest size in the list used below.
        auto instance = instantiate (rate, 4096);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, 4096);

        // Seeded by the rate, so each rate gets its own settings, the same on every run.
        juce::Random random ((int) rate);
        for (int setting = 0; setting < 3; ++setting)
        {
            randomise (*instance, random);
            const auto check =
                runBlocks (*instance, rate, 4096, { 1, 7, 64, 256, 512, 1024, 4096 }, 12000, [] (int) {});
            EXPECT_TRUE (check.finite) << rate;
            EXPECT_LT (check.peak, outputBound) << rate;
            EXPECT_EQ (check.denormals, 0) << rate;
        }

        instance->releaseResources();
    }
}

TEST_F (PluginHostFixture, AutomationSweepsAndJumpsStayFiniteAndBounded)
{
    auto instance = instantiate (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto& params = instance->getParameters();
    juce::Random random (99);

    // Each parameter swept through its range with changes between small blocks.
    for (auto* p : params)
    {
        if (p == instance->getBypassParameter())
            continue;

        // Between blocks of 32, 5 and 64 samples, the parameter is set to done / 3000, kept within
        // 0..1.
        const auto check = runBlocks (
            *instance,
            48000.0,
            512,
            { 32, 5, 64 },
            3000,
            [p] (int done) { p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) done / 3000.0f)); });
        EXPECT_TRUE (check.finite) << p->getName (100);
        EXPECT_LT (check.peak, outputBound) << p->getName (100);
    }

    // Everything random at every block, and sudden jumps of all settings from minimum to maximum.
    auto check =
        runBlocks (*instance, 48000.0, 512, { 17, 128, 3 }, 20000, [&] (int) { randomise (*instance, random); });
    EXPECT_TRUE (check.finite);
    EXPECT_LT (check.peak, outputBound);

    bool high = false;
    // high flips on each call, so all settings alternate between 1 and 0.
    check = runBlocks (
        *instance, 48000.0, 512, { 64 }, 20000, [&] (int) { setAll (*instance, (high = ! high) ? 1.0f : 0.0f); });
    EXPECT_TRUE (check.finite);
    EXPECT_LT (check.peak, outputBound);
    EXPECT_EQ (check.denormals, 0);

    instance->releaseResources();
}

TEST_F (PluginHostFixture, ParameterChangesFromAnotherThreadWhileProcessing)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    // Atomic, so the automation thread sees the stop set by this thread.
    std::atomic<bool> done { false };
    std::thread automation (
        [&]
        {
            juce::Random random (5);
            // Randomises over and over for as long as the audio runs.
            while (! done)
                randomise (*instance, random);
        });

    const auto check = runBlocks (*instance, 48000.0, 256, { 256, 31 }, 96000, [] (int) {});
    // Stops the thread and joins it before the instance is released.
    done = true;
    automation.join();

    EXPECT_TRUE (check.finite);
    EXPECT_LT (check.peak, outputBound);
    instance->releaseResources();
}

TEST_F (PluginHostFixture, StateRoundTripsByteForByteAndRestoresTheSameSound)
{
    juce::Random random (7);

    for (int round = 0; round < 5; ++round)
    {
        auto original = instantiate (48000.0, 256);
        ASSERT_NE (original, nullptr);
        original->prepareToPlay (48000.0, 256);
        randomise (*original, random);
        runBlocks (*original, 48000.0, 256, { 256 }, 512, [] (int) {}); // deliver the changes

        juce::MemoryBlock first, second;
        // Save, load the same bytes, then save again; the two saves must be equal.
        original->getStateInformation (first);
        original->setStateInformation (first.getData(), (int) first.getSize());
        original->getStateInformation (second);
        EXPECT_EQ (first, second) << "round " << round;

        auto restored = instantiate (48000.0, 256);
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (first.getData(), (int) first.getSize());
        restored->prepareToPlay (48000.0, 256);

        // Fresh filter state on both sides: prepare the original again, then compare the sound.
        original->releaseResources();
        original->prepareToPlay (48000.0, 256);

        juce::AudioBuffer<float> a (2, 256), b (2, 256);
        juce::MidiBuffer midi;
        float worst = 0.0f;
        // Two generators with the same seed feed both instances the same signal, with phaseA and
        // phaseB advancing separately.
        juce::Random signal (1), signalCopy (1);
        int64_t phaseA = 0, phaseB = 0;

        for (int block = 0; block < 20; ++block)
        {
            fillTestSignal (a, 256, signal, phaseA, 48000.0);
            fillTestSignal (b, 256, signalCopy, phaseB, 48000.0);
            original->processBlock (a, midi);
            restored->processBlock (b, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }

        // The warp "Shred" hold is per thread and carries on between instances; allow for it.
        EXPECT_LT (worst, 0.05f) << "round " << round;
    }
}

TEST_F (PluginHostFixture, StateSetWhileProcessingOnAnotherThread)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    // Eight states with different settings, each taken after a block has run with them.
    std::vector<juce::MemoryBlock> states;
    juce::Random random (11);
    for (int i = 0; i < 8; ++i)
    {
        randomise (*instance, random);
        runBlocks (*instance, 48000.0, 256, { 256 }, 256, [] (int) {});
        states.emplace_back();
        instance->getStateInformation (states.back());
    }

    std::atomic<bool> done { false };
    BlockCheck check;
    std::thread audio (
        [&]
        {
            // The audio thread sets done when its run ends, and the main thread keeps loading
            // states in turn until then.
            check = runBlocks (*instance, 48000.0, 256, { 256, 64 }, 96000, [] (int) {});
            done = true;
        });

    for (size_t i = 0; ! done; ++i)
        instance->setStateInformation (states[i % states.size()].getData(), (int) states[i % states.size()].getSize());

    audio.join();
    EXPECT_TRUE (check.finite);
    EXPECT_LT (check.peak, outputBound);
    instance->releaseResources();
}

TEST_F (PluginHostFixture, DamagedStateBlocksNeverCrashAndLeaveAUsableInstance)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    juce::MemoryBlock valid;
    instance->getStateInformation (valid);

    juce::Random random (2024);
    for (int i = 0; i < 2000; ++i)
    {
        // Each round damages a new copy of the valid state. i % 4 picks the damage: cut it short,
        // flip some bits, overwrite one byte, or append a second copy.
        juce::MemoryBlock damaged (valid);
        auto* bytes = static_cast<juce::uint8*> (damaged.getData());

        switch (i % 4)
        {
            case 0:
                // nextInt (n) returns 0 to n - 1, so the block is always shorter than the valid
                // one and may be empty.
                damaged.setSize ((size_t) random.nextInt ((int) valid.getSize()));
                break;
            case 1:
                for (int flips = 0; flips < 1 + random.nextInt (8); ++flips)
                    bytes[random.nextInt ((int) damaged.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));
                break;
            case 2:
                bytes[random.nextInt ((int) damaged.getSize())] = (juce::uint8) random.nextInt (256);
                break;
            default:
                // The valid state is followed by the same bytes again.
                damaged.append (valid.getData(), valid.getSize());
                break;
        }

        // All 2000 damaged loads go into the same instance.
        instance->setStateInformation (damaged.getData(), (int) damaged.getSize());
    }

    // After the damaged loads, the instance must still give finite, bounded audio.
    const auto check = runBlocks (*instance, 48000.0, 256, { 256 }, 4800, [] (int) {});
    EXPECT_TRUE (check.finite);
    EXPECT_LT (check.peak, outputBound);

    instance->setStateInformation (valid.getData(), (int) valid.getSize());
    juce::MemoryBlock after;
    instance->getStateInformation (after);
    // Reloading the valid state and saving again must give it back byte for byte.
    EXPECT_EQ (after, valid) << "a valid state still restores exactly after the damaged ones";
    instance->releaseResources();
}

TEST_F (PluginHostFixture, OnlyStereoLayoutsAreAcceptedAndOtherRequestsBreakNothing)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    using Set = juce::AudioChannelSet;
    // When both mustBeAccepted and mustBeRefused are false, either answer passes and only the
    // audio afterwards is checked.
    struct Case
    {
        Set in, out, sidechain;
        bool mustBeAccepted, mustBeRefused;
    };

    // VST3 lets a host switch buses off whatever the plug-in prefers; the wrapper then feeds
    // silence or ignores the output. Channel counts other than stereo are refused; the sidechain
    // may be off, mono or stereo.
    for (const auto& c : { Case { Set::stereo(), Set::stereo(), Set::disabled(), true, false },
                           Case { Set::stereo(), Set::stereo(), Set::stereo(), true, false },
                           Case { Set::stereo(), Set::stereo(), Set::mono(), true, false },
                           Case { Set::stereo(), Set::stereo(), Set::create5point1(), false, true },
                           Case { Set::mono(), Set::mono(), Set::disabled(), false, true },
                           Case { Set::mono(), Set::stereo(), Set::disabled(), false, true },
                           Case { Set::stereo(), Set::mono(), Set::stereo(), false, true },
                           Case { Set::create5point1(), Set::create5point1(), Set::disabled(), false, true },
                           Case { Set::disabled(), Set::stereo(), Set::disabled(), false, false },
                           Case { Set::stereo(), Set::disabled(), Set::stereo(), false, false } })
    {
        const auto description =
            c.in.getDescription() + " + " + c.sidechain.getDescription() + " -> " + c.out.getDescription();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        // setBusesLayout returns whether the layout was taken.
        const auto accepted = instance->setBusesLayout (layout);

        if (c.mustBeAccepted)
        {
            EXPECT_TRUE (accepted) << description;
        }

        if (c.mustBeRefused)
        {
            EXPECT_FALSE (accepted) << description;
        }

        // Audio runs whether or not the layout was accepted.
        instance->prepareToPlay (48000.0, 256);
        const auto check = runBlocks (*instance, 48000.0, 256, { 256 }, 2400, [] (int) {});
        EXPECT_TRUE (check.finite) << description;
        EXPECT_LT (check.peak, outputBound) << description;
        instance->releaseResources();
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (Set::stereo());
    stereo.inputBuses.add (Set::disabled());
    stereo.outputBuses.add (Set::stereo());
    // Back to main stereo in and out with the sidechain off.
    ASSERT_TRUE (instance->setBusesLayout (stereo));
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    instance->prepareToPlay (48000.0, 256);
    const auto check = runBlocks (*instance, 48000.0, 256, { 256 }, 4800, [] (int) {});
    EXPECT_TRUE (check.finite);
    // With this layout, a peak above 0.1 shows that the test signal actually comes through.
    EXPECT_GT (check.peak, 0.1f);
    instance->releaseResources();
}
