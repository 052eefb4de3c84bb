#include "Engine.h"

#include "BandSplitter.h"

namespace halvex
{
Engine::Engine()
{
    for (int path = 0; path < numRatePaths; ++path)
    {
        ratePaths[(size_t) path].factor = factorOf (path);
        ratePaths[(size_t) path].latency = latencyOf (path);
    }
}

std::unique_ptr<juce::dsp::Oversampling<float>> Engine::makeOversampler (int ratePath)
{
    return std::make_unique<juce::dsp::Oversampling<float>> (
        numChannels, (size_t) ratePath + 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
}

int Engine::latencyOf (int ratePath)
{
    static const auto latencies = []
    {
        std::array<int, numRatePaths> result {};
        for (int path = 0; path < numRatePaths; ++path)
            result[(size_t) path] = juce::roundToInt (makeOversampler (path)->getLatencyInSamples());
        return result;
    }();

    return latencies[(size_t) juce::jlimit (0, numRatePaths - 1, ratePath)];
}

float Engine::getPublishedCircuitryMemory (int band) const noexcept
{
    return bands[band == 0 ? 0 : 1].circuitry.getPublishedMemory();
}

void Engine::prepare (double newSampleRate, int maximumBlockSize, const EngineSettings& initial)
{
    sampleRate = static_cast<float> (newSampleRate);
    blockSize = juce::jmax (1, maximumBlockSize);

    // Higher factors take the host's block in shorter pieces, so every path's oversampled
    // piece fits the same buffers.
    int largestBlock = 0;
    int longestLatency = 0;

    for (auto& path : ratePaths)
    {
        path.longestPiece = juce::jmax (1, 2 * blockSize / path.factor);
        largestBlock = juce::jmax (largestBlock, path.factor * path.longestPiece);

        path.oversampler = makeOversampler ((int) (&path - ratePaths.data()));
        path.oversampler->reset();
        path.oversampler->initProcessing (static_cast<size_t> (path.longestPiece));

        const juce::dsp::ProcessSpec spec { path.factor * newSampleRate,
                                            static_cast<juce::uint32> (path.factor * path.longestPiece),
                                            static_cast<juce::uint32> (numChannels) };
        for (auto* filter : { &path.lowBandFilter, &path.highBandFilter })
        {
            filter->reset();
            filter->prepare (spec);
        }

        path.lowBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        path.highBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        longestLatency = juce::jmax (longestLatency, path.latency);
    }

    // Sized for the largest oversampled piece, so that taking the dry copy never reallocates.
    for (auto& band : bands)
    {
        band.prepare (numChannels, largestBlock);
        band.shred = &shredHold;
    }

    for (auto* buffer : { &topBuffer, &bottomBuffer, &mixBuffer })
        buffer->setSize (numChannels, largestBlock);

    bypass.prepare (newSampleRate, numChannels, blockSize, longestLatency);
    switchGain.reset (newSampleRate, 0.005);
    switchGain.setCurrentAndTargetValue (1.0f);

    settings = initial;
    switchToRatePath (settings.ratePath);
    setSettings (settings);

    auto& path = ratePaths[(size_t) activeRatePath];
    path.lowBandFilter.setCutoffFrequency (crossoverFrequency);
    path.highBandFilter.setCutoffFrequency (crossoverFrequency);

    stereoScratch.setSize (numChannels, blockSize);
}

float Engine::bandSplitCutoff (float polyControl) const noexcept
{
    // Kept below the oversampled Nyquist frequency, where the filters would turn unstable.
    const auto rate = ratePaths[(size_t) activeRatePath].factor * static_cast<double> (sampleRate);
    return juce::jmin (crossoverFrequencyFor (polyControl), maximumCrossoverFrequency (rate));
}

void Engine::setSettings (const EngineSettings& newSettings) noexcept
{
    settings = newSettings;
    settings.ratePath = juce::jlimit (0, numRatePaths - 1, settings.ratePath);

    bands[0].settings = settings.bands.top;
    bands[0].warpAmount = settings.bands.topWarp;
    bands[1].settings = settings.bands.bottom;
    bands[1].warpAmount = settings.bands.bottomWarp;

    if (settings.splitMode == bandSplit)
    {
        crossoverFrequency = bandSplitCutoff (settings.polyControl);
        exciterAmount = 0.0f;
    }
    else
    {
        exciterAmount = settings.polyControl;
    }

    bypass.setBypassed (settings.bypassed);

    // A new factor waits for the output to dip to silence; going back before it did cancels it.
    const auto switchPending = settings.ratePath != activeRatePath;
    switchGain.setTargetValue (switchPending ? 0.0f : 1.0f);
}

void Engine::jumpToSettingsFactor() noexcept
{
    if (settings.ratePath == activeRatePath)
        return;

    switchToRatePath (settings.ratePath);
    switchGain.setCurrentAndTargetValue (1.0f);
}

void Engine::switchToRatePath (int ratePath) noexcept
{
    activeRatePath = juce::jlimit (0, numRatePaths - 1, ratePath);
    auto& path = ratePaths[(size_t) activeRatePath];

    // The new path starts from silence, as the output does at this moment.
    if (path.oversampler != nullptr)
        path.oversampler->reset();
    path.lowBandFilter.reset();
    path.highBandFilter.reset();

    for (auto& band : bands)
        band.rateMultiple = path.factor / 2;

    exciterPhase.rateMultiple = path.factor / 2;
    bypass.setLatency (path.latency);

    if (settings.splitMode == bandSplit)
        crossoverFrequency = bandSplitCutoff (settings.polyControl);
}

void Engine::applySwitchFade (juce::dsp::AudioBlock<float>& piece) noexcept
{
    if (! switchGain.isSmoothing() && switchGain.getTargetValue() == 1.0f)
        return;

    for (size_t i = 0; i < piece.getNumSamples(); ++i)
    {
        const auto gain = switchGain.getNextValue();
        for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
            piece.getChannelPointer (ch)[i] *= gain;
    }

    if (! switchGain.isSmoothing() && switchGain.getTargetValue() == 0.0f)
    {
        switchToRatePath (settings.ratePath);
        switchGain.setTargetValue (1.0f);
    }
}

void Engine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numBufferChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (! isPrepared() || numBufferChannels == 0 || numSamples == 0)
        return;

    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = nextPieceLength (numSamples - start);

        if (numBufferChannels >= numChannels)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            processPiece (block.getSubsetChannelBlock (0, numChannels).getSubBlock ((size_t) start, (size_t) length));
        }
        else
        {
            // A lone channel runs as dual mono and gets the left output back.
            for (int ch = 0; ch < numChannels; ++ch)
                stereoScratch.copyFrom (ch, 0, buffer, 0, start, length);

            processPiece (juce::dsp::AudioBlock<float> (stereoScratch).getSubBlock (0, (size_t) length));
            buffer.copyFrom (0, start, stereoScratch, 0, 0, length);
        }
    }
}

