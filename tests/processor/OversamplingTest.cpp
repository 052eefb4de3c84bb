#include "ProcessorFixture.h"

#include "dsp/BandSplitter.h"
#include "state/ParameterIDs.h"

#include <iostream>
#include <malloc.h>

using namespace halvex;

// The choice of oversampling factor: what each factor keeps the same (crossover, latency,
// level), how a change of factor sounds, and which factor an offline render uses.
namespace
{
namespace ID = halvex::ParamIDs;

void choose (HalvexAudioProcessor& processor, const juce::String& id, int index)
{
    testing_helpers::setPlain (processor, id, (float) index);
}

// The level, in dB, of a sine through the prepared processor in blocks of 512, measured over
// the second half of the render, past the filters' settling.
double gainOfSineDb (HalvexAudioProcessor& processor, double frequency, double rate)
{
    auto buffer = sine (frequency, rate, 24576);
    const auto input = buffer;
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, 512);
        processor.processBlock (view, midi);
    }

    return juce::Decibels::gainToDecibels (rms (buffer, 0, 12000, 12000) / rms (input, 0, 12000, 12000));
}

constexpr int factors[] = { 2, 4, 8, 16 };

// Every rate path the two choices and the 1x switch lead to: each factor with each filter.
struct RatePathChoice
{
    int factor;
    int filter;
};

std::vector<RatePathChoice> everyRatePath()
{
    std::vector<RatePathChoice> paths;
    for (const auto filter : { 0, 1 })
        for (const auto factor : { 1, 2, 4, 8, 16 })
            paths.push_back ({ factor, filter });
    return paths;
}

void chooseRatePath (HalvexAudioProcessor& processor, const RatePathChoice& path)
{
    testing_helpers::setPlain (processor, ID::oversamplingOff, path.factor == 1 ? 1.0f : 0.0f);
    if (path.factor > 1)
        choose (processor, ID::oversampling, juce::roundToInt (std::log2 (path.factor)) - 1);
    choose (processor, ID::oversamplingFilter, path.filter);
}

juce::String nameOf (const RatePathChoice& path)
{
    return juce::String (path.factor) + "x " + (path.filter == 0 ? "minimum phase" : "linear phase");
}

// The delay of an impulse at sample 60 through a processor prepared for blocks of 256, in Left/Right
// with idle chains, where only the oversampling delays the signal: the peak's position.
int measuredDelay (HalvexAudioProcessor& processor)
{
    testing_helpers::setPlain (processor, ID::splitMode, 2);
    processor.flushPendingReset();
    processor.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);

    buffer.clear();
    buffer.setSample (0, 60, 1.0f);
    buffer.setSample (1, 60, 1.0f);
    processor.processBlock (buffer, midi);
    return peakIndex (buffer) - 60;
}

} // namespace

TEST (Oversampling, EachRatePathReportsTheDelayItHas)
{
    for (const auto& path : everyRatePath())
        for (const auto antiAliased : { false, true })
        {
            SCOPED_TRACE (nameOf (path) + (antiAliased ? ", ADAA" : ""));
            HalvexAudioProcessor processor;
            chooseRatePath (processor, path);
            choose (processor, ID::antiAliasing, antiAliased ? 1 : 0);
            const auto delay = measuredDelay (processor);

            // Anti-aliasing adds the band chains' whole delay: two samples at 1x, one above.
            const auto added = antiAliased ? (path.factor == 1 ? 2 : 1) : 0;

            if (path.factor == 1)
                EXPECT_EQ (processor.getLatencySamples(), added);
            else
                EXPECT_GT (processor.getLatencySamples(), added);

            // A linear-phase path's delay is whole host samples; the minimum-phase filters' peak
            // lands within a sample of their rounded group delay.
            if (path.filter == 1)
                EXPECT_EQ (delay, processor.getLatencySamples());
            else
                EXPECT_NEAR (delay, processor.getLatencySamples(), 1);
        }
}

