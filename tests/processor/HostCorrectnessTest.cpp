/*
 * Google Test cases that hold the processor to what hosts do with it: the reported latency against
 * a measured impulse delay, the bypass parameter's round trip through saved state and its delayed,
 * faded output, normalised values surviving a save and restore, the split mode's deferred reset of
 * Poly Control (the crossover parameter), a block rendered in the middle of a restore, and
 * instances or a display probe that leave each other's audio alone. Most tests drive a
 * ProcessorRig and compare rendered buffers. With no message loop running, tests call
 * flushPendingReset wherever the message thread would run the pending reset.
 */
#include "ProcessorFixture.h"

#include "state/ParameterIDs.h"

#include <thread>

using namespace halvex;

// What hosts and their conformance suites expect of the processor: the bypass, restores,
// the split-mode reset, the latency, and instances that keep to themselves.
namespace
{
namespace ID = halvex::ParamIDs;
using testing_helpers::stateOf;

// Every restore here goes through setStateInformation, the same entry point a host uses, so the
// tests check the path a host takes.
void restore (HalvexAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// Dereferenced without a check, so each caller relies on the processor exposing a bypass
// parameter.
juce::AudioProcessorParameter& bypassOf (HalvexAudioProcessor& processor) { return *processor.getBypassParameter(); }

// Builds a stereo buffer of zeros with one unit sample at index at on both channels; at must be
// below numSamples.
juce::AudioBuffer<float> impulse (int numSamples, int at)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, at, 1.0f);
    buffer.setSample (1, at, 1.0f);
    return buffer;
}

// The output sample where the impulse response peaks, relative to the impulse.
int impulseDelay (const juce::AudioBuffer<float>& output, int at)
{
    // Only channel 0 is searched, and only a strictly larger magnitude moves the peak, so the
    // first of equal peaks wins. Example: an impulse at 300 whose response peaks at 300 + latency
    // returns the latency.
    int peak = 0;
    for (int i = 1; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, peak)))
            peak = i;
    return peak - at;
}

// Settings that change the sound a lot, so that a mix-up of settings is easy to hear.
void setLoudProcessing (ProcessorRig& rig)
{
    rig.set (ID::topShapeAmount, 1.0f);
    rig.set (ID::bottomShapeAmount, 1.0f);
    rig.set (ID::topOutputLevel, 2.0f);
    rig.set (ID::bottomOutputLevel, 2.0f);
}
} // namespace

//==============================================================================
TEST (Latency, ReportedLatencyIsTheMeasuredDelayOfAnImpulse)
{
    // Runs at three host rates, each with a fresh rig and a block size of 256, because the
    // oversampling's delay counted in host samples must hold at every rate.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Left/Right with idle chains: nothing but the oversampling touches the signal.
        ProcessorRig rig (rate, 256);
        rig.set (ID::splitMode, 2);
        // Runs the mode change's pending reset now, so that it cannot land while the impulse is
        // rendered.
        rig.processor.flushPendingReset();

        // Placing the impulse at 300 in a 1024-sample render leaves silence before it and room
        // after it for the delayed peak to fall inside the buffer.
        constexpr int at = 300;
        const auto output = rig.render (impulse (1024, at));

        EXPECT_GT (rig.processor.getLatencySamples(), 0) << rate;
        // A fresh, unprepared processor must already report the same value, so a host that reads
        // the latency before prepareToPlay gets the final figure.
        EXPECT_EQ (HalvexAudioProcessor().getLatencySamples(), rig.processor.getLatencySamples())
            << "known before preparing, " << rate;
        // A tolerance of one sample allows the filters' peak to land next to the exact delay.
        EXPECT_NEAR (impulseDelay (output, at), rig.processor.getLatencySamples(), 1) << rate;
    }
}

