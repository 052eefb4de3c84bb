/*
 * Splits the oversampled stereo input into Top and Bottom band buffers by one of three modes, and
 * later sums the processed bands back into a stereo mix. Band split runs the crossover filter.
 * Mid/Side writes mid to both channels of Bottom and side to both channels of Top. Left/Right puts
 * one input channel in each buffer. recombineBands must be given the splitMode splitBands used,
 * since each mode reads back the channel layout its split wrote.
 */
#include "BandSplitter.h"

#include "VectorMath.h"

namespace halvex
{
namespace
{
    void resizeInPlace (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        // Resizing with avoidReallocating set changes no memory while the capacity suffices. The
        // old samples are neither kept nor cleared.
        buffer.setSize (numChannels, numSamples, false, false, true);
    }
} // namespace

// Example: at 48000 Hz this gives 21600 Hz, kept below the 24000 Hz Nyquist.
float maximumCrossoverFrequency (double sampleRate) noexcept { return static_cast<float> (sampleRate * 0.45); }

void splitBands (const juce::dsp::AudioBlock<float>& input,
                 juce::AudioBuffer<float>& topBuffer,
                 juce::AudioBuffer<float>& bottomBuffer,
                 int splitMode,
                 float crossoverFrequency,
                 StereoCrossover& crossover) noexcept
{
    const auto numChannels = static_cast<int> (input.getNumChannels());
    const auto numSamples = static_cast<int> (input.getNumSamples());

    switch (splitMode)
    {
        case bandSplit:
        {
            // With fewer than two input channels the buffers keep their earlier size and samples.
            if (numChannels < 2)
                return;

            resizeInPlace (topBuffer, 2, numSamples);
            resizeInPlace (bottomBuffer, 2, numSamples);
            crossover.setCutoffFrequency (crossoverFrequency);
            // Only the first two input channels reach the crossover; any further channels are
            // ignored.
            crossover.process (input.getSubsetChannelBlock (0, 2), bottomBuffer, topBuffer);
            break;
        }

        case midSideSplit:
        {
            if (numChannels < 2)
                return;

            resizeInPlace (topBuffer, 2, numSamples);
            resizeInPlace (bottomBuffer, 2, numSamples);

            const auto* left = input.getChannelPointer (0);
            const auto* right = input.getChannelPointer (1);
            auto* mid0 = bottomBuffer.getWritePointer (0);
            auto* mid1 = bottomBuffer.getWritePointer (1);
            auto* side0 = topBuffer.getWritePointer (0);
            auto* side1 = topBuffer.getWritePointer (1);

            for (int i = 0; i < numSamples; ++i)
            {
                // Halving makes the recombine exact. For L=1, R=0: mid=0.5 and side=0.5, so
                // mid+side=1 and mid-side=0.
                const auto mid = (left[i] + right[i]) * 0.5f;
                const auto side = (left[i] - right[i]) * 0.5f;
                mid0[i] = mid;
                mid1[i] = mid;
                side0[i] = side;
                side1[i] = side;
            }
            break;
        }

        case leftRightSplit:
        {
            if (numChannels < 2)
                return;

            // Left/Right bands carry one channel each, so their chains run mono.
            resizeInPlace (topBuffer, 1, numSamples);
            resizeInPlace (bottomBuffer, 1, numSamples);
            bottomBuffer.copyFrom (0, 0, input.getChannelPointer (0), numSamples);
            topBuffer.copyFrom (0, 0, input.getChannelPointer (1), numSamples);
            break;
        }

        default:
            break;
    }
}

void recombineBands (const juce::AudioBuffer<float>& topBuffer,
                     const juce::AudioBuffer<float>& bottomBuffer,
                     juce::AudioBuffer<float>& mixBuffer,
                     int splitMode) noexcept
{
    const auto numSamples = mixBuffer.getNumSamples();

    switch (splitMode)
    {
        case bandSplit:
        {
            // Taking the smaller channel count keeps both reads inside their buffers.
            const auto bandChannels = juce::jmin (topBuffer.getNumChannels(), bottomBuffer.getNumChannels());

            for (int ch = 0; ch < 2; ++ch)
            {
                auto* out = mixBuffer.getWritePointer (ch);

                // A single band channel feeds both outputs rather than reading past the buffer.
                const auto source = juce::jmin (ch, bandChannels - 1);
                // source is negative only when a band buffer has no channels; the output is then
                // silenced.
                if (source < 0)
                {
                    juce::FloatVectorOperations::clear (out, numSamples);
                    continue;
                }

                const auto* top = topBuffer.getReadPointer (source);
                const auto* bottom = bottomBuffer.getReadPointer (source);

                for (int i = 0; i < numSamples; ++i)
                    out[i] = vmath::finiteOrZero (top[i] + bottom[i]);
            }
            break;
        }

        case midSideSplit:
        {
            // Only channel 0 is read, because the split wrote the same values to both channels.
            const auto* mid = bottomBuffer.getReadPointer (0);
            const auto* side = topBuffer.getReadPointer (0);
            auto* left = mixBuffer.getWritePointer (0);
            auto* right = mixBuffer.getWritePointer (1);

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = vmath::finiteOrZero (mid[i] + side[i]);
                right[i] = vmath::finiteOrZero (mid[i] - side[i]);
            }
            break;
        }

        case leftRightSplit:
            // Unlike the other modes, these copies pass samples through without the finite check.
            mixBuffer.copyFrom (0, 0, bottomBuffer, 0, 0, numSamples);
            mixBuffer.copyFrom (1, 0, topBuffer, 0, 0, numSamples);
            break;

        default:
            // An unknown mode yields silence rather than stale samples.
            mixBuffer.clear();
            break;
    }
}
} // namespace halvex