TEST (Oversampling, TheCrossoverLandsWherePolyControlSaysAtEveryFactor)
{
    // With the Top band muted the output is the Bottom band: at the crossover frequency a
    // Linkwitz-Riley low-pass passes half the amplitude, -6 dB.
    constexpr double rate = 48000.0;
    const auto polyControl = 0.6f;
    const auto crossover = (double) halvex::crossoverFrequencyFor (polyControl);

    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (::testing::Message() << factors[index] << "x");
        HalvexAudioProcessor processor;
        choose (processor, ID::oversampling, index);
        testing_helpers::setPlain (processor, ID::crossover, polyControl);
        testing_helpers::setPlain (processor, ID::topOutputLevel, 0.0f);
        processor.prepareToPlay (rate, 512);

        EXPECT_NEAR (gainOfSineDb (processor, crossover, rate), -6.02, 0.1);
    }
}

TEST (Oversampling, DefaultsAreFlatAtEveryFactor)
{
    for (int index = 0; index < 4; ++index)
        for (const double frequency : { 100.0, 3000.0, 15000.0 })
        {
            HalvexAudioProcessor processor;
            choose (processor, ID::oversampling, index);
            processor.prepareToPlay (48000.0, 512);

            EXPECT_NEAR (gainOfSineDb (processor, frequency, 48000.0), 0.0, 0.1)
                << factors[index] << "x, " << frequency << " Hz";
        }
}

TEST (Oversampling, AnOfflineRenderUsesTheRenderFactor)
{
    struct Case
    {
        int live;
        bool off; // 1x
        int render;
        bool offline;
        int expectedFactor;
    };

    // "Same" follows the live choice, 1x too; a render factor of its own overrides 1x.
    const Case cases[] = {
        { 0, false, 0, false, 2 }, { 0, false, 0, true, 2 }, { 1, false, 0, true, 4 },  { 0, false, 2, false, 2 },
        { 0, false, 2, true, 8 },  { 3, false, 1, true, 4 }, { 1, false, 3, true, 16 }, { 2, false, 3, false, 8 },
        { 2, true, 0, false, 1 },  { 2, true, 0, true, 1 },  { 0, true, 2, true, 8 },   { 3, true, 2, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "live " << c.live << (c.off ? " (1x)" : "") << ", render " << c.render
                                           << (c.offline ? ", offline" : ", live"));
        EXPECT_EQ (HalvexAudioProcessor::oversamplingFactorFor (c.live, c.off, c.render, c.offline), c.expectedFactor);

        // What the processor reports follows the same choice.
        HalvexAudioProcessor processor;
        HalvexAudioProcessor reference;
        choose (processor, ID::oversampling, c.live);
        testing_helpers::setPlain (processor, ID::oversamplingOff, c.off ? 1.0f : 0.0f);
        choose (processor, ID::renderOversampling, c.render);
        processor.setNonRealtime (c.offline);
        processor.prepareToPlay (48000.0, 256);

        chooseRatePath (reference, { c.expectedFactor, 0 });
        reference.prepareToPlay (48000.0, 256);

        EXPECT_EQ (processor.getLatencySamples(), reference.getLatencySamples());

        // And the sound: bit for bit the chosen factor's.
        testing_helpers::setPlain (processor, ID::topShapeAmount, 1.0f);
        testing_helpers::setPlain (reference, ID::topShapeAmount, 1.0f);
        auto a = sine (6007.0, 48000.0, 256, 0.8f);
        auto b = a;
        juce::MidiBuffer midi;
        processor.processBlock (a, midi);
        reference.processBlock (b, midi);
        EXPECT_EQ (maxDifference (a, b), 0.0f);
    }
}