//==============================================================================
TEST (Bypass, TheStateCarriesItAndAnOlderStateRestoresItOff)
{
    HalvexAudioProcessor processor;
    bypassOf (processor).setValueNotifyingHost (1.0f);
    const auto bypassedState = stateOf (processor);

    // Turning the bypass off before the restore means the check proves that the state brought the
    // on value back, not that it was left untouched.
    bypassOf (processor).setValueNotifyingHost (0.0f);
    restore (processor, bypassedState);
    EXPECT_EQ (bypassOf (processor).getValue(), 1.0f) << "bypass on, saved, off, restored: on again";

    // A state written before the bypass was saved: only the 25 parameters.
    const auto xml = HalvexAudioProcessor::getXmlFromBinary (bypassedState.getData(), (int) bypassedState.getSize());
    // The saved block is XML inside JUCE's binary wrapper, so it can be parsed, edited and
    // rewritten with the matching copyXmlToBinary.
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == ID::bypass)
        {
            // The loop breaks straight after removal because the removed child is deleted and
            // iteration cannot continue from it.
            xml->removeChildElement (child, true);
            break;
        }

    juce::MemoryBlock olderState;
    HalvexAudioProcessor::copyXmlToBinary (*xml, olderState);
    restore (processor, olderState);
    // A state without a bypass entry restores the bypass off, even though it was on when the
    // restore came.
    EXPECT_EQ (bypassOf (processor).getValue(), 0.0f);

    // A damaged block changes nothing, the bypass included.
    bypassOf (processor).setValueNotifyingHost (1.0f);
    const char junk[] = "not a state";
    // These bytes do not parse as a saved state, so every value must stay as it was, and the
    // bypass set to 1 just before stays on; sizeof counts the terminating zero.
    processor.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (bypassOf (processor).getValue(), 1.0f);
}

TEST (Bypass, PresetsAndTheParameterTreeNeverCarryIt)
{
    HalvexAudioProcessor processor;
    bypassOf (processor).setValueNotifyingHost (1.0f);
    const auto state = stateOf (processor);

    HalvexAudioProcessor other;
    // Restoring into a second instance shows that the bypass travels in the saved block, although
    // it is held outside apvts.state.
    restore (other, state);
    EXPECT_EQ (bypassOf (other).getValue(), 1.0f);

    // The tree a preset is saved from holds the 25 parameters only, and a second save has
    // exactly one bypass entry.
    EXPECT_FALSE (other.apvts.state.getChildWithProperty ("id", ID::bypass).isValid());
    // Saving again from the restored instance catches a restore that copied the bypass into the
    // tree, which would write it twice.
    const auto xml =
        HalvexAudioProcessor::getXmlFromBinary (stateOf (other).getData(), (int) stateOf (other).getSize());
    ASSERT_NE (xml, nullptr);
    // Counts every child carrying the bypass id; exactly one means the separate entry with no copy
    // taken from the tree.
    int bypassEntries = 0;
    for (auto* child : xml->getChildIterator())
        bypassEntries += child->getStringAttribute ("id") == ID::bypass ? 1 : 0;
    EXPECT_EQ (bypassEntries, 1);
}

// Bypassed output must be the input shifted by the reported latency, so a host's delay
// compensation stays aligned whether the plug-in is bypassed or not.
TEST (Bypass, BypassedOutputIsTheInputDelayedByTheLatency)
{
    ProcessorRig rig;
    setLoudProcessing (rig);
    bypassOf (rig.processor).setValueNotifyingHost (1.0f);

    // Switched after preparing, so it fades over its first 20 ms.
    const auto input = noise (4096);
    const auto output = rig.render (input);
    const auto latency = rig.processor.getLatencySamples();
    ASSERT_GT (latency, 0);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Comparison starts at 1024 to skip the fade, and the index math needs the latency to be
        // at most 1024. ASSERT_EQ asks for bit-exact samples, so the bypassed path may apply no
        // gain at all.
        for (int i = 1024; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency))
                << "channel " << ch << ", sample " << i;
    }
}

// The bypass is set before prepareToPlay, so no fade is expected and the bypassed signal applies
// from sample 0.
TEST (Bypass, AStateBypassedBeforePreparingIsBypassedFromTheFirstSample)
{
    HalvexAudioProcessor processor;
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, 512);
    const auto latency = processor.getLatencySamples();

    const auto input = noise (512);
    auto output = input;
    juce::MidiBuffer midi;
    processor.processBlock (output, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency))
                << "channel " << ch << ", sample " << i;
}

