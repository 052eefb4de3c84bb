/*
 * Tests that drive HalvexAudioProcessor through ProcessorRig and compare what it renders against
 * reference renders: an oversampler-only round trip, a default render, or a gain-scaled copy. One
 * group tracks the Poly Control value (the "halvexCrossover" parameter), which is reset when the
 * split mode changes but kept when a state or preset is restored. Another checks that block size,
 * non-finite samples and non-finite parameter values, new sample rates and a mono buffer leave the
 * sound intact. The last tests call exciteSample and the Left/Right and Mid/Side exciters
 * directly, using worked values.
 */
#include "ProcessorFixture.h"

#include "dsp/Exciter.h"

using namespace halvex;

// The Poly Control reset is made on the message thread; this makes it now instead of waiting
// for the timer that makes it on its own.
static void applyPendingReset (ProcessorRig& rig) { rig.processor.flushPendingReset(); }

// Unprocessed reference: the same 2x oversampler round trip the processor uses, nothing else.
static juce::AudioBuffer<float> oversamplerOnly (const juce::AudioBuffer<float>& input, int block)
{
    // Two channels and one 2x stage (the second argument counts stages, so 1 means a factor of 2),
    // with maximum quality on and integer latency off.
    juce::dsp::Oversampling<float> oversampler (
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.reset();
    oversampler.initProcessing ((size_t) block);

    juce::AudioBuffer<float> output (input);
    // The oversampler's filter state carries over from chunk to chunk, as it does in the
    // processor, so this reference only matches when the input is cut the same way. For example,
    // 4096 samples in 512-sample chunks make 8 chunks, and the last chunk is shorter whenever the
    // length is not a multiple of the block size.
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        juce::dsp::AudioBlock<float> whole (output);
        auto part = whole.getSubBlock ((size_t) start, (size_t) juce::jmin (block, output.getNumSamples() - start));
        // Up and then down on the same sub-block writes the round-trip result back into output in
        // place.
        oversampler.processSamplesUp (part);
        oversampler.processSamplesDown (part);
    }
    return output;
}

// Without prepareToPlay the processor must leave the buffer bit-identical, not merely close.
TEST (ProcessBlock, BeforePrepareAudioPassesUntouched)
{
    HalvexAudioProcessor processor;
    auto input = noise (256);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (maxDifference (buffer, input), 0.0f);
}

// Each rate and fraction pair gets a fresh rig, so one case's filter state cannot reach the next.
// For example, 48000 Hz and 0.15 give a 7200 Hz sine over 24000 samples, and the level is compared
// over the second half only, after the filters have settled.
TEST (ProcessBlock, DefaultsAreFlatAllPassAtCommonRates)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const double fraction : { 0.001, 0.01, 0.05, 0.15, 0.3 })
        {
            ProcessorRig rig (rate, 512);
            const auto frequency = rate * fraction;
            // The cast comes before the division, so 44100 gives 22050 samples, which is half a
            // second.
            const auto length = (int) rate / 2;
            const auto input = sine (frequency, rate, length);
            const auto output = rig.render (input);

            const auto tail = length / 2;
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto gainDb =
                    juce::Decibels::gainToDecibels (rms (output, ch, tail, tail) / rms (input, ch, tail, tail));
                // 0.05 dB is the allowed ripple for a flat all-pass default; a steady sine's RMS
                // does not depend on latency, so no alignment is needed.
                EXPECT_NEAR (gainDb, 0.0, 0.05) << rate << " Hz rate, " << frequency << " Hz";
            }
        }
    }
}