TEST (Oversampling, SwitchingWhileAudioRunsDipsAndComesBackWithoutABurst)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    HalvexAudioProcessor processor;
    testing_helpers::setPlain (processor, ID::topShapeAmount, 0.6f);
    testing_helpers::setPlain (processor, ID::bottomSatType, 3);
    testing_helpers::setPlain (processor, ID::bottomSatAmount, 0.8f);
    processor.prepareToPlay (rate, block);

    const auto input = sine (220.0, rate, 96000, 0.7f);
    auto output = input;
    juce::MidiBuffer midi;
    // Factors, filters and 1x, each switch a change of rate path.
    const int switchesAt[] = { 40, 80, 120, 160, 200, 240, 280, 320, 350 }; // in blocks
    const RatePathChoice choices[] = { { 16, 0 }, { 4, 1 }, { 1, 0 }, { 8, 1 }, { 16, 1 },
                                       { 2, 1 },  { 1, 1 }, { 4, 0 }, { 2, 0 } };
    int next = 0;

    for (int b = 0; b * block < output.getNumSamples(); ++b)
    {
        if (next < 9 && b == switchesAt[next])
            chooseRatePath (processor, choices[next++]);

        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, b * block, block);
        processor.processBlock (view, midi);
    }

    ASSERT_TRUE (allFinite (output));

    // Steady stretches before the first switch set the level; no moment of a switch is louder
    // and no step is larger than the steady signal's own.
    const auto steadyPeak = output.getMagnitude (0, 4096, 40 * block - 4096);

    const auto steadyStep = largestStep (output, 4097, 40 * block);
    const auto worstStep = largestStep (output, 40 * block, output.getNumSamples());

    EXPECT_LE (output.getMagnitude (0, 40 * block, output.getNumSamples() - 40 * block), steadyPeak * 1.05f);
    EXPECT_LE (worstStep, steadyStep * 1.1f);

    // And it settles on the last choice, 2x, with the 2x latency.
    HalvexAudioProcessor reference;
    reference.prepareToPlay (rate, block);
    EXPECT_EQ (processor.getLatencySamples(), reference.getLatencySamples());
}

TEST (Oversampling, AnOlderStateRestoresTheDefaultsAndANewOneItsChoices)
{
    const char* const ids[] = {
        ID::oversampling, ID::renderOversampling, ID::oversamplingOff, ID::oversamplingFilter, ID::antiAliasing
    };
    const float values[] = { 2.0f, 3.0f, 1.0f, 1.0f, 1.0f };

    HalvexAudioProcessor source;
    for (size_t i = 0; i < std::size (ids); ++i)
        testing_helpers::setPlain (source, ids[i], values[i]);
    const auto state = testing_helpers::stateOf (source);

    HalvexAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    for (size_t i = 0; i < std::size (ids); ++i)
        EXPECT_EQ (testing_helpers::getPlain (restored, ids[i]), values[i]) << ids[i];

    // The same state as an older build wrote it, without the choices.
    auto xml = HalvexAudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    for (auto* id : ids)
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);
    juce::MemoryBlock older;
    HalvexAudioProcessor::copyXmlToBinary (*xml, older);

    restored.setStateInformation (older.getData(), (int) older.getSize());
    for (auto* id : ids)
        EXPECT_EQ (testing_helpers::param (restored, id).getValue(), 0.0f) << id;

    // Presets are sounds, not projects: the tree a preset is written from has none of them.
    for (auto* id : ids)
        EXPECT_FALSE (restored.apvts.state.getChildWithProperty ("id", id).isValid()) << id;
}

TEST (Oversampling, TheHostIsToldWhenAChangeOfFactorChangesTheLatency)
{
    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyChanges += details.latencyChanged ? 1 : 0;
        }
        int latencyChanges = 0;
    } host;

    HalvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const auto atTwo = processor.getLatencySamples();
    processor.addListener (&host);

    // While the host plays on, without preparing again: the timer reports it (flushed here).
    choose (processor, ID::oversampling, 3);
    processor.updateReportedLatency();
    EXPECT_NE (processor.getLatencySamples(), atTwo);
    EXPECT_EQ (host.latencyChanges, 1);

    processor.updateReportedLatency();
    EXPECT_EQ (host.latencyChanges, 1) << "told once, not on every tick";

    choose (processor, ID::oversampling, 0);
    processor.updateReportedLatency();
    EXPECT_EQ (processor.getLatencySamples(), atTwo);
    EXPECT_EQ (host.latencyChanges, 2);
    processor.removeListener (&host);
}

