#include <benchmark/benchmark.h>

#include "BenchSettings.h"
#include "editor/PluginEditor.h"

namespace halvex
{
namespace
{
    HalvexVisualizer* findDisplay (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* display = dynamic_cast<HalvexVisualizer*> (child))
                return display;

        return nullptr;
    }

    // A repaint of the open editor at its 1000 x 400 size, into an image as a host window would
    // get it: the whole window (every panel, knob, meter, the display and the preset bar), or only
    // the transfer display's area, which the display asks for every 16 ms.
    void repaint (benchmark::State& state, bool displayOnly)
    {
        HalvexAudioProcessor processor;
        bench::apply (processor, bench::typicalSettings());
        processor.prepareToPlay (48000.0, 512);

        HalvexAudioProcessorEditor editor (processor);
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        auto area = editor.getLocalBounds();

        if (displayOnly)
        {
            auto* display = findDisplay (editor);

            if (display == nullptr)
            {
                state.SkipWithError ("the editor has no transfer display");
                return;
            }

            area = display->getBounds();
        }

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            editor.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }

    void WholeWindow (benchmark::State& state) { repaint (state, false); }
    void DisplayArea (benchmark::State& state) { repaint (state, true); }
} // namespace

BENCHMARK (WholeWindow)->Name ("Editor/RepaintWholeWindow")->Unit (benchmark::kMicrosecond);
BENCHMARK (DisplayArea)->Name ("Editor/RepaintDisplayArea")->Unit (benchmark::kMicrosecond);
} // namespace halvex