// The levels are set before the first render, so startPlaying prepares again and the new level
// holds from sample 0 with no glide; a level of 0 must then give exact silence.
TEST (ProcessBlock, OutputLevelScalesTheBandModeOutput)
{
    const auto input = noise (4096);
    ProcessorRig reference;
    const auto plain = reference.render (input);

    struct Case
    {
        float level;
        float factor;
    };

    for (const auto& c : { Case { 2.0f, 2.0f }, Case { 0.0f, 0.0f }, Case { 1.5f, 1.5f } })
    {
        ProcessorRig rig;
        rig.set ("halvexTopOutputLevel", c.level);
        rig.set ("halvexBottomOutputLevel", c.level);
        const auto output = rig.render (input);

        juce::AudioBuffer<float> expected (plain);
        expected.applyGain (c.factor);
        EXPECT_LT (maxDifference (output, expected), 1e-5f) << c.level;
    }
}

// With Poly Control at 0, modes 1 and 2 must add nothing beyond the 2x oversampler round trip, to
// within float rounding.
TEST (ProcessBlock, MidSideAndLeftRightReconstructTheInputWithIdleChains)
{
    const auto input = noise (4096);
    const auto reference = oversamplerOnly (input, 512);

    for (const int mode : { 1, 2 })
    {
        ProcessorRig rig;
        rig.set ("halvexSplitMode", (float) mode);
        rig.set ("halvexCrossover", 0.0f); // the exciter amount in these modes
        const auto output = rig.render (input);
        EXPECT_LT (maxDifference (output, reference), 1e-6f) << "mode " << mode;
    }
}

// Mode 2 and the shape amounts are taken in by a first block before Poly Control is set, so the 0
// set below is the value the sound runs on during playback.
TEST (ProcessBlock, LeftOnlyInputInLeftRightModeStaysLeft)
{
    ProcessorRig rig;
    rig.set ("halvexSplitMode", 2);
    rig.set ("halvexBottomShapeAmount", 0.8f);
    rig.set ("halvexTopShapeAmount", 0.8f);
    rig.processSilence();
    rig.set ("halvexCrossover", 0.0f); // exciter off: no cross-feed

    auto input = noise (4096);
    input.clear (1, 0, input.getNumSamples());
    const auto output = rig.render (input);

    EXPECT_GT (rms (output, 0, 0, 4096), 0.05);
    // The right channel must stay exactly silent: nothing from the shaped left side may leak
    // across.
    EXPECT_EQ (output.getMagnitude (1, 0, 4096), 0.0f);
}

TEST (ProcessBlock, LinkBandsMakesTheTopSettingsRuleBothBands)
{
    const auto input = noise (4096);

    // A fresh rig per render puts every setting in place before the first block, so renders differ
    // only in their settings.
    auto renderWith = [&input] (std::initializer_list<std::pair<const char*, float>> settings)
    {
        ProcessorRig rig;
        rig.set ("halvexSplitMode", 2); // Bottom = left, Top = right
        for (const auto& [id, value] : settings)
            rig.set (id, value);
        return rig.render (input);
    };

    const auto idle = renderWith ({ { "halvexLinkBands", 1 } });
    const auto bottomMovedWhileLinked = renderWith ({ { "halvexLinkBands", 1 }, { "halvexBottomShapeAmount", 0.9f } });
    // While the bands are linked, the Bottom setting is ignored, so the output is bit-identical to
    // the idle render.
    EXPECT_EQ (maxDifference (idle, bottomMovedWhileLinked), 0.0f);

    const auto topMovedWhileLinked = renderWith ({ { "halvexLinkBands", 1 }, { "halvexTopShapeAmount", 0.9f } });
    const auto topOnlyUnlinked = renderWith ({ { "halvexTopShapeAmount", 0.9f } });
    const auto bothUnlinked = renderWith ({ { "halvexTopShapeAmount", 0.9f }, { "halvexBottomShapeAmount", 0.9f } });

    // Linked, the Top amount drives both channels, which matches both bands set by hand, and
    // differs from Top alone.
    EXPECT_LT (maxDifference (topMovedWhileLinked, bothUnlinked), 1e-6f);
    EXPECT_GT (maxDifference (topMovedWhileLinked, topOnlyUnlinked), 0.01f);

    // Unlinking gives the Bottom setting its effect back.
    const auto unlinkedAgain = renderWith ({ { "halvexLinkBands", 0 }, { "halvexBottomShapeAmount", 0.9f } });
    EXPECT_GT (maxDifference (unlinkedAgain, idle), 0.01f);
}

