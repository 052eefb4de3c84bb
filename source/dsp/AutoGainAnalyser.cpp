/*
 * Works out a band's auto gain offline, from its settings alone. autoGainRequestFor gathers what
 * the gain depends on, and isCloseTo decides when an earlier result can serve a new request. The
 * analyser runs a fixed pink-noise reference through the input gain, the request's oversampler,
 * the band split and a private BandChain, then compares the band's energy before and after the
 * chain. prepare must run first, off the audio thread, for the host rate. gainFor resets all
 * shared state on each call and returns 1 when prepared for another rate.
 */
#include "AutoGainAnalyser.h"

#include "BandSplitter.h"
#include "PinkNoise.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
namespace
{
    // Sums the energy of every channel and sample in double, so small terms survive a long stereo
    // measurement. Only the ratio of two such sums is used, so it needs no division by length.
    double sumOfSquares (const juce::AudioBuffer<float>& buffer) noexcept
    {
        double sum = 0.0;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* x = buffer.getReadPointer (ch);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                sum += static_cast<double> (x[i]) * x[i];
        }

        return sum;
    }
} // namespace

AutoGainRequest autoGainRequestFor (const EngineSettings& settings, int band, double hostRate) noexcept
{
    AutoGainRequest request;
    // Any band other than 0 maps to 1, so the request always names one of the two bands.
    request.band = band == 0 ? 0 : 1;
    request.settings = request.band == 0 ? settings.bands.top : settings.bands.bottom;
    // The level is forced to 1 so that the gain matches the stages alone, and requests that differ
    // only in Output Level compare equal.
    request.settings.outputLevel = 1.0f;
    request.warpAmount = request.band == 0 ? settings.bands.topWarp : settings.bands.bottomWarp;
    request.splitMode = settings.splitMode;
    // Clamped as gainFor clamps it, so an out-of-range path compares equal to the path that is
    // actually analysed.
    request.ratePath = juce::jlimit (0, Engine::numRatePaths - 1, settings.ratePath);
    request.hostRate = hostRate;
    request.inputGain = settings.inputGain;

    // As the engine limits it, below the oversampled Nyquist frequency.
    if (settings.splitMode == bandSplit)
        request.crossoverFrequency =
            juce::jmin (crossoverFrequencyFor (settings.polyControl),
                        maximumCrossoverFrequency (Engine::factorOf (request.ratePath) * hostRate));

    // Outside band mode crossoverFrequency keeps its default of 0, so requests never differ by a
    // leftover crossover.
    return request;
}

bool AutoGainRequest::isCloseTo (const AutoGainRequest& other) const noexcept
{
    // Amounts and Dry/Wet may differ by 0.005 absolute. The crossover may differ by 1% of the
    // other request's value (1000 Hz against 1008 passes, 1011 fails), and the input gain by 1.16%
    // of the other's, about 0.1 dB. Because both tolerances scale with other, the test is not
    // quite symmetric.
    constexpr float amountStep = 0.005f;
    const auto near = [] (float a, float b, float step) { return std::abs (a - b) <= step; };
    const auto& a = settings;
    const auto& b = other.settings;

    // Types, split, band, rate path and host rate must match exactly. Two crossovers of 0 pass,
    // since the tolerance is then 0 and 0 <= 0.
    return a.shapeType == b.shapeType && a.warpType == b.warpType && a.saturationType == b.saturationType
           && a.circuitryType == b.circuitryType && splitMode == other.splitMode && band == other.band
           && ratePath == other.ratePath && hostRate == other.hostRate
           && near (a.shapeAmount, b.shapeAmount, amountStep) && near (warpAmount, other.warpAmount, amountStep)
           && near (a.saturationAmount, b.saturationAmount, amountStep) && near (a.dryWet, b.dryWet, amountStep)
           && near (crossoverFrequency, other.crossoverFrequency, 0.01f * other.crossoverFrequency)
           && near (inputGain, other.inputGain, 0.0116f * other.inputGain);
}

