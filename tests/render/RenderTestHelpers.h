#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "TestHelpers.h"

#include <cmath>
#include <vector>

namespace render_testing
{
// The renderer's documented tail: 200 ms of silence processed after the input.
inline int documentedTail (double sampleRate)
{
    return static_cast<int> (std::ceil (0.2 * sampleRate));
}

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
    TempFolder()
        : folder (juce::File::createTempFile ("halvex-render-test")) { folder.createDirectory(); }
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

inline void writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    ASSERT_NE (format, nullptr);

    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

struct AudioFileContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

inline AudioFileContents readAudioFile (const juce::File& file)
{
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

// What a host plays: the processor prepared for the block size, set up before the first
// block, fed the stereo input from its first sample and then silence for the tail.
inline juce::AudioBuffer<float> renderDirectly (const juce::AudioBuffer<float>& stereoInput, double sampleRate, int blockSize, const std::vector<PlainValue>& values)
{
    HalvexAudioProcessor processor;
    for (const auto& v : values)
        testing_helpers::setPlain (processor, v.id, v.value);

    processor.prepareToPlay (sampleRate, blockSize);

    const auto inputLength = stereoInput.getNumSamples();
    juce::AudioBuffer<float> output (2, inputLength + documentedTail (sampleRate));
    output.clear();
    for (int ch = 0; ch < 2; ++ch)
        output.copyFrom (ch, 0, stereoInput, ch, 0, inputLength);

    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
    }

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
} // namespace render_testing