// The reset value depends on the new mode. Switching to mode 1 gives 0, and switching back to mode
// 0 gives 0.5.
TEST (ProcessBlock, SplitModeChangeBetweenBlocksResetsPolyControl)
{
    ProcessorRig rig;
    rig.set ("halvexCrossover", 0.8f);
    rig.processSilence();
    // Runs the reset now; without this the check would see the value from before the reset.
    applyPendingReset (rig);
    EXPECT_NEAR (rig.get ("halvexCrossover"), 0.8f, 1e-6f) << "the first block keeps the value";

    rig.set ("halvexCrossover", 0.3f);
    rig.processSilence();
    applyPendingReset (rig);
    EXPECT_NEAR (rig.get ("halvexCrossover"), 0.3f, 1e-6f) << "an unchanged mode keeps the value";

    rig.set ("halvexSplitMode", 1);
    rig.processSilence();
    applyPendingReset (rig);
    EXPECT_EQ (rig.get ("halvexCrossover"), 0.0f);

    // A value set in the same gap as a mode change is overwritten: 0.6 becomes 0.5.
    rig.set ("halvexCrossover", 0.6f);
    rig.set ("halvexSplitMode", 0);
    rig.processSilence();
    applyPendingReset (rig);
    EXPECT_EQ (rig.get ("halvexCrossover"), 0.5f);
}

TEST (ProcessBlock, TheResetCountsForTheSoundBeforeTheParameterCatchesUp)
{
    // Left/Right with Poly Control at 0.9 would excite and limit a loud signal; right after
    // switching from Band the reset to 0 must already hold, with no message loop in between.
    ProcessorRig rig;
    rig.set ("halvexCrossover", 0.9f);
    rig.processSilence();
    // The mode change comes after a first block, so it counts as a change during playback and
    // schedules a reset; no flush follows.
    rig.set ("halvexSplitMode", 2);

    const auto output = rig.render (sine (440.0, 48000.0, 4800, 1.5f));
    // A 1.5-amplitude sine must keep a peak above 1.4 in its second half, which shows that the
    // audio already runs on the reset value of 0 while the parameter may still read 0.9.
    EXPECT_GT (output.getMagnitude (0, 2400, 2400), 1.4f);

    // Saving edits nothing, but saves the value the sound uses.
    const auto crossoverBefore = rig.get ("halvexCrossover");
    // stateOf saves the state; the parameter is compared before and after to show that saving does
    // not write to it.
    const auto state = testing_helpers::stateOf (rig.processor);
    EXPECT_EQ (rig.get ("halvexCrossover"), crossoverBefore) << "saving must not edit a parameter";

    HalvexAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (testing_helpers::getPlain (reopened, "halvexCrossover"), 0.0f)
        << "the state holds the value the sound used";
}

