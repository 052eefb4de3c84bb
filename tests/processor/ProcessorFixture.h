#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "TestHelpers.h"

using namespace halvex;

// Drives a real processor block by block, as a host would.
struct ProcessorRig
{
    explicit ProcessorRig (double rate = 48000.0, int maxBlock = 512) : sampleRate (rate), blockSize (maxBlock)
    {
        processor.prepareToPlay (rate, maxBlock);
    }

    // Before the first render, settings are where the sound starts, as in a project just loaded
    // (the processor is prepared again before playing); later they change during playback and
    // glide or crossfade there.
    void set (const juce::String& id, float plainValue)
    {
        testing_helpers::setPlain (processor, id, plainValue);
        if (! playing.load())
            settingsBeforePlaying = true;
    }
    float get (const juce::String& id) { return testing_helpers::getPlain (processor, id); }

    // For a test that calls processBlock itself: what render does before its first block.
    void startPlaying()
    {
        if (settingsBeforePlaying.exchange (false))
        {
            processor.flushPendingReset();
            processor.prepareToPlay (sampleRate, blockSize);
        }

        playing = true;
    }

    // Processes a copy of the input in blocks of the given size and returns the output.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int block = 0)
    {
        if (block <= 0)
            block = blockSize;

        startPlaying();
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, output.getNumSamples() - start);
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            processor.processBlock (view, midi);
        }

        return output;
    }

    void processSilence (int samples = 64)
    {
        juce::AudioBuffer<float> silence (2, samples);
        silence.clear();
        render (silence);
    }

    HalvexAudioProcessor processor;
    double sampleRate;
    int blockSize;
    // Atomic: some tests change settings from another thread while this one renders.
    std::atomic<bool> playing { false }, settingsBeforePlaying { false };
};

// Renders the input segment by segment in blocks of the given size, with beforeSegment (s)
// called before segment s: where a test makes its changes, always between blocks.
inline juce::AudioBuffer<float> renderInSegments (ProcessorRig& rig,
                                                  const juce::AudioBuffer<float>& input,
                                                  int segment,
                                                  int block,
                                                  const std::function<void (int)>& beforeSegment)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());

    for (int s = 0; s < input.getNumSamples() / segment; ++s)
    {
        beforeSegment (s);

        juce::AudioBuffer<float> piece (input.getNumChannels(), segment);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            piece.copyFrom (ch, 0, input, ch, s * segment, segment);
        const auto out = rig.render (piece, block);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            output.copyFrom (ch, s * segment, out, ch, 0, segment);
    }

    return output;
}

inline juce::AudioBuffer<float>
    sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return buffer;
}

inline juce::AudioBuffer<float> noise (int numSamples, float amplitude = 0.5f, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / length);
}

inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

// Where the left channel is loudest: an impulse's arrival.
inline int peakIndex (const juce::AudioBuffer<float>& buffer)
{
    int peak = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, peak)))
            peak = i;
    return peak;
}

// The largest jump from one sample to the next on any channel between start and end: a click's mark.
inline float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    float largest = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = juce::jmax (1, start); i < juce::jmin (end, buffer.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return largest;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