TEST (Bypass, SwitchingFadesWithoutAStep)
{
    // A low sine, processed into something much louder: a hard switch would jump by about the
    // difference between the two signals.
    constexpr double rate = 48000.0;
    ProcessorRig rig (rate, 128);
    setLoudProcessing (rig);

    // A 50 Hz sine at 0.5, 48000 samples long, which is one second at 48 kHz, processed in blocks
    // of 128.
    const auto input = sine (50.0, rate, 48000, 0.5f);
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::MidiBuffer midi;
    constexpr int block = 128;
    // Each switch point is a multiple of 128 (blocks 94, 188 and 282), so start == at meets it at
    // a block boundary. Starting from processed, the switches go to bypassed, back to processed,
    // then to bypassed.
    const int switches[] = { 12032, 24064, 36096 };

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        for (const auto at : switches)
            if (start == at)
                bypassOf (rig.processor)
                    .setValueNotifyingHost (bypassOf (rig.processor).getValue() > 0.5f ? 0.0f : 1.0f);

        // Each block is copied into its own 128-sample buffer and back, so processBlock sees
        // exactly the blocks a host would deliver.
        juce::AudioBuffer<float> piece (2, block);
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, input, ch, start, block);
        rig.processor.processBlock (piece, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, piece, ch, 0, block);
    }

    // Steady processed and steady dry stretches set the scale of an ordinary step.
    const auto ordinaryStep = juce::jmax (largestStep (output, 6000, 12000), largestStep (output, 18000, 24000));

    // Each window opens 64 samples before a switch and runs 2400 after it, 50 ms at 48 kHz, to
    // cover the fade; the largest step may exceed the ordinary one by at most 5%.
    for (const auto at : switches)
        EXPECT_LE (largestStep (output, at - 64, at + 2400), ordinaryStep * 1.05f) << "switch at " << at;

    // Meaningful only if a hard switch would have jumped by far more than an ordinary step.
    const auto latency = rig.processor.getLatencySamples();
    // Over the steady processed stretch, this measures the largest gap between the output and the
    // latency-aligned dry input, the jump an instant switch would make. Requiring it to exceed
    // three ordinary steps proves that the fade checks above could fail.
    float hardSwitchJump = 0.0f;
    for (int i = 6000; i < 12000; ++i)
        hardSwitchJump =
            juce::jmax (hardSwitchJump, std::abs (output.getSample (0, i) - input.getSample (0, i - latency)));
    EXPECT_GT (hardSwitchJump, 3.0f * ordinaryStep);
}

//==============================================================================
TEST (SwitchesAndChoices, WhatTheyReadBackBeforeASaveTheyReadBackAfterTheRestore)
{
    // Hosts and validators set any normalised value; each must survive save, change, restore.
    for (const float sent : { 0.00512225f, 0.167851f, 0.49f, 0.51f, 0.83f, 1.0f })
    {
        HalvexAudioProcessor processor;
        // Every parameter the processor lists gets the same normalised value, including values
        // that a switch or choice must round.
        auto parameters = processor.getParameters();

        for (auto* p : parameters)
            p->setValueNotifyingHost (sent);

        // What each parameter reads back after its own rounding is recorded, since that value, and
        // not the one sent, is what has to survive.
        std::vector<float> readBack;
        for (auto* p : parameters)
            readBack.push_back (p->getValue());

        const auto state = stateOf (processor);

        // 1 - sent * 0.5 moves each parameter away from the value sent (0.49 becomes 0.755, 1.0
        // becomes 0.5), so the restore has to bring the values back.
        for (auto* p : parameters)
            p->setValueNotifyingHost (1.0f - sent * 0.5f);

        restore (processor, state);

        // The 1e-6 tolerance absorbs float rounding through the saved text and still catches a
        // value that lands on another step.
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), readBack[(size_t) i], 1.0e-6f)
                << parameters[i]->getName (64) << " sent " << sent;
    }
}

TEST (SwitchesAndChoices, SwitchesReadBackExactlyOffOrOn)
{
    HalvexAudioProcessor processor;

    // The two switches are linkBands from the tree and the separately held bypass; the cast gives
    // the initializer list a single element type.
    for (auto* p : { static_cast<juce::AudioProcessorParameter*> (processor.apvts.getParameter (ID::linkBands)),
                     processor.getBypassParameter() })
    {
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (p->isBoolean());

        // The threshold sits at 0.5: anything below it reads back as exactly 0, and 0.5 or above
        // reads back as exactly 1.
        for (const auto& [sent, expected] : { std::pair { 0.00512f, 0.0f },
                                              { 0.167851f, 0.0f },
                                              { 0.4999f, 0.0f },
                                              { 0.5f, 1.0f },
                                              { 0.7f, 1.0f },
                                              { 1.0f, 1.0f } })
        {
            p->setValueNotifyingHost (sent);
            EXPECT_EQ (p->getValue(), expected) << p->getName (64) << " sent " << sent;
            // getText is given the value sent, not the one read back, so the text has to apply the
            // same 0.5 threshold.
            EXPECT_EQ (p->getText (sent, 16), expected > 0.5f ? "On" : "Off");
        }
    }
}

