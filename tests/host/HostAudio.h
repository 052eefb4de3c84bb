/*
 * Helpers that play a host's part: runBlocks feeds a processor a test signal in blocks of varying
 * size and folds every output block into a BlockCheck. Between blocks it calls a caller's hook
 * with the sample count so far. Each fifth block is silence, and phase carries across blocks so
 * the tone stays continuous.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cfloat>

// What a host checks on every block it gets back.
struct BlockCheck
{
    // Becomes false on the first NaN or infinity and stays false.
    bool finite = true;
    // Nonzero samples whose magnitude is below FLT_MIN, the smallest normal float.
    int denormals = 0;
    float peak = 0.0f;

    // Reads only the first numSamples of each channel, the part the processor was given.
    void add (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto v = buffer.getSample (ch, i);
                if (! std::isfinite (v))
                    finite = false;
                else if (v != 0.0f && std::abs (v) < FLT_MIN)
                    ++denormals;
                peak = juce::jmax (peak, std::abs (v));
            }
        }
    }
};

inline void fillTestSignal (juce::AudioBuffer<float>& buffer,
                            int numSamples,
                            juce::Random& random,
                            int64_t& phase,
                            double sampleRate)
{
    for (int i = 0; i < numSamples; ++i, ++phase)
    {
        // 0.6 sine at 220 Hz plus noise up to ±0.3 on channel 0 and up to ±0.15, inverted, on the
        // others, so channel 0 peaks at 0.9.
        const auto tone = 0.6 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) phase / sampleRate);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (
                ch, i, (float) tone + 0.3f * (2.0f * random.nextFloat() - 1.0f) * (ch == 0 ? 1.0f : -0.5f));
    }
}

// Processes numSamples of test signal in blocks of the given sizes (cycled), calling between()
// before every block; returns what the host saw.
template <typename Between>
BlockCheck runBlocks (juce::AudioProcessor& processor,
                      double sampleRate,
                      int maxBlock,
                      std::initializer_list<int> sizes,
                      int numSamples,
                      Between&& between,
                      int seed = 3)
{
    BlockCheck check;
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    int64_t phase = 0;
    int done = 0;
    size_t which = 0;
    const std::vector<int> blockSizes (sizes);

    while (done < numSamples)
    {
        // With sizes {64, 500}, maxBlock 512 and 1000 samples, the blocks are 64, 500, 64 and the
        // remaining 372.
        const auto length = juce::jmin (blockSizes[which++ % blockSizes.size()], maxBlock, numSamples - done);
        // Receives the sample count before this block, e.g. 0, 64, 564, 628 for the run above.
        between (done);

        // A view of length samples over the same channel memory, so the processor works in place
        // and the check reads its output.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, length);
        // which is already incremented, so blocks 5, 10, 15… are silent; they advance neither the
        // phase nor the noise.
        if ((which % 5) == 0)
            view.clear(); // silent blocks in between
        else
            fillTestSignal (view, length, random, phase, sampleRate);

        processor.processBlock (view, midi);
        check.add (view, length);
        done += length;
    }

    return check;
}
