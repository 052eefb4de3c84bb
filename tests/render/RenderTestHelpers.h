#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "TestHelpers.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

using namespace halvex;

namespace render_testing
{
// The renderer's documented tail: 200 ms of silence processed after the input.
inline int documentedTail (double sampleRate) { return static_cast<int> (std::ceil (0.2 * sampleRate)); }

// Names a parameterised case after its table row's name.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

struct PlainValue
{
    const char* id;
    float value;
};

// A fresh folder per test, so a test can see every file the renderer leaves behind.
class TempFolder
{
public:
    TempFolder() : folder (juce::File::createTempFile ("halvex-render-test")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Every name in the folder, hidden files included: a leftover temporary file shows up here.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            result.add (child.getFileName());
        result.sort (false);
        return result;
    }

    const juce::File folder;
};

inline juce::AudioBuffer<float> testSignal (int channels, int numSamples, double sampleRate, int seed = 3)
{
    // A sweep-ish mix of tones and noise that reaches both bands of any crossover setting.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            const auto tone = 0.35 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 40.0 * ch) * t)
                              + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3150.0 * t);
            buffer.setSample (ch, i, static_cast<float> (tone) + 0.1f * (2.0f * random.nextFloat() - 1.0f));
        }
    return buffer;
}

// WAV and AIFF files go through JUCE's own readers and writers, so the renderer's libsndfile
// code is checked against an independent implementation; the other formats go through
// libsndfile directly.
inline bool isJuceFormat (const juce::File& file) { return file.hasFileExtension ("wav;aif;aiff"); }

inline void writeAudioFile (const juce::File& file,
                            const juce::AudioBuffer<float>& buffer,
                            double sampleRate,
                            int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    ASSERT_NE (format, nullptr);

    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

// Writes through libsndfile with a format code (SF_FORMAT_FLAC | SF_FORMAT_PCM_16 and so on).
inline void writeSoundFile (const juce::File& file,
                            const juce::AudioBuffer<float>& buffer,
                            double sampleRate,
                            int soundFileFormat)
{
    SF_INFO info {};
    info.samplerate = (int) sampleRate;
    info.channels = buffer.getNumChannels();
    info.format = soundFileFormat;

    file.deleteFile();
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    ASSERT_NE (handle, nullptr) << sf_strerror (nullptr);

    std::vector<float> interleaved ((size_t) (buffer.getNumSamples() * buffer.getNumChannels()));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            interleaved[(size_t) (i * buffer.getNumChannels() + ch)] = buffer.getSample (ch, i);

    EXPECT_EQ (sf_writef_float (handle, interleaved.data(), buffer.getNumSamples()), buffer.getNumSamples());
    EXPECT_EQ (sf_close (handle), 0);
}

struct AudioFileContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0; // 0 for a lossy codec
    bool floatingPoint = false;
};

inline AudioFileContents readSoundFile (const juce::File& file)
{
    AudioFileContents contents;
    SF_INFO info {};
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName() << ": " << sf_strerror (nullptr);
        return contents;
    }

    contents.sampleRate = info.samplerate;
    switch (info.format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            contents.bitsPerSample = 8;
            break;
        case SF_FORMAT_PCM_16:
            contents.bitsPerSample = 16;
            break;
        case SF_FORMAT_PCM_24:
            contents.bitsPerSample = 24;
            break;
        case SF_FORMAT_PCM_32:
            contents.bitsPerSample = 32;
            break;
        case SF_FORMAT_FLOAT:
            contents.bitsPerSample = 32;
            contents.floatingPoint = true;
            break;
        case SF_FORMAT_DOUBLE:
            contents.bitsPerSample = 64;
            contents.floatingPoint = true;
            break;
        default:
            contents.bitsPerSample = 0;
            break;
    }

    std::vector<float> interleaved ((size_t) (info.frames * info.channels));
    const auto got = sf_readf_float (handle, interleaved.data(), info.frames);
    EXPECT_EQ (got, info.frames) << file.getFullPathName();
    sf_close (handle);

    contents.samples.setSize (info.channels, (int) info.frames);
    for (int ch = 0; ch < info.channels; ++ch)
        for (int i = 0; i < (int) info.frames; ++i)
            contents.samples.setSample (ch, i, interleaved[(size_t) (i * info.channels + ch)]);
    return contents;
}

inline AudioFileContents readAudioFile (const juce::File& file)
{
    if (! isJuceFormat (file))
        return readSoundFile (file);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    AudioFileContents contents;
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return contents;
    }

    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.floatingPoint = reader->usesFloatingPointData;
    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return contents;
}

struct ToolRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

inline ToolRun runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command { HALVEX_RENDER_BINARY };
    command.addArray (arguments);

    juce::ChildProcess child;
    ToolRun run;
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << HALVEX_RENDER_BINARY;
        return run;
    }

    run.output = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (60000))
        ADD_FAILURE() << "halvex-render did not finish";

    run.exitCode = (int) child.getExitCode();
    return run;
}

// What a host's offline bounce gives: the processor told it runs offline, prepared for the block
// size, set up before the first block, fed the stereo input from its first sample and then
// silence; the reported latency is taken off the start, so the result is the input's length
// plus the tail and lines up with the input.
inline juce::AudioBuffer<float> renderDirectly (const juce::AudioBuffer<float>& stereoInput,
                                                double sampleRate,
                                                int blockSize,
                                                const std::vector<PlainValue>& values)
{
    HalvexAudioProcessor processor;
    for (const auto& v : values)
        testing_helpers::setPlain (processor, v.id, v.value);

    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);
    const auto latency = processor.getLatencySamples();

    const auto inputLength = stereoInput.getNumSamples();
    const auto outputLength = inputLength + documentedTail (sampleRate);
    juce::AudioBuffer<float> played (2, outputLength + latency);
    played.clear();
    for (int ch = 0; ch < 2; ++ch)
        played.copyFrom (ch, 0, stereoInput, ch, 0, inputLength);

    juce::MidiBuffer midi;
    for (int start = 0; start < played.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, played.getNumSamples() - start);
        juce::AudioBuffer<float> block (played.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
    }

    juce::AudioBuffer<float> output (2, outputLength);
    for (int ch = 0; ch < 2; ++ch)
        output.copyFrom (ch, 0, played, ch, latency, outputLength);
    return output;
}

inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

// Signal-to-noise ratio of a against the reference b, in decibels, over both channels.
inline double signalToNoise (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& reference)
{
    double signal = 0.0, noise = 0.0;
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), reference.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), reference.getNumSamples()); ++i)
        {
            const double r = reference.getSample (ch, i);
            const double d = a.getSample (ch, i) - r;
            signal += r * r;
            noise += d * d;
        }
    return 10.0 * std::log10 (signal / juce::jmax (noise, 1.0e-30));
}

// A stereo copy of a mono or stereo buffer, as the renderer feeds a mono file to both sides.
inline juce::AudioBuffer<float> asStereo (const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> stereo (2, input.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), 0, input.getNumSamples());
    return stereo;
}
} // namespace render_testing