// The source is saved in mode 2 with 0.7, both as host state and as a preset named "wide"; each
// restore path must keep 0.7 rather than apply the reset for the restored mode.
TEST (ProcessBlock, RestoredStatesKeepTheirPolyControl)
{
    HalvexAudioProcessor source;
    testing_helpers::setPlain (source, "halvexSplitMode", 2);
    testing_helpers::setPlain (source, "halvexCrossover", 0.7f);
    const auto state = testing_helpers::stateOf (source);
    ASSERT_TRUE (source.presetManager.savePreset ("wide"));

    // Restored before the first block, as when a project opens.
    {
        HalvexAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_NEAR (testing_helpers::getPlain (processor, "halvexCrossover"), 0.7f, 1e-6f);
    }

    // Restored while running, from host state and from a preset.
    for (const bool fromPreset : { false, true })
    {
        ProcessorRig rig;
        rig.processSilence();
        if (fromPreset)
            ASSERT_TRUE (rig.processor.presetManager.loadPreset (rig.processor.presetManager.getPresetFile ("wide")));
        else
            rig.processor.setStateInformation (state.getData(), (int) state.getSize());

        // Two blocks and then a flush give any reset the restore might have scheduled time to land
        // before the value is checked.
        rig.processSilence();
        rig.processSilence();
        applyPendingReset (rig);
        EXPECT_NEAR (rig.get ("halvexCrossover"), 0.7f, 1e-6f) << (fromPreset ? "preset" : "state");

        // A user change afterwards still resets it.
        rig.set ("halvexSplitMode", 0);
        rig.processSilence();
        applyPendingReset (rig);
        EXPECT_EQ (rig.get ("halvexCrossover"), 0.5f);
    }

    // Deletes the preset file written at the start, so the test leaves no preset behind.
    source.presetManager.getPresetFile ("wide").deleteFile();
}

TEST (ProcessBlock, ExciterRunsOnlyInStereoModesAndAboveTheThreshold)
{
    // A stereo signal within full scale: the exciter bends it where it runs.
    auto input = sine (440.0, 48000.0, 4800, 0.7f);
    // The right channel at half the left's level (0.35 against 0.7) makes the sides differ, giving
    // the exciter a non-zero side to work on.
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample (1, i, 0.5f * input.getSample (1, i));

    struct Case
    {
        int mode;
        float polyControl;
        bool excites;
    };

    // Mode 0 never excites. Mode 1 starts between 0.001 and 0.5, and mode 2 between 0.001 and
    // 0.002.
    const std::vector<Case> cases {
        { 0, 1.0f, false },   { 1, 0.0f, false },  { 1, 0.001f, false }, { 1, 0.5f, true },
        { 2, 0.001f, false }, { 2, 0.002f, true }, { 2, 1.0f, true },
    };

    // Where the exciter runs, its type changes the sound; where it does not, nothing does.
    auto renderAt = [&input] (int mode, float polyControl, int exciterType)
    {
        ProcessorRig rig;
        rig.set ("halvexSplitMode", (float) mode);
        rig.set ("halvexExciterType", (float) exciterType);
        // The mode is taken in by a first block before Poly Control is set, so the mode's reset
        // cannot replace the amount under test.
        rig.processSilence();
        rig.set ("halvexCrossover", polyControl);
        return rig.render (input);
    };

    for (const auto& c : cases)
    {
        // Exciter types 0 and 2 are compared: if the exciter runs they must differ, and if it does
        // not the outputs must be bit-identical.
        const auto difference =
            maxDifference (renderAt (c.mode, c.polyControl, 0), renderAt (c.mode, c.polyControl, 2));

        if (c.excites)
            EXPECT_GT (difference, 1.0e-6f) << c.mode << " " << c.polyControl;
        else
            EXPECT_EQ (difference, 0.0f) << c.mode << " " << c.polyControl;
    }
}

TEST (ProcessBlock, AHotMixThroughTheExciterIsNotClipped)
{
    // Above full scale on a floating-point bus what lies beyond full scale passes the exciter
    // on top of its excited part, in both modes: half a unit more input, half a unit more peak.
    for (const auto& [mode, polyControl] : { std::pair { 1, 0.002f }, { 1, 0.5f }, { 2, 0.002f }, { 2, 1.0f } })
    {
        // The init-captures copy the structured bindings, because before C++20 a lambda cannot
        // capture a structured binding by name.
        auto peakFor = [mode = mode, polyControl = polyControl] (float amplitude)
        {
            ProcessorRig rig;
            rig.set ("halvexSplitMode", (float) mode);
            rig.processSilence();
            rig.set ("halvexCrossover", polyControl);
            return rig.render (sine (440.0, 48000.0, 4800, amplitude)).getMagnitude (0, 2400, 2400);
        };

        // Raising the input peak from 1.0 to 1.5 must raise the output peak by about 0.5 (within
        // 0.05), so the part above full scale passes through unchanged.
        EXPECT_NEAR (peakFor (1.5f) - peakFor (1.0f), 0.5f, 0.05f) << mode << " " << polyControl;
    }
}