// The switch waits for the output to dip to silence (5 ms) and the new factor takes over
// there, however long the host's blocks are: the gap is the dip and the way back, never the
// rest of a long block.
TEST (Oversampling, ASwitchLeavesTheSameShortGapAtEveryBlockSize)
{
    constexpr double rate = 48000.0;

    for (const int block : { 64, 512, 8192 })
    {
        SCOPED_TRACE (::testing::Message() << "blocks of " << block);
        HalvexAudioProcessor processor;
        processor.prepareToPlay (rate, block);

        auto output = sine (1000.0, rate, 3 * 8192, 0.5f);
        juce::MidiBuffer midi;

        for (int start = 0, b = 0; start < output.getNumSamples(); start += block, ++b)
        {
            if (start == 8192)
                choose (processor, ID::oversampling, 2);

            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, block);
            processor.processBlock (view, midi);
        }

        // The longest run of near-silence after the switch.
        int longest = 0;
        for (int i = 8192, run = 0; i < output.getNumSamples(); ++i)
        {
            run = std::abs (output.getSample (0, i)) < 0.05f ? run + 1 : 0;
            longest = juce::jmax (longest, run);
        }

        EXPECT_LT (longest, (int) (0.012 * rate)) << "no more than the dip, the way back and the new filters' delay";
        EXPECT_GT (output.getMagnitude (0, 2 * 8192, 8192), 0.45f) << "the sound is back";
    }
}

// A host that switches to offline rendering without preparing again (the LV2 wrapper's
// freewheel) hears the render factor from its first block: no switch dip, the render factor's
// latency reported with that block, and the sound of a freshly prepared instance.
TEST (Oversampling, AnOfflineRenderWithoutPreparingStartsCleanAtTheRenderFactor)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    // Left/Right, so that only the oversampling delays the impulse.
    const auto setUp = [] (HalvexAudioProcessor& p)
    {
        choose (p, ID::renderOversampling, 3); // 16x
        choose (p, ID::splitMode, 2);
        p.flushPendingReset();
        testing_helpers::setPlain (p, ID::topShapeAmount, 0.7f);
    };

    HalvexAudioProcessor processor;
    setUp (processor);
    processor.prepareToPlay (rate, block);

    // Live playback first, at 2x.
    auto live = sine (440.0, rate, 4 * block);
    juce::MidiBuffer midi;
    processor.processBlock (live, midi);
    const auto liveLatency = processor.getLatencySamples();

    // The reference: an instance prepared offline, as a renderer does.
    HalvexAudioProcessor reference;
    setUp (reference);
    reference.setNonRealtime (true);
    reference.prepareToPlay (rate, block);

    processor.setNonRealtime (true);
    EXPECT_EQ (processor.getLatencySamples(), reference.getLatencySamples())
        << "reported at once, not at a timer's tick";
    EXPECT_NE (processor.getLatencySamples(), liveLatency);

    auto impulse = [] (int at)
    {
        juce::AudioBuffer<float> buffer (2, block);
        buffer.clear();
        buffer.setSample (0, at, 1.0f);
        buffer.setSample (1, at, 1.0f);
        return buffer;
    };

    auto a = impulse (10), b = impulse (10);
    processor.processBlock (a, midi);
    reference.processBlock (b, midi);
    EXPECT_EQ (maxDifference (a, b), 0.0f) << "the export's first block sounds as a fresh render's";
    EXPECT_NEAR (peakIndex (a) - 10, processor.getLatencySamples(), 1);
}

// Every rate path takes its share of the same buffers, so an instance prepared for the largest
// block the renderer and hosts use costs what 2x alone would.
TEST (Oversampling, MemoryDoesNotGrowWithTheFactors)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep their own books";
#else
    const auto inUse = []
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    };

    const auto before = inUse();
    {
        HalvexAudioProcessor processor;
        processor.prepareToPlay (48000.0, 65536);
        const auto megabytes = (inUse() - before) / (1024.0 * 1024.0);
        // About 20 MB: 2x's buffers, the linear-phase filters' pieces and the rest of the instance
        // (parameters, modulation, meters); a path sized for its own factor would take 70 MB.
        EXPECT_LT (megabytes, 24.0);
        std::cout << "memory of one instance prepared for 65536-sample blocks: " << juce::String (megabytes, 1) << " MB"
                  << std::endl;

        // And it works on every rate path at that size (1x and linear phase take pieces of their own).
        for (const auto& path : everyRatePath())
        {
            chooseRatePath (processor, path);
            processor.prepareToPlay (48000.0, 65536);
            auto buffer = sine (1000.0, 48000.0, 65536);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_TRUE (allFinite (buffer));
            EXPECT_GT (buffer.getMagnitude (0, 32768, 32768), 0.45f) << nameOf (path);
        }
    }
#endif
}
