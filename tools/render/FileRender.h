#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <functional>

namespace halvex::render
{
struct FileSettings
{
    int blockSize = 512;
    double quality = 8.0;
    bool rateCheck = false;
    bool replaceExisting = true;
    juce::File sidechain; // none when juce::File()
    double tempo = 120.0;
};

struct FileOutcome
{
    juce::Result result = juce::Result::ok();
    juce::String summary; // "wrote ...", when it succeeded
};

// Renders one file with a processor already in its starting state: refuses an output that is
// the input, opens the input (and, with the rate check at the factor the processor renders at,
// passes its report to note), plans and opens the output, runs the render and moves the
// finished output into place. Nothing is left at the output when it fails.
FileOutcome renderFile (HalvexAudioProcessor& processor,
                        const juce::File& input,
                        const juce::File& output,
                        const FileSettings& settings,
                        const std::function<void (double)>& progress,
                        const std::function<void (const juce::String&)>& note,
                        const std::atomic<bool>& stopRequested);
} // namespace halvex::render
