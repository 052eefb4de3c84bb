#pragma once

#include "BandChain.h"
#include "BypassCrossfade.h"
#include "Exciter.h"
#include "TransferSnapshot.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace halvex
{
// Everything a block of sound runs with, taken from the parameters once per block.
struct EngineSettings
{
    TransferSnapshot bands; // both chains as the sound uses them (linked or not)
    int splitMode = 0;
    float polyControl = 0.5f; // the crossover in Band mode, the exciter amount otherwise
    int exciterType = 1;
    bool bypassed = false;
    int ratePath = 0; // 2x, 4x, 8x, 16x
};

// The whole signal graph: for every oversampling factor a rate path (oversampler and crossover
// filters), input cleaning, the band split, both band chains, recombination, the exciter, the
// bypass fade and the dip that covers a change of factor. Plain buffers in and out, no
// parameters and no host: the processor, the renderer, the tools and the tests drive it alike.
class Engine
{
public:
    static constexpr int numRatePaths = 4;
    static constexpr int numChannels = 2;

    Engine();

    static constexpr int factorOf (int ratePath) noexcept { return 2 << ratePath; }

    // The delay a factor's oversampling filters add, in host samples, the same at every rate.
    // Each factor's filters are designed once per process.
    static int latencyOf (int ratePath);

    // Not while process runs: sizes everything for every factor, so that a later change of
    // factor never allocates, and starts from silence with these settings.
    void prepare (double sampleRate, int maximumBlockSize, const EngineSettings& initial);
    bool isPrepared() const noexcept { return stereoScratch.getNumSamples() > 0; }

    // Once per block, before process. A new factor waits for the output to dip to silence.
    void setSettings (const EngineSettings&) noexcept;

    // Moves to the settings' factor at once, from silence, without the dip: for the start of
    // an offline render that did not prepare again.
    void jumpToSettingsFactor() noexcept;

    // Processes the block in place: two channels as stereo, one as dual mono (its left output
    // comes back), more than two leave the others untouched. Blocks longer than prepared are
    // worked through in pieces. Does nothing before prepare.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    int getActiveRatePath() const noexcept { return activeRatePath; }

    // Any thread: the circuitry memory a band's chain last published, for the transfer display.
    float getPublishedCircuitryMemory (int band) const noexcept;

private:
    struct RatePath
    {
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
        juce::dsp::LinkwitzRileyFilter<float> lowBandFilter, highBandFilter;
        int factor = 2;
        int latency = 0;
        // The longest piece of host samples the path takes at once: its oversampled piece never
        // exceeds what 2x takes of a whole block, so memory does not grow with the factor.
        int longestPiece = 1;
    };

    // The factor switch's dip, which says how far it still has to go to reach silence.
    struct SwitchDip : juce::LinearSmoothedValue<float>
    {
        int samplesToSilence() const noexcept { return getTargetValue() == 0.0f ? countdown : 0; }
    };

    static std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int ratePath);
    void switchToRatePath (int ratePath) noexcept;
    void applySwitchFade (juce::dsp::AudioBlock<float>& piece) noexcept;
    int nextPieceLength (int samplesLeft) const noexcept;
    void processPiece (juce::dsp::AudioBlock<float> piece) noexcept;
    void processStereoBlock (juce::dsp::AudioBlock<float> hostBlock) noexcept;
    float bandSplitCutoff (float polyControl) const noexcept;

    EngineSettings settings;
    std::array<BandChain, 2> bands;
    ShredState shredHold; // shared by both bands and all channels, kept across preparations
    float crossoverFrequency = 1000.0f;
    float exciterAmount = 0.0f;
    float sampleRate = 44100.0f;
    int blockSize = 512;
    std::array<RatePath, numRatePaths> ratePaths;
    int activeRatePath = 0;
    SwitchDip switchGain; // dips to silence while the factor changes
    ExciterPhase exciterPhase;
    BypassCrossfade bypass;

    // Scratch for one oversampled piece, sized in prepare; nothing carries over.
    juce::AudioBuffer<float> topBuffer, bottomBuffer, mixBuffer;
    // Room for a host that hands over a single channel despite the stereo-only layout.
    juce::AudioBuffer<float> stereoScratch;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};
} // namespace halvex
