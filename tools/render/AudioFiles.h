#pragma once

#include "AudioFormats.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace halvex::render
{
// A mono or stereo sound file read from its start through libsndfile (WAV, AIFF, FLAC, Ogg
// Vorbis, Opus, MP3 and the other formats it knows).
class InputFile
{
public:
    InputFile() = default;
    ~InputFile();

    // Fails with a message naming the file: missing, unreadable, not audio, damaged, cut short,
    // more than two channels, no usable rate.
    juce::Result open (const juce::File& file);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getLength() const noexcept { return length; }
    SampleEncoding getEncoding() const noexcept { return encoding; }

    // Reads the next numFrames samples into the buffer's first two channels (a mono file fills
    // both). Fails when the file gives fewer than its header promised.
    juce::Result readNext (juce::AudioBuffer<float>& buffer, int numFrames);

private:
    juce::File file;
    SNDFILE* handle = nullptr;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 length = 0;
    juce::int64 position = 0;
    SampleEncoding encoding;
    std::vector<float> interleaved;

    JUCE_DECLARE_NON_COPYABLE (InputFile)
};

// A stereo output written to a hidden temporary file beside the target and moved into place by
// commit(). Destroyed without a commit, it deletes the temporary file and leaves the target as it
// was, so a failed or interrupted render never looks like a finished one.
class PendingOutput
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    juce::Result open (const OutputPlan& plan, double sampleRate);

    // Integer formats get samples rounded to their step with a full scale of 2^(bits - 1) and
    // clipped, as JUCE and most readers scale them back.
    juce::Result write (const juce::AudioBuffer<float>& buffer, int numFrames);

    // Without replaceExisting, a file that appeared at the target in the meantime is kept and
    // the commit fails.
    juce::Result commit (bool replaceExisting);

private:
    juce::Result closeFile();

    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    SNDFILE* handle = nullptr;
    SampleEncoding encoding;
    std::vector<float> interleavedFloats;
    std::vector<int> interleavedIntegers;

    JUCE_DECLARE_NON_COPYABLE (PendingOutput)
};

// Checks a target before anything is rendered: not a folder, its folder exists, writable.
juce::Result checkTarget (const juce::File& target);

// True when both name one file: by path, or through a hard or symbolic link (the same device
// and inode). A missing file is the same only by path.
bool isSameFile (const juce::File& a, const juce::File& b);
} // namespace halvex::render
