#include "RenderLoop.h"

#include <cmath>

namespace halvex::render
{
juce::int64 tailLength (double sampleRate) { return static_cast<juce::int64> (std::ceil (tailSeconds * sampleRate)); }

namespace
{
    // The song as the render plays it: running from its start at the tempo, moved on by each
    // block, so the synced LFO's phase is the same in every render.
    class SongPosition : public juce::AudioPlayHead
    {
    public:
        SongPosition (double bpmToUse, double rate) : bpm (bpmToUse), sampleRate (rate) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            const auto seconds = (double) samples / sampleRate;
            info.setIsPlaying (true);
            info.setBpm (bpm);
            info.setTimeInSamples (samples);
            info.setTimeInSeconds (seconds);
            info.setPpqPosition (seconds * bpm / 60.0);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
            return info;
        }

        void advance (int numSamples) noexcept { samples += numSamples; }

    private:
        double bpm, sampleRate;
        juce::int64 samples = 0;
    };
} // namespace

juce::Result renderAudio (juce::AudioProcessor& processor,
                          const RenderSources& sources,
                          PendingOutput& output,
                          int blockSize,
                          const std::function<void (double)>& progress,
                          const std::atomic<bool>& stopRequested)
{
    auto& input = sources.input;
    const auto sampleRate = input.getSampleRate();
    const auto inputLength = input.getLength();
    const auto outputLength = inputLength + tailLength (sampleRate);

    // A host connects the sidechain bus only when something plays into it.
    if (auto* sidechainBus = processor.getBus (true, 1))
        sidechainBus->enable (sources.sidechain != nullptr);

    SongPosition song (sources.tempo, sampleRate);
    processor.setPlayHead (&song);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The oversampling filters delay the sound by the latency the processor reports (that of the
    // factor it renders at, as it now knows it runs offline). As a host's offline bounce does,
    // that many samples are dropped from the start and as many more processed at the end, so
    // output sample n lines up with input sample n and the tail keeps its length.
    const auto latency = static_cast<juce::int64> (juce::jmax (0, processor.getLatencySamples()));
    const auto totalLength = outputLength + latency;

    const auto sidechainLength = sources.sidechain != nullptr ? sources.sidechain->getLength() : 0;
    const auto channels = juce::jmax (2, processor.getTotalNumInputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize), sidechainBuffer (2, blockSize);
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

        buffer.setSize (channels, length, false, false, true);
        buffer.clear();

        if (fromInput > 0)
        {
            result = input.readNext (buffer, fromInput);
            if (result.failed())
                break;
        }

        // The sidechain's channels follow the main input's, as a host lays them out.
        const auto fromSidechain = static_cast<int> (
            juce::jlimit (static_cast<juce::int64> (0), static_cast<juce::int64> (length), sidechainLength - position));
        if (fromSidechain > 0 && channels >= 4)
        {
            result = sources.sidechain->readNext (sidechainBuffer, fromSidechain);
            if (result.failed())
                break;

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (2 + ch, 0, sidechainBuffer, ch, 0, fromSidechain);
        }

        midi.clear();
        processor.processBlock (buffer, midi);
        song.advance (length);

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
    processor.setPlayHead (nullptr);
    return result;
}
} // namespace halvex::render