void AutoGainAnalyser::prepare (double hostRate)
{
    preparedRate = hostRate;
    // At 48 kHz this gives 4800 settle samples plus 19200 measured ones, a 24000-sample reference.
    settleSamples = juce::roundToInt (hostRate * settleSeconds);
    reference.setSize (Engine::numChannels, settleSamples + juce::roundToInt (hostRate * measureSeconds));
    // The reference is filled once here, from the fixed seed and RMS, and every later analysis
    // reads the same samples.
    fillPinkNoise (reference, referenceRms, referenceSeed);

    // The chain and band buffers must hold one piece after upsampling at the last rate path's
    // factor.
    const auto largestPiece = Engine::factorOf (Engine::numRatePaths - 1) * pieceLength;

    for (int path = 0; path < Engine::numRatePaths; ++path)
    {
        auto& oversampler = oversamplers[(size_t) path];
        // Each path gets its own oversampler and crossover, prepared at that path's oversampled
        // rate, so gainFor only picks and resets them.
        oversampler = Engine::makeOversampler (path);
        oversampler->initProcessing (pieceLength);
        crossovers[(size_t) path].prepare (Engine::factorOf (path) * hostRate);
    }

    chain.prepare (Engine::numChannels, largestPiece, 2.0 * hostRate);
    driven.setSize (Engine::numChannels, pieceLength);
    topBuffer.setSize (Engine::numChannels, largestPiece);
    bottomBuffer.setSize (Engine::numChannels, largestPiece);
}

float AutoGainAnalyser::gainFor (const AutoGainRequest& request) noexcept
{
    // Unprepared, or prepared for another host rate: no analysis is run, and the gain is unity.
    if (preparedRate <= 0.0 || request.hostRate != preparedRate)
        return 1.0f;

    const auto path = juce::jlimit (0, Engine::numRatePaths - 1, request.ratePath);
    auto& oversampler = *oversamplers[(size_t) path];
    auto& crossover = crossovers[(size_t) path];
    oversampler.reset();
    crossover.reset();

    // Every analysis starts the chain from silence, so it depends on the request alone.
    chain.setSampleRate (Engine::factorOf (path) * preparedRate);
    std::fill (chain.circuitry.memory.begin(), chain.circuitry.memory.end(), 0.0f);
    std::fill (chain.shredHolds.begin(), chain.shredHolds.end(), ShredState {});
    chain.settings = request.settings;
    chain.settings.outputLevel = 1.0f;
    chain.warpAmount = request.warpAmount;
    // Auto gain is 1 so that the measured output excludes any earlier match.
    chain.autoGain = 1.0f;
    // settleMix makes the first piece mix flat, not ramped from the previous request's Dry/Wet and
    // gain.
    chain.settleMix();

    // splitBands fills both buffers, but only the requested band is run and measured.
    auto& band = request.band == 0 ? topBuffer : bottomBuffer;
    const juce::dsp::AudioBlock<float> input (reference);
    double inputSum = 0.0, outputSum = 0.0;

    // The pieces match the length the oversamplers were prepared for. 24000 samples make 93 full
    // pieces and a last one of 192.
    for (int start = 0; start < reference.getNumSamples(); start += pieceLength)
    {
        const auto length = juce::jmin (pieceLength, reference.getNumSamples() - start);
        auto piece = input.getSubBlock ((size_t) start, (size_t) length);

        // At unity input the reference is read directly. Otherwise the piece is scaled into
        // driven, so the reference itself never changes.
        if (request.inputGain != 1.0f)
        {
            piece = juce::dsp::AudioBlock<float> (driven).getSubBlock (0, (size_t) length);
            piece.replaceWithProductOf (input.getSubBlock ((size_t) start, (size_t) length), request.inputGain);
        }

        const auto upsampled = oversampler.processSamplesUp (piece);

        splitBands (upsampled, topBuffer, bottomBuffer, request.splitMode, request.crossoverFrequency, crossover);
        // The dry copy is the band before the chain, so the mix blends against the same signal
        // that is measured as input.
        chain.dryBuffer.makeCopyOf (band, true);

        // Only pieces that start at or after settleSamples are counted. At 48 kHz, 4800 / 256 is
        // 18.75, so the first counted piece starts at 4864.
        const auto measuring = start >= settleSamples;
        if (measuring)
            inputSum += sumOfSquares (band);

        chain.process (band);

        if (measuring)
            outputSum += sumOfSquares (band);
    }

    // A band that carries nothing (Side of a mono input) or that the chain silences keeps its
    // level or takes the largest gain rather than dividing by zero.
    constexpr double silence = 1.0e-20;
    if (inputSum < silence)
        return 1.0f;

    if (outputSum < silence)
        return largestGain;

    // Both sums cover the same oversampled samples, so their lengths cancel. Output energy four
    // times the input's gives 0.5, which is then held to 1/16..16.
    const auto gain = static_cast<float> (std::sqrt (inputSum / outputSum));
    return juce::jlimit (1.0f / largestGain, largestGain, gain);
}
} // namespace halvex
