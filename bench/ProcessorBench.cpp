/*
 * Times the whole processor and some of its parts on two-channel noise at 48 kHz, each case at
 * host blocks of 64 and 512 samples. Most cases go through processorCase. It applies a list of
 * settings from BenchSettings.h before prepareToPlay, runs sixteen unmeasured blocks, then times
 * one processBlock per iteration on a fresh copy of the same input. OversamplerAndCrossover and
 * RateFilters time only the 2x oversampling and the band split, one on the framework's filters and
 * one on the processor's own, and DcBlocking times the DC blockers alone. Every case reports CPU
 * seconds per audio second and a minimum over repetitions, and the reporter in BenchMain.cpp adds
 * each Processor case's ratio to Processor/Idle.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "BenchSettings.h"
#include "dsp/BandSplitter.h"
#include "dsp/DcBlocker.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/StageLoops.h"

namespace halvex
{
namespace
{
    // Every case runs at this rate, and the oversampled ones at twice it, 96 kHz.
    constexpr double sampleRate = 48000.0;
    constexpr int numChannels = 2;

    // Seed 7 gives every case and every run the same noise. nextFloat's [0, 1) is doubled and
    // shifted to [-1, 1), then halved to [-0.5, 0.5). One generator feeds both channels in turn,
    // so channel 1 differs from channel 0.
    juce::AudioBuffer<float> noiseInput (int numSamples)
    {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    // CPU seconds spent per second of audio processed: 0.01 is one percent of a core.
    void addCpuPerAudioSecond (benchmark::State& state, int blockSize)
    {
        // The iteration-invariant rate multiplies the value by the iterations and divides by the
        // measured time, and kInvert turns audio seconds per second into seconds per audio second.
        // For example, 512 / 48000 = 0.010667 s of audio per block at 100 µs per block gives
        // 106.7, inverted 0.0094, just under one percent of a core.
        state.counters["cpu_per_audio_s"] = benchmark::Counter (
            blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    // everyBlock, when given, runs before each block: a change of settings that keeps the
    // glides busy.
    void processorCase (benchmark::State& state,
                        std::vector<bench::Setting> settings,
                        const std::function<void (HalvexAudioProcessor&, int)>& everyBlock = {})
    {
        // The block size is the case's argument, 64 or 512 as registered below.
        const auto blockSize = static_cast<int> (state.range (0));

        HalvexAudioProcessor processor;
        // Settings go in before prepareToPlay, so the preparation already sees them.
        bench::apply (processor, settings);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto input = noiseInput (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        // A few blocks first, so the first measured one finds the settings already taken.
        for (int i = 0; i < 16; ++i)
        {
            // These warm-up blocks are not timed, and neither is everyBlock, which only the
            // measured blocks call.
            buffer.makeCopyOf (input, true);
            processor.processBlock (buffer, midi);
        }

        int blockNumber = 0;

        for (auto _ : state)
        {
            // Each measured block gets the same input again, because processBlock wrote its output
            // over the last one.
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

            // blockNumber counts measured blocks from 0, so a callback can tell even blocks from
            // odd.
            if (everyBlock)
                everyBlock (processor, blockNumber++);

            processor.processBlock (buffer, midi);
            // These keep the compiler from dropping processing whose output nothing else reads.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        addCpuPerAudioSecond (state, blockSize);
    }

    // With no settings the processor keeps its defaults, and this is the base the reporter divides
    // every other Processor case by.
    void Idle (benchmark::State& state) { processorCase (state, {}); }

    // The worst case with every continuous setting of both bands and Poly Control moving every
    // block, so they never stop gliding; beside it the same settings handed over again unchanged
    // each block, which costs the handing over but no glide. The difference is what smoothing
    // costs at most.
    std::vector<bench::Setting> everyBlockSettings (bool high)
    {
        // Five continuous settings per band plus the crossover. high gives 1.0 to all but the
        // crossover's 0.5, while the other set is slightly lower, so switching between the two
        // moves every one of them.
        std::vector<bench::Setting> moves;
        for (const auto& band : { ParamIDs::topBand, ParamIDs::bottomBand })
        {
            moves.push_back ({ band.shapeAmount, high ? 1.0f : 0.8f });
            moves.push_back ({ band.warpAmount, high ? 1.0f : 0.8f });
            moves.push_back ({ band.satAmount, high ? 1.0f : 0.8f });
            moves.push_back ({ band.dryWet, high ? 1.0f : 0.9f });
            moves.push_back ({ band.outputLevel, high ? 1.0f : 0.9f });
        }
        moves.push_back ({ ParamIDs::crossover, high ? 0.5f : 0.45f });
        return moves;
    }

    void WorstWhileGliding (benchmark::State& state)
    {
        // Even blocks get the high values and odd blocks the low ones, so each block changes every
        // setting in the list.
        processorCase (state,
                       bench::worstSettings(),
                       [] (HalvexAudioProcessor& processor, int block)
                       { bench::apply (processor, everyBlockSettings (block % 2 == 0)); });
    }

    void WorstHandedOverUnchanged (benchmark::State& state)
    {
        // The same high values every block, so from the second measured block on, nothing they set
        // changes.
        processorCase (state,
                       bench::worstSettings(),
                       [] (HalvexAudioProcessor& processor, int)
                       { bench::apply (processor, everyBlockSettings (true)); });
    }

    // The DC blockers of the worst case alone: both bands' two channels at 2x.
    void DcBlocking (benchmark::State& state)
    {
        // Both blockers run at the 2x rate on 2 * blockSize samples, the length a host block of
        // blockSize becomes at 2x.
        const auto blockSize = static_cast<int> (state.range (0));
        const auto input = noiseInput (2 * blockSize);
        std::array<DcBlocker, 2> blockers;
        for (auto& blocker : blockers)
            blocker.prepare (numChannels, 2.0 * sampleRate);

        juce::AudioBuffer<float> buffer (numChannels, 2 * blockSize);

        juce::AudioBuffer<float> other (numChannels, 2 * blockSize);

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            other.makeCopyOf (input, true);
            // Both blockers' channels go into one list and through one process call.
            DcBlocker::Channels channels;
            channels.add (blockers[0], buffer.getArrayOfWritePointers(), numChannels, true);
            channels.add (blockers[1], other.getArrayOfWritePointers(), numChannels, true);
            DcBlocker::process (channels, 2 * blockSize);

            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        // This uses blockSize rather than the doubled length, since 2 * blockSize samples at 96
        // kHz last as long as blockSize at 48 kHz, so the figure compares with the processor
        // cases.
        addCpuPerAudioSecond (state, blockSize);
    }
    // Each of these runs processorCase on one settings list from BenchSettings.h.
    void Typical (benchmark::State& state) { processorCase (state, bench::typicalSettings()); }
    void Worst (benchmark::State& state) { processorCase (state, bench::worstSettings()); }
    void WorstWithFourSlots (benchmark::State& state) { processorCase (state, bench::worstModulatedSettings()); }
    void WorstAt4x (benchmark::State& state) { processorCase (state, bench::worstSettingsAt (1)); }
    void WorstAt8x (benchmark::State& state) { processorCase (state, bench::worstSettingsAt (2)); }
    void WorstAt16x (benchmark::State& state) { processorCase (state, bench::worstSettingsAt (3)); }
    void WorstAt1x (benchmark::State& state) { processorCase (state, bench::worstSettingsAt1x()); }
    void WorstLinearPhase (benchmark::State& state) { processorCase (state, bench::worstSettingsLinearPhase()); }
    void WorstAntiAliased (benchmark::State& state) { processorCase (state, bench::worstSettingsAntiAliased()); }
    void MidSideExciter (benchmark::State& state) { processorCase (state, bench::midSideSettings()); }

    // The worst case on the SSE2 loops, which a CPU without AVX2 runs.
    void WorstOnSse2 (benchmark::State& state)
    {
        // The SIMD path is process-wide, so it is set before processorCase builds the processor
        // and set back to the fastest path afterwards, so that cases run later are not left on
        // SSE2.
        useSimdPath (SimdPath::sse2);
        processorCase (state, bench::worstSettings());
        useSimdPath (fastestSimdPath());
    }

    // The worst case on the plain loops, which a CPU other than x86-64 runs.
    void WorstOnPlainLoops (benchmark::State& state)
    {
        // This works as in WorstOnSse2, with the plain loops in place of SSE2.
        useSimdPath (SimdPath::scalar);
        processorCase (state, bench::worstSettings());
        useSimdPath (fastestSimdPath());
    }

    // Band mode's recombination: the two bands summed back into the oversampled block.
    void recombine (const juce::AudioBuffer<float>& top,
                    const juce::AudioBuffer<float>& bottom,
                    juce::dsp::AudioBlock<float>& up) noexcept
    {
        // top and bottom are read for up.getNumSamples() samples per channel, so they must be at
        // least that long.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = up.getChannelPointer ((size_t) ch);
            const auto* t = top.getReadPointer (ch);
            const auto* b = bottom.getReadPointer (ch);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                out[i] = t[i] + b[i];
        }
    }

    // What every block paid before any stage ran, and the floor the idle path is held to: the
    // framework's 2x oversampler and Linkwitz-Riley pair of Band mode, channel after channel, as
    // the processor ran them before its rate filters took both channels in one pass.
    void OversamplerAndCrossover (benchmark::State& state)
    {
        const auto blockSize = static_cast<int> (state.range (0));
        const auto oversampledRate = 2.0 * sampleRate;
        const auto oversampledBlock = 2 * blockSize;

        // Factor 1 is one doubling, that is 2x, on the framework's polyphase IIR half-band
        // filters, and initProcessing sizes it for blocks of up to blockSize.
        juce::dsp::Oversampling<float> oversampler (
            numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversampler.initProcessing (static_cast<size_t> (blockSize));

        // One filter for each band, each prepared for the doubled rate and block length and for
        // both channels.
        juce::dsp::LinkwitzRileyFilter<float> low, high;
        const juce::dsp::ProcessSpec spec { oversampledRate,
                                            static_cast<juce::uint32> (oversampledBlock),
                                            static_cast<juce::uint32> (numChannels) };
        low.prepare (spec);
        high.prepare (spec);
        low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

        juce::AudioBuffer<float> top (numChannels, oversampledBlock), bottom (numChannels, oversampledBlock);
        const auto input = noiseInput (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        // RateFilters takes the same cutoff from the same 0.5, so both cases split at one
        // frequency.
        const auto cutoff = crossoverFrequencyFor (0.5f);

        for (auto _ : state)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

            juce::dsp::AudioBlock<float> block (buffer);
            auto up = oversampler.processSamplesUp (block);
            // The length comes from the block the oversampler returns, and only that many samples
            // are split and summed.
            const auto length = (int) up.getNumSamples();

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // Both bands start as copies of the whole oversampled signal, and the filters
                // below keep each band's part of it.
                top.copyFrom (ch, 0, up.getChannelPointer ((size_t) ch), length);
                bottom.copyFrom (ch, 0, up.getChannelPointer ((size_t) ch), length);
            }

            // The cutoff is set again every block, so setting it is part of what the case
            // measures.
            low.setCutoffFrequency (cutoff);
            high.setCutoffFrequency (cutoff);
            auto bottomBlock = juce::dsp::AudioBlock<float> (bottom).getSubBlock (0, (size_t) length);
            auto topBlock = juce::dsp::AudioBlock<float> (top).getSubBlock (0, (size_t) length);
            low.process (juce::dsp::ProcessContextReplacing<float> (bottomBlock));
            high.process (juce::dsp::ProcessContextReplacing<float> (topBlock));

            // The bands are summed back in place into the oversampled block, which
            // processSamplesDown then brings back into buffer.
            recombine (top, bottom, up);

            oversampler.processSamplesDown (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        addCpuPerAudioSecond (state, blockSize);
    }

    // The same work through the processor's own rate filters, both channels in one pass.
    void RateFilters (benchmark::State& state)
    {
        const auto blockSize = static_cast<int> (state.range (0));
        // The processor's own oversampler, given the same factor argument as the framework's one
        // above.
        HalfBandOversampler oversampler (1);
        oversampler.initProcessing (blockSize);
        StereoCrossover crossover;
        crossover.prepare (2.0 * sampleRate);

        juce::AudioBuffer<float> top (numChannels, 2 * blockSize), bottom (numChannels, 2 * blockSize);
        const auto input = noiseInput (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        const auto cutoff = crossoverFrequencyFor (0.5f);

        for (auto _ : state)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

            juce::dsp::AudioBlock<float> block (buffer);
            auto up = oversampler.processSamplesUp (block);
            // A single call fills top and bottom from up, in bandSplit mode, at the same cutoff,
            // through a crossover prepared at 96 kHz.
            splitBands (up, top, bottom, bandSplit, cutoff, crossover);

            recombine (top, bottom, up);

            oversampler.processSamplesDown (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        addCpuPerAudioSecond (state, blockSize);
    }
} // namespace

// The least time of the repetitions is the steadiest figure on a shared machine: other work
// only ever adds time. The reporter gives it a ratio like the median's.
double fastest (const std::vector<double>& times)
{
    // An empty list gives 0.0 and so never dereferences the end. For example, repetitions of 1.2,
    // 1.0 and 1.5 µs give 1.0.
    return times.empty() ? 0.0 : *std::min_element (times.begin(), times.end());
}

// The idle path first: the reporter takes every other case's ratio from it.
BENCHMARK (Idle)->Name ("Processor/Idle")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
// The "min" statistic appears beside the mean and median when a run has repetitions. The reporter
// keys the idle times by aggregate name as well as by argument, so a case's min is divided by
// Idle's min at the same block size.
BENCHMARK (OversamplerAndCrossover)
    ->Name ("Processor/BareOversamplerCrossover")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
BENCHMARK (RateFilters)->Name ("Processor/RateFilters")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (Typical)->Name ("Processor/Typical")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (Worst)->Name ("Processor/Worst")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstWithFourSlots)
    ->Name ("Processor/WorstWithFourSlots")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
// This one sits directly before WorstWhileGliding, so the two rows whose difference is the cost of
// smoothing appear together.
BENCHMARK (WorstHandedOverUnchanged)
    ->Name ("Processor/WorstHandedOverUnchanged")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
BENCHMARK (WorstWhileGliding)
    ->Name ("Processor/WorstWhileGliding")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
// It is named under Dsp/ rather than Processor/, so the reporter gives it no x_idle ratio.
BENCHMARK (DcBlocking)->Name ("Dsp/DcBlockingOfTheWorstCase")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstAt1x)->Name ("Processor/WorstAt1x")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstLinearPhase)
    ->Name ("Processor/WorstLinearPhase")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
BENCHMARK (WorstAntiAliased)
    ->Name ("Processor/WorstAntiAliased")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
// worstSettingsAt takes the index of the Oversampling choice: 1, 2 and 3 for the cases named 4x,
// 8x and 16x.
BENCHMARK (WorstAt4x)->Name ("Processor/WorstAt4x")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstAt8x)->Name ("Processor/WorstAt8x")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstAt16x)->Name ("Processor/WorstAt16x")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (MidSideExciter)->Name ("Processor/MidSideExciter")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstOnSse2)->Name ("Processor/WorstOnSse2")->Arg (64)->Arg (512)->ComputeStatistics ("min", fastest);
BENCHMARK (WorstOnPlainLoops)
    ->Name ("Processor/WorstOnPlainLoops")
    ->Arg (64)
    ->Arg (512)
    ->ComputeStatistics ("min", fastest);
} // namespace halvex
