#pragma once

#include "AudioFormats.h"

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

inline constexpr double defaultTempo = 120.0;

struct Options
{
    juce::File input; // INPUT and OUTPUT when rendering one file
    juce::File output;
    juce::File outputFolder; // --out-dir: every name given is an input (a file or a folder of them)
    juce::Array<juce::File> inputs;
    juce::String suffix;
    bool overwrite = false;
    int jobs = 0; // 0: one per core
    juce::File preset; // juce::File() when no preset was given; a factory preset's name resolves like a path
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    double quality = defaultQuality;
    bool rateCheck = false;
    juce::File sidechain; // --sidechain: what the envelope followers set to it listen to
    double tempo = defaultTempo; // --tempo: the song's, for the synced LFO
    bool showHelp = false;
    bool listPresets = false; // print the factory presets' names; no files needed

    bool isBatch() const { return outputFolder != juce::File(); }
};

inline constexpr int minimumBlockSize = 1;
inline constexpr int maximumBlockSize = 65536;
inline constexpr int maximumJobs = 256;
inline constexpr double minimumTempo = 20.0, maximumTempo = 999.0;

// Reads the arguments after the program name. Fails with a message naming the offending
// argument; relative paths are resolved against the current working directory.
juce::Result parseCommandLine (const juce::StringArray& arguments, Options& options);

// The usage text printed by --help and after a command-line error; parameterList is
// appended as the description of the parameters --set accepts.
juce::String usageText (const juce::String& parameterList);
} // namespace halvex::render