// Each listed parameter, set to either end of its range, must give output bit-identical to the
// default render.
TEST (ProcessBlock, UnusedParametersChangeNothing)
{
    const auto input = noise (4096);
    const auto reference = ProcessorRig().render (input);

    for (const auto& [id, value] : std::vector<std::pair<const char*, float>> { { "halvexExciterAmount", 1.0f },
                                                                                { "halvexExciterAmount", 0.0f },
                                                                                { "halvexAirBandFreq", 2000.0f },
                                                                                { "halvexAirBandFreq", 16000.0f },
                                                                                { "halvexAirBandGain", -6.0f },
                                                                                { "halvexAirBandGain", 6.0f } })
    {
        ProcessorRig rig;
        rig.set (id, value);
        EXPECT_EQ (maxDifference (rig.render (input), reference), 0.0f) << id << " " << value;
    }
}

TEST (ProcessBlock, NonFiniteInputLeavesFiniteOutputAndTheSoundComesBack)
{
    for (const int mode : { 0, 1, 2 })
    {
        ProcessorRig rig;
        rig.set ("halvexSplitMode", (float) mode);
        rig.set ("halvexTopShapeAmount", 0.5f);

        auto input = sine (1000.0, 48000.0, 4096);
        // A NaN at sample 100 on the left, +inf at 200 on the right and -inf at 300 on the left,
        // all in the first block, so the second half shows whether the sound recovers.
        input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, 200, std::numeric_limits<float>::infinity());
        input.setSample (0, 300, -std::numeric_limits<float>::infinity());

        const auto output = rig.render (input);
        EXPECT_TRUE (allFinite (output)) << mode;
        // A 0.5-amplitude sine has an RMS of about 0.354, so staying above 0.1 on both channels
        // means the sound has come back, not just stayed finite.
        EXPECT_GT (rms (output, 0, 2048, 2048), 0.1) << mode;
        EXPECT_GT (rms (output, 1, 2048, 2048), 0.1) << mode;
    }
}

// A host (or a damaged state) can put a non-finite value into any parameter; the sound then
// runs on that parameter's default, as if it had never been touched.
TEST (ProcessBlock, NonFiniteParameterValuesSoundAsTheirDefaults)
{
    const auto input = noise (4096);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const int mode : { 0, 1, 2 })
    {
        ProcessorRig reference;
        reference.set ("halvexSplitMode", (float) mode);
        const auto expected = reference.render (input);

        ProcessorRig rig;
        rig.set ("halvexSplitMode", (float) mode);

        // setValue takes the normalized value directly and bypasses rig.set, but the earlier mode
        // setting has already marked the rig as set before playing, so render still prepares again
        // first.
        for (auto* parameter : rig.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() != "halvexSplitMode"
                && ranged->getParameterID() != "halvexBypass")
                ranged->setValue (nan);

        const auto output = rig.render (input);
        ASSERT_TRUE (allFinite (output)) << mode;
        // Bit-identical to the default render: every NaN must be replaced by the default exactly,
        // with nothing approximate.
        EXPECT_EQ (maxDifference (output, expected), 0.0f) << mode;
    }
}

