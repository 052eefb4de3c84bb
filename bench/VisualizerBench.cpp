/*
 * Times the transfer display: one hand-driven tick with the real processor probed through a
 * TransferProbe, once with a shape amount changing every tick and once with nothing changing. A
 * third case times one paint of a 400 x 160 display drawing a fixed tanh curve into an image.
 */
#include <benchmark/benchmark.h>

#include "BenchSettings.h"
#include "editor/TransferProbe.h"
#include "look/HalvexVisualizer.h"

namespace halvex
{
namespace
{
    // One 16 ms tick of the open editor's transfer display, probing the real processor.
    void visualizerTick (benchmark::State& state, bool changingSettings)
    {
        HalvexAudioProcessor processor;
        bench::apply (processor, bench::typicalSettings());
        processor.prepareToPlay (48000.0, 512);

        // The probe is declared before the visualizer, so it is destroyed after it, and the
        // lambdas holding a reference to it never outlive it.
        TransferProbe probe (processor);
        HalvexVisualizer visualizer;
        visualizer.stopTimer(); // ticked by hand below
        visualizer.takeProbeSettings = [&probe] { return probe.takeSnapshot(); };
        visualizer.transferFunction = [&probe] (float x) { return probe.valueAt (x); };

        auto* shapeAmount = processor.apvts.getParameter (ParamIDs::topShapeAmount);
        // These are the normalized forms of 0.5 and 0.6. ++tick & 1 gives 1, 0, 1 and so on, so
        // each tick sets the other value.
        const float amounts[] = { shapeAmount->convertTo0to1 (0.5f), shapeAmount->convertTo0to1 (0.6f) };
        int tick = 0;

        // The first tick happens outside the measurement.
        visualizer.timerCallback();

        for (auto _ : state)
        {
            if (changingSettings)
                shapeAmount->setValueNotifyingHost (amounts[++tick & 1]);

            visualizer.timerCallback();
            benchmark::DoNotOptimize (visualizer.getLevel());
        }
    }

    void TickChanging (benchmark::State& state) { visualizerTick (state, true); }
    void TickUnchanged (benchmark::State& state) { visualizerTick (state, false); }

    void Paint (benchmark::State& state)
    {
        HalvexVisualizer visualizer;
        visualizer.stopTimer();
        visualizer.setSize (400, 160);
        visualizer.transferFunction = [] (float x) { return std::tanh (2.0f * x); };
        visualizer.timerCallback();

        juce::Image image (juce::Image::ARGB, visualizer.getWidth(), visualizer.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            visualizer.paint (g);
            benchmark::ClobberMemory();
        }
    }
} // namespace

BENCHMARK (TickChanging)->Name ("Visualizer/TickChangingSettings")->Unit (benchmark::kMicrosecond);
BENCHMARK (TickUnchanged)->Name ("Visualizer/TickUnchangedSettings")->Unit (benchmark::kMicrosecond);
BENCHMARK (Paint)->Name ("Visualizer/Paint400x160")->Unit (benchmark::kMicrosecond);
} // namespace halvex