// A piece ends where a factor switch's dip reaches silence, so the new factor takes over
// there rather than after the rest of the piece has been silenced.
int Engine::nextPieceLength (int samplesLeft) const noexcept
{
    auto length = juce::jmin (samplesLeft, ratePaths[(size_t) activeRatePath].longestPiece);

    if (const auto toSilence = switchGain.samplesToSilence(); toSilence > 0)
        length = juce::jmin (length, toSilence);

    return length;
}

void Engine::processPiece (juce::dsp::AudioBlock<float> piece) noexcept
{
    bypass.takeDry (piece);

    // Fully bypassed, the processing rests; the fade back in covers its first samples.
    if (! bypass.isFullyBypassed())
        processStereoBlock (piece);

    bypass.mixDry (piece);
    applySwitchFade (piece);
}

void Engine::processStereoBlock (juce::dsp::AudioBlock<float> hostBlock) noexcept
{
    // One NaN or infinity reaching the oversampling and crossover filters would poison their
    // state and silence every block after it.
    for (size_t ch = 0; ch < hostBlock.getNumChannels(); ++ch)
    {
        auto* samples = hostBlock.getChannelPointer (ch);
        for (size_t i = 0; i < hostBlock.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    auto& path = ratePaths[(size_t) activeRatePath];
    auto upsampled = path.oversampler->processSamplesUp (hostBlock);
    const auto length = static_cast<int> (upsampled.getNumSamples());
    const auto splitMode = settings.splitMode;

    splitBands (
        upsampled, topBuffer, bottomBuffer, splitMode, crossoverFrequency, path.lowBandFilter, path.highBandFilter);

    bands[0].dryBuffer.makeCopyOf (topBuffer, true);
    bands[1].dryBuffer.makeCopyOf (bottomBuffer, true);

    bands[0].process (topBuffer);
    bands[1].process (bottomBuffer);

    mixBuffer.setSize (numChannels, length, false, false, true);
    recombineBands (topBuffer, bottomBuffer, mixBuffer, splitMode);

    const auto amount = exciterAmount;
    if (amount > 0.001f)
    {
        if (splitMode == leftRightSplit)
            applyLeftRightExciter (mixBuffer, settings.exciterType, amount, exciterPhase);
        else if (splitMode == midSideSplit)
            applyMidSideExciter (mixBuffer, settings.exciterType, amount, amount * 1.25f, exciterPhase);
    }

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (
            upsampled.getChannelPointer ((size_t) ch), mixBuffer.getReadPointer (ch), length);

    path.oversampler->processSamplesDown (hostBlock);
}
} // namespace halvex