TEST (ProcessBlock, BlockSizesDoNotChangeTheSound)
{
    const auto input = noise (6000);

    // Anti-aliased too: the tabulated stages take over from their plain average on the same
    // sample whatever the blocks.
    for (const auto antiAliasing : { 0.0f, 1.0f })
    {
        auto renderIn = [&input, antiAliasing] (int block)
        {
            ProcessorRig rig (48000.0, 512);
            rig.set ("halvexAntiAliasing", antiAliasing);
            rig.set ("halvexTopShapeAmount", 0.6f);
            rig.set ("halvexBottomSatType", 3);
            rig.set ("halvexBottomSatAmount", 0.7f);
            rig.set ("halvexTopWarpType", 5);
            rig.set ("halvexTopWarpAmount", 0.4f);
            return rig.render (input, block);
        };

        const auto reference = renderIn (512);
        // Sizes of 1 and 7 test tiny blocks, and 1500 and 6000 exceed the 512 the rig prepared
        // for; every size must match the 512-sample render bit for bit.
        for (const int block : { 1, 7, 64, 333, 1500, 6000 })
            EXPECT_EQ (maxDifference (renderIn (block), reference), 0.0f)
                << block << (antiAliasing > 0.0f ? ", ADAA" : "");
    }
}

TEST (ProcessBlock, TheExcitersSoundDoesNotDependOnTheBlockSize)
{
    // The cross-feed runs on across blocks and across the pieces of an oversized block.
    const auto input = noise (8192, 0.8f, 4);

    for (const int mode : { 1, 2 })
    {
        auto renderIn = [&input, mode] (int block, int factorIndex)
        {
            ProcessorRig rig (48000.0, 512);
            rig.set ("halvexSplitMode", (float) mode);
            // Consumes the reset from the mode change now, so it cannot later overwrite the 0.7
            // set next.
            rig.processor.flushPendingReset();
            rig.set ("halvexCrossover", 0.7f);
            auto& oversampling = rig.processor.getOversamplingParameter();
            // The factor index is converted to the parameter's normalized range before it is set.
            oversampling.setValueNotifyingHost (oversampling.convertTo0to1 ((float) factorIndex));
            rig.processor.prepareToPlay (48000.0, 512); // starts at that factor, with no switch to fade over
            return rig.render (input, block);
        };

        for (const int factorIndex : { 0, 2 })
        {
            // Blocks of 4096 exceed the prepared 512, so the reference already passes through the
            // split into pieces of an oversized block.
            const auto reference = renderIn (4096, factorIndex);
            for (const int block : { 64, 333, 512, 4096 })
                EXPECT_EQ (maxDifference (renderIn (block, factorIndex), reference), 0.0f)
                    << "mode " << mode << ", factor index " << factorIndex << ", blocks of " << block;
        }
    }
}

TEST (ProcessBlock, PreparingAgainAtAnotherRateKeepsWorking)
{
    ProcessorRig rig (44100.0, 256);
    rig.set ("halvexTopSatType", 1);
    rig.set ("halvexTopSatAmount", 0.5f);
    rig.render (noise (2048));

    for (const double rate : { 96000.0, 22050.0, 192000.0 })
    {
        // Release and then prepare, as a host does when it changes rate; the 22050 Hz case goes
        // below the usual rates.
        rig.processor.releaseResources();
        rig.processor.prepareToPlay (rate, 1024);
        const auto output = rig.render (sine (1000.0, rate, 8192), 1024);
        EXPECT_TRUE (allFinite (output));
        EXPECT_GT (rms (output, 0, 4096, 4096), 0.1) << rate;
        // A peak below 2 for a 0.5 sine means the saturation stage has not blown up at the new
        // rate.
        EXPECT_LT (output.getMagnitude (0, 8192), 2.0f) << rate;
    }
}

TEST (ProcessBlock, CrossoverStaysStableAtLowHostRates)
{
    // At 8 kHz the oversampled Nyquist is 8 kHz, below the 20 kHz the knob can ask for.
    ProcessorRig rig (8000.0, 256);
    // The knob is set both before the first block (as the starting value) and after it (as a
    // target during playback), so both paths meet the limit.
    rig.set ("halvexCrossover", 1.0f);
    rig.processSilence();
    rig.set ("halvexCrossover", 1.0f);
    const auto output = rig.render (noise (8000));
    EXPECT_TRUE (allFinite (output));
    EXPECT_LT (output.getMagnitude (0, 8000), 2.0f);
}