//==============================================================================
// The split mode's reset of Poly Control, with no message loop between the steps.
struct ResetSequence
{
    const char* description;
    // Plain split-mode indices, where the descriptions pair 0 with Band, 1 with Mid/Side and 2
    // with Left/Right, naming the target mode.
    int fromMode, toMode;
    // The number of silent blocks processed after the mode change and before any later Poly
    // Control change.
    int blocksBeforeChange;
    float laterPolyControl; // NaN: nobody changes it
    int blocksAfterChange;
    // The crossover value expected both live, after the reset runs, and in a state saved before it
    // runs.
    float expectedSaved;
};

TEST (PolyControlReset, AChangeMadeAfterTheModeChangeAlwaysWins)
{
    const auto untouched = std::numeric_limits<float>::quiet_NaN();
    // The last two rows show what the reset writes when nothing else intervenes: 0.0 going to
    // Mid/Side and 0.5 going to Band. The other rows set Poly Control after the mode change and
    // expect that value to survive.
    const ResetSequence sequences[] = {
        { "Band, one block, Poly 0.3, one block", 1, 0, 1, 0.3f, 1, 0.3f },
        { "Mid/Side, one block, Poly 0.7, two blocks", 0, 1, 1, 0.7f, 2, 0.7f },
        { "Left/Right, Poly 0.4 before any block", 0, 2, 0, 0.4f, 2, 0.4f },
        { "Mid/Side, no later change", 0, 1, 1, untouched, 2, 0.0f },
        { "Band, no later change", 2, 0, 1, untouched, 1, 0.5f },
    };

    for (const auto& s : sequences)
    {
        SCOPED_TRACE (s.description);
        // Each run starts in fromMode with its reset already run, then sets the crossover to 0.9,
        // a value no row expects, so a stray reset would show.
        ProcessorRig rig;
        rig.set (ID::splitMode, (float) s.fromMode);
        rig.processor.flushPendingReset();
        rig.set (ID::crossover, 0.9f);
        rig.processSilence();

        // This mode change leaves a reset pending; blocks keep running while the flush is held
        // back until later.
        rig.set (ID::splitMode, (float) s.toMode);
        for (int i = 0; i < s.blocksBeforeChange; ++i)
            rig.processSilence();

        if (! std::isnan (s.laterPolyControl))
            rig.set (ID::crossover, s.laterPolyControl);

        for (int i = 0; i < s.blocksAfterChange; ++i)
            rig.processSilence();

        // Saving must not run the pending reset, so the live value is compared before and after
        // stateOf.
        const auto beforeSaving = rig.get (ID::crossover);
        const auto state = stateOf (rig.processor);
        EXPECT_EQ (rig.get (ID::crossover), beforeSaving) << "saving edits nothing";

        rig.processor.flushPendingReset();
        EXPECT_NEAR (rig.get (ID::crossover), s.expectedSaved, 1.0e-6f) << "after the message thread's reset";

        // A fresh instance restored from the block taken before the flush must already hold the
        // expected value, so the saved state cannot depend on the reset having run.
        HalvexAudioProcessor reloaded;
        restore (reloaded, state);
        EXPECT_NEAR (testing_helpers::getPlain (reloaded, ID::crossover), s.expectedSaved, 1.0e-6f)
            << "in the saved state";
    }
}

