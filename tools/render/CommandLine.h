#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace halvex::render
{
// One "--set ID=VALUE" as typed; the ID and the value are checked against the processor later.
struct ParameterSetting
{
    juce::String id;
    juce::String value;
};

struct Options
{
    juce::File input;
    juce::File output;
    juce::File preset; // juce::File() when no preset was given; a factory preset's name resolves like a path
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    bool rateCheck = false;
    bool showHelp = false;
    bool listPresets = false; // print the factory presets' names; no files needed
};

inline constexpr int minimumBlockSize = 1;
inline constexpr int maximumBlockSize = 65536;

// Reads the arguments after the program name. Fails with a message naming the offending
// argument; relative paths are resolved against the current working directory.
juce::Result parseCommandLine (const juce::StringArray& arguments, Options& options);

// The usage text printed by --help and after a command-line error; parameterList is
// appended as the description of the parameters --set accepts.
juce::String usageText (const juce::String& parameterList);
} // namespace halvex::render
