#include "RenderLoop.h"

#include <cmath>

namespace halvex::render
{
juce::int64 tailLength (double sampleRate) { return static_cast<juce::int64> (std::ceil (tailSeconds * sampleRate)); }

juce::Result renderAudio (juce::AudioProcessor& processor,
                          InputFile& input,
                          PendingOutput& output,
                          int blockSize,
                          const std::function<void (double)>& progress,
                          const std::atomic<bool>& stopRequested)
{
    const auto sampleRate = input.getSampleRate();
    const auto inputLength = input.getLength();
    const auto outputLength = inputLength + tailLength (sampleRate);

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The oversampling filters delay the sound by the latency the processor reports (that of the
    // factor it renders at, as it now knows it runs offline). As a host's offline bounce does,
    // that many samples are dropped from the start and as many more processed at the end, so
    // output sample n lines up with input sample n and the tail keeps its length.
    const auto latency = static_cast<juce::int64> (juce::jmax (0, processor.getLatencySamples()));
    const auto totalLength = outputLength + latency;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto result = juce::Result::ok();

    for (juce::int64 position = 0; position < totalLength; position += blockSize)
    {
        if (stopRequested.load())
        {
            result = juce::Result::fail ("interrupted");
            break;
        }

        const auto length =
            static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), totalLength - position));
        const auto fromInput = static_cast<int> (
            juce::jlimit (static_cast<juce::int64> (0), static_cast<juce::int64> (length), inputLength - position));
        const auto delayed = static_cast<int> (
            juce::jlimit (static_cast<juce::int64> (0), static_cast<juce::int64> (length), latency - position));

        buffer.setSize (2, length, false, false, true);
        buffer.clear();

        if (fromInput > 0)
        {
            result = input.readNext (buffer, fromInput);
            if (result.failed())
                break;
        }

        midi.clear();
        processor.processBlock (buffer, midi);

        if (delayed < length)
        {
            const juce::AudioBuffer<float> aligned (buffer.getArrayOfWritePointers(), 2, delayed, length - delayed);
            result = output.write (aligned, length - delayed);
            if (result.failed())
                break;
        }

        if (progress != nullptr)
            progress (static_cast<double> (position + length) / static_cast<double> (totalLength));
    }

    processor.releaseResources();
    return result;
}
} // namespace halvex::render
