#pragma once

#include <juce_core/juce_core.h>

namespace halvex::render
{
// How an input file stores its samples, as far as an output can keep it.
struct SampleEncoding
{
    int bitsPerSample = 16; // 0 for a lossy codec, which has no bit depth to keep
    bool floatingPoint = false;

    bool isLossy() const noexcept { return bitsPerSample == 0; }
};

// The encoding of a libsndfile format code (major format and subtype).
SampleEncoding encodingOf (int soundFileFormat);

// What a render writes: a libsndfile format code for a file name's extension, chosen to keep the
// input's encoding where the container can hold it.
struct OutputPlan
{
    int soundFileFormat = 0;
    SampleEncoding encoding; // what the file will hold
    juce::String description; // "FLAC, 24 bit", "Ogg Vorbis, quality 8"
    double compressionLevel = -1.0; // libsndfile's 0 (best) to 1 (smallest) for lossy codecs, -1 otherwise
};

inline constexpr double defaultQuality = 8.0;
inline constexpr double maximumQuality = 10.0;

// The extensions an output may have, for messages: ".wav, .aif, .aiff, ...".
juce::String writableExtensions();

// The extensions batch rendering picks up in a folder.
bool isAudioFileName (const juce::File& file);

// Fails with a message when the extension names no format this build writes, or when the format
// cannot take the sample rate (Opus and MP3 take only a few).
juce::Result
    planOutput (const juce::File& target, SampleEncoding input, double sampleRate, double quality, OutputPlan& plan);

// The encoding as a summary shows it: "16 bit", "32 bit float", "lossy".
juce::String describeEncoding (SampleEncoding encoding);
} // namespace halvex::render
