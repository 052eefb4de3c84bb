#pragma once

#include "CommandLine.h"

#include <atomic>

namespace halvex::render
{
// One file of a batch: where it is read from and written to.
struct BatchEntry
{
    juce::File input;
    juce::File output;
    juce::String problem; // why it cannot be rendered at all, found before any rendering
};

// The inputs as given, with each folder replaced by its audio files (by name, not descending),
// and the output in the folder for each: the input's name with the suffix before its extension.
// Two inputs that would write the same output, or an output that would replace its own input
// (by path, or through a link to it or to its folder), get a problem instead.
std::vector<BatchEntry>
    planBatch (const juce::Array<juce::File>& inputs, const juce::File& outputFolder, const juce::String& suffix);

// Renders the batch the options describe, up to options.jobs files at a time (0: one per core),
// each with a fresh processor set up like the single-file render from the same preset, read once
// before the first file. Prints one progress bar for all files, a line per file as it ends and a
// summary; a failed file (its set-up included) does not stop the others.
// Returns the exit status: 0 when every file was rendered, 1 otherwise.
int renderBatch (const Options& options, const std::atomic<bool>& stopRequested);
} // namespace halvex::render
