#pragma once

#include "BandChain.h"
#include "Engine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>

namespace halvex
{
// What a band's auto gain depends on: the band's chain as the sound uses it and what feeds it
// (split, crossover, factor, rate). Equal requests give equal gains, bit for bit.
struct AutoGainRequest
{
    BandSettings settings; // its Output Level is always 1: the level stays a trim after the match
    float warpAmount = 0.0f;
    int splitMode = 0;
    int band = 0; // 0 Top, 1 Bottom
    float crossoverFrequency = 0.0f; // in Band mode only; 0 otherwise
    int ratePath = Engine::defaultRatePath;
    double hostRate = 0.0;
    float inputGain = 1.0f; // the reference is a signal at -18 dBFS before the Input

    bool operator== (const AutoGainRequest& other) const noexcept
    {
        return settings == other.settings && warpAmount == other.warpAmount && splitMode == other.splitMode
               && band == other.band && crossoverFrequency == other.crossoverFrequency && ratePath == other.ratePath
               && hostRate == other.hostRate && inputGain == other.inputGain;
    }

    bool operator!= (const AutoGainRequest& other) const noexcept { return ! (*this == other); }

    // Near enough that the gain found for one serves the other: the same types, split, band,
    // factor and rate, amounts and Dry/Wet within half a percent, the crossover within 1 % and the
    // Input within 0.1 dB. An offline render whose automation sweeps a setting then analyses a few
    // hundred times across its range rather than at every block.
    bool isCloseTo (const AutoGainRequest& other) const noexcept;
};

// The request for a band (0 Top, 1 Bottom) of the sound these settings make at this host rate.
AutoGainRequest autoGainRequestFor (const EngineSettings&, int band, double hostRate) noexcept;

// Finds the gain that holds a band at the loudness it has with every stage off: a fixed reference
// (stereo pink noise at -18 dBFS RMS, the same every time) goes through the Input, the oversampling,
// the split and a private copy of the band's chain, and the gain is the RMS of the band's input over that of
// its output. It depends on the settings only, never on the running signal, so it cannot pump and
// renders stay the same from run to run.
class AutoGainAnalyser
{
public:
    static constexpr float referenceRms = 0.12589254f; // -18 dBFS
    static constexpr std::uint32_t referenceSeed = 0x48764721u;
    static constexpr double settleSeconds = 0.1; // before measuring: the DC blocker's start
    static constexpr double measureSeconds = 0.4;
    static constexpr float largestGain = 16.0f; // +-24 dB

    // Not on the audio thread: makes the reference and sizes everything for the host rate.
    void prepare (double hostRate);
    double getPreparedRate() const noexcept { return preparedRate; }

    // No allocation, no lock: safe on any one thread at a time once prepared for the request's
    // host rate (it returns 1 otherwise). Takes some milliseconds, more at higher factors.
    float gainFor (const AutoGainRequest&) noexcept;

private:
    static constexpr int pieceLength = 256;

    double preparedRate = 0.0;
    int settleSamples = 0;
    juce::AudioBuffer<float> reference;
    juce::AudioBuffer<float> driven; // a piece of the reference through the Input
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, Engine::numRatePaths> oversamplers;
    std::array<StereoCrossover, Engine::numRatePaths> crossovers;
    BandChain chain;
    juce::AudioBuffer<float> topBuffer, bottomBuffer;
};
} // namespace halvex