// Records what a host sees of one parameter: gestures and values, in order.
struct HostView : juce::AudioProcessorParameter::Listener
{
    // Formatting to three decimals makes the strings exact, so a plain comparison such as against
    // "value 0.000" works.
    void parameterValueChanged (int, float newValue) override { events.add ("value " + juce::String (newValue, 3)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    juce::StringArray events;
};

TEST (PolyControlReset, ReachesTheHostAsAGesture)
{
    ProcessorRig rig;
    rig.processSilence();
    auto& polyControl = testing_helpers::param (rig.processor, ID::crossover);

    HostView host;
    // The listener is attached after the first block and removed before the check, so it records
    // only what the mode change produces.
    polyControl.addListener (&host);
    rig.set (ID::splitMode, 1);
    rig.processSilence();
    rig.processor.flushPendingReset();
    polyControl.removeListener (&host);

    // A host must see the reset's single write wrapped in one begin/end gesture, as it would see a
    // user's edit.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "value 0.000", "end" }));
}

TEST (PolyControlReset, ARestoreBringsItsOwnValue)
{
    HalvexAudioProcessor source;
    // The source is never prepared; its state is built from plain values with its own reset
    // flushed, so the crossover stays at 0.7.
    testing_helpers::setPlain (source, ID::splitMode, 2);
    source.flushPendingReset();
    testing_helpers::setPlain (source, ID::crossover, 0.7f);
    const auto state = stateOf (source);

    ProcessorRig rig;
    rig.processSilence();

    // A reset still waiting when the restore comes is forgotten too.
    rig.set (ID::splitMode, 1);
    restore (rig.processor, state);
    rig.processSilence();
    // Flushing after the restore must do nothing: the crossover stays at 0.7 and the mode at 2, so
    // the Mid/Side reset queued before the restore is gone.
    rig.processor.flushPendingReset();
    EXPECT_NEAR (rig.get (ID::crossover), 0.7f, 1.0e-6f);
    EXPECT_EQ (rig.get (ID::splitMode), 2.0f);
}

//==============================================================================
TEST (RestoreWhole, ABlockDuringARestorePlaysTheOldSettingsAndTheNextOneTheNew)
{
    // From a clean setting at full output to Pentode at full amount and a low output.
    HalvexAudioProcessor target;
    testing_helpers::setPlain (target, ID::topSatType, 2);
    testing_helpers::setPlain (target, ID::topSatAmount, 1.0f);
    testing_helpers::setPlain (target, ID::bottomSatType, 2);
    testing_helpers::setPlain (target, ID::bottomSatAmount, 1.0f);
    testing_helpers::setPlain (target, ID::topOutputLevel, 0.2f);
    testing_helpers::setPlain (target, ID::bottomOutputLevel, 0.2f);
    const auto newState = stateOf (target);

    const auto input = sine (220.0, 48000.0, 512, 0.8f);

    ProcessorRig rig;
    rig.set (ID::topOutputLevel, 2.0f);
    rig.set (ID::bottomOutputLevel, 2.0f);
    // One render before the restore gives the rig a history, and the reference repeats that
    // history exactly so that its outputs can match bit for bit.
    rig.render (input);

    // A block runs in the middle of the restore: right after the Top saturation type changed,
    // before the levels follow.
    struct BlockInTheMiddle : juce::AudioProcessorValueTreeState::Listener
    {
        BlockInTheMiddle (ProcessorRig& r, const juce::AudioBuffer<float>& in) : rig (r), input (in) {}

        // Fires on the first topSatType change the restore makes and renders exactly one block
        // inside that callback; done stops later callbacks from rendering again.
        void parameterChanged (const juce::String&, float) override
        {
            if (! done)
            {
                done = true;
                output = rig.render (input);
            }
        }

        ProcessorRig& rig;
        // Held by reference, which works because input outlives the listener.
        const juce::AudioBuffer<float>& input;
        bool done = false;
        juce::AudioBuffer<float> output;
    } middle { rig, input };

    // The listener is registered only for the length of the restore, so only changes made by the
    // restore can trigger it.
    rig.processor.apvts.addParameterListener (ID::topSatType, &middle);
    restore (rig.processor, newState);
    rig.processor.apvts.removeParameterListener (ID::topSatType, &middle);
    // If the restore never changed topSatType, no block would have run mid-restore and the
    // comparison below would prove nothing.
    ASSERT_TRUE (middle.done);

    // The reference plays the same history with the old settings, then restores between blocks.
    ProcessorRig reference;
    reference.set (ID::topOutputLevel, 2.0f);
    reference.set (ID::bottomOutputLevel, 2.0f);
    reference.render (input);
    // Exact equality: the block rendered during the restore must sound wholly like the old
    // settings, with none of the values already changed applied.
    EXPECT_EQ (maxDifference (middle.output, reference.render (input)), 0.0f) << "the block during the restore";

    restore (reference.processor, newState);
    // Both now share a history of two blocks followed by the restored settings, so their next
    // blocks must match exactly as well.
    EXPECT_EQ (maxDifference (rig.render (input), reference.render (input)), 0.0f) << "the block after it";
}

//==============================================================================
TEST (InstanceIsolation, ShredSoundsTheSameWhateverElseRunsOnTheThread)
{
    auto setShred = [] (ProcessorRig& rig, float amount)
    {
        rig.set (ID::topWarpType, 4);
        rig.set (ID::topWarpAmount, amount);
        rig.set (ID::bottomWarpType, 4);
        rig.set (ID::bottomWarpAmount, amount);
    };

    const auto input = noise (8192, 0.6f, 3);
    const auto otherInput = noise (8192, 0.9f, 7);
    constexpr int block = 256;

    ProcessorRig alone;
    setShred (alone, 0.8f);
    const auto aloneOutput = alone.render (input, block);

    // The two instances use different amounts and are processed in turn, block by block, on this
    // thread. first must still equal the instance run alone, so nothing the warp stage keeps may
    // pass between instances.
    ProcessorRig first, second;
    setShred (first, 0.8f);
    setShred (second, 0.37f);
    first.startPlaying();
    second.startPlaying();

    juce::AudioBuffer<float> interleaved (input);
    juce::AudioBuffer<float> otherBuffer (otherInput);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        // The view wraps this block's part of interleaved without copying, so interleaved ends up
        // holding the whole processed output.
        juce::AudioBuffer<float> view (interleaved.getArrayOfWritePointers(), 2, start, block);
        first.processor.processBlock (view, midi);

        juce::AudioBuffer<float> otherView (otherBuffer.getArrayOfWritePointers(), 2, start, block);
        second.processor.processBlock (otherView, midi);
    }

    // Exact equality, because any state leaking from second into first would change its samples.
    EXPECT_EQ (maxDifference (interleaved, aloneOutput), 0.0f);
}

TEST (InstanceIsolation, TheTransferDisplayNeverMovesTheAudiosHold)
{
    auto setShred = [] (ProcessorRig& rig)
    {
        rig.set (ID::topWarpType, 4);
        rig.set (ID::topWarpAmount, 0.6f);
    };

    const auto input = noise (4096, 0.6f, 5);
    ProcessorRig quiet, probed;
    setShred (quiet);
    setShred (probed);
    probed.startPlaying();

    const auto expected = quiet.render (input, 512);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        // Before every block, 100 probes from -1 to 0.98 in steps of 0.02 imitate a display
        // drawing the transfer curve; the audio must still equal that of an unprobed instance.
        for (int i = 0; i < 100; ++i)
            probed.processor.getTransferValue (-1.0f + 0.02f * (float) i);

        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, 512);
        probed.processor.processBlock (view, midi);
    }

    EXPECT_EQ (maxDifference (output, expected), 0.0f);
}