TEST (ProcessBlock, SingleChannelBuffersAreHandled)
{
    ProcessorRig rig;
    // Mode 1, the mid/side path, is given a buffer with one channel, which it must handle without
    // a second one.
    rig.set ("halvexSplitMode", 1);
    juce::AudioBuffer<float> mono (1, 1024);
    auto source = sine (500.0, 48000.0, 1024);
    mono.copyFrom (0, 0, source, 0, 0, 1024);
    juce::MidiBuffer midi;
    rig.processor.processBlock (mono, midi);
    EXPECT_TRUE (allFinite (mono));
    EXPECT_GT (rms (mono, 0, 512, 512), 0.1);
}

TEST (Exciter, WorkedValuesAndLimits)
{
    // Worked value: tanh(3) = 0.99505, minus 0.5 is 0.49505, times 0.6 is 0.29703, plus 0.5 is
    // 0.79703, and times 10^(-9/20) = 0.35481 it gives about 0.2828.
    EXPECT_NEAR (halvex::exciteSample (0.5f, 0, 1.0f),
                 (0.5 + (std::tanh (3.0) - 0.5) * 0.6) * std::pow (10.0, -9.0 / 20.0),
                 1e-5);
    EXPECT_NEAR (halvex::exciteSample (0.5f, 0, 1.0f), 0.283f, 0.001f);

    // Silence in gives exact silence out, for every type and amount.
    for (int type = 0; type < 3; ++type)
        for (const float a : { 0.0f, 0.3f, 1.0f })
            EXPECT_EQ (halvex::exciteSample (0.0f, type, a), 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.5f, 64);

    halvex::ExciterPhase phase;
    auto unchanged = buffer;
    // 0.99 times 0.001 lies just under the threshold; the same phase object is used again below,
    // and this call has left it unused.
    halvex::applyLeftRightExciter (unchanged, 1, 0.001f * 0.99f, phase);
    EXPECT_EQ (unchanged.getSample (0, 10), 1.5f) << "below the threshold nothing runs";

    // Above full scale the excited part stays within it and the rest passes on top.
    halvex::applyLeftRightExciter (buffer, 1, 0.5f, phase);
    EXPECT_LE (buffer.getMagnitude (0, 64), 1.5f);
    EXPECT_GT (buffer.getMagnitude (0, 64), 1.0f);
}

TEST (Exciter, LeftRightAmountsDifferAndOnlyTheRightSideRunsJustAboveTheThreshold)
{
    juce::AudioBuffer<float> buffer (2, 40);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 40);

    halvex::ExciterPhase phase;
    // 0.00101 lies just above the threshold.
    halvex::applyLeftRightExciter (buffer, 0, 0.00101f, phase);
    // Sample 0 has no cross-feed (sin 0), so it shows each side's own excitation.
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_NE (buffer.getSample (1, 0), 0.5f);
    EXPECT_NE (buffer.getSample (0, 10), 0.5f) << "the cross-feed carries the difference over";
}

TEST (Exciter, MidSideExcitesSideAtAtMostOne)
{
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, 0.6f);
    buffer.setSample (1, 0, 0.2f);
    halvex::ExciterPhase phase;
    // L = 0.6 and R = 0.2 give mid = 0.4 and side = 0.2, the half-sum and half-difference used in
    // the expected values below.
    halvex::applyMidSideExciter (buffer, 2, 0.8f, 1.0f, phase);

    const auto mid = halvex::exciteSample (0.4f, 2, 0.76f);
    const auto side = halvex::exciteSample (0.2f, 2, 1.0f);
    // The excited mid and side are decoded back as mid + side for left and mid − side for right.
    EXPECT_NEAR (buffer.getSample (0, 0), mid + side, 1e-6f);
    EXPECT_NEAR (buffer.getSample (1, 0), mid - side, 1e-6f);
}
