#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace halvex::render
{
enum ExitCode
{
    exitSuccess = 0,
    exitFailed = 1, // a file could not be read or written, the rate check refused, interrupted
    exitBadCommandLine = 2 // options, parameter IDs or values
};

// Runs one invocation: the arguments after the program name. Messages go to stderr, the
// usage text, the rate check and the summary to stdout. Returns the process's exit status.
int runCommandLine (const juce::StringArray& arguments, const std::atomic<bool>& stopRequested);
} // namespace halvex::render