//==============================================================================
TEST (CrossoverCutoff, StaysBelowNyquistWhileAnotherThreadMovesPolyControl)
{
    // At a low host rate the top of the crossover range lies beyond the oversampled Nyquist
    // frequency; only the block flow computes the cutoff, always limited.
    ProcessorRig rig (8000.0, 4096);
    rig.set (ID::topShapeAmount, 0.5f);

    std::atomic<bool> running { true };
    // A second thread flips the crossover between 1.0 and 0.98 as fast as it can while this thread
    // renders, so the cutoff is computed while the value keeps changing.
    std::thread mover (
        [&]
        {
            for (int i = 0; running; ++i)
                rig.set (ID::crossover, i % 2 == 0 ? 1.0f : 0.98f);
        });

    const auto input = noise (4096, 0.5f, 9);
    bool finite = true;
    float peak = 0.0f;

    // Renders up to 200 blocks of 4096 samples and stops at the first block holding a non-finite
    // sample.
    for (int round = 0; round < 200 && finite; ++round)
    {
        const auto output = rig.render (input, 4096);
        finite = allFinite (output);
        peak = juce::jmax (peak, output.getMagnitude (0, output.getNumSamples()));
    }

    // The flag is cleared before join, since the mover loops until it sees false.
    running = false;
    mover.join();

    EXPECT_TRUE (finite);
    // The peak limit also catches output that grows large without ever turning non-finite.
    EXPECT_LT (peak, 4.0f);
}
