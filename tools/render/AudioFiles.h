#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace halvex::render
{
// The formats this build reads and writes: JUCE's basic ones, which here are WAV and AIFF
// (the shared code is built without FLAC and Ogg Vorbis).
void registerFormats (juce::AudioFormatManager& formats);

// Opens a mono or stereo file with a usable sample rate; fails with a message naming the file.
juce::Result openInput (juce::AudioFormatManager& formats, const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader);

// A stereo output that is written to a temporary file beside the target and moved into place
// by commit(). Destroyed without a commit, it deletes the temporary file and leaves the
// target as it was, so a failed or interrupted render never looks like a finished one.
class PendingOutput
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    juce::Result open (juce::AudioFormatManager& formats, double sampleRate, int bitsPerSample);
    juce::AudioFormatWriter& getWriter() { return *writer; }
    juce::Result commit();

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (PendingOutput)
};
} // namespace halvex::render
