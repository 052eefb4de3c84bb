#pragma once

#include "BandChain.h"
#include "BypassCrossfade.h"
#include "CountedRamp.h"
#include "Exciter.h"
#include "HalfBandOversampler.h"
#include "Modulation.h"
#include "StereoCrossover.h"
#include "TransferSnapshot.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace halvex
{
// A band's listening switches, as a mixer's: soloing both bands plays both, a muted band is
// silent, a bypassed band passes its part of the split on unprocessed.
struct BandListen
{
    bool solo = false, mute = false, bypass = false;
};

// Everything a block of sound runs with, taken from the parameters once per block.
struct EngineSettings
{
    TransferSnapshot bands; // both chains as the sound uses them (linked or not)
    int splitMode = 0;
    bool bandsLinked = false;
    float polyControl = 0.5f; // the crossover in Band mode, the exciter amount otherwise
    int exciterType = 1;
    bool bypassed = false;
    int ratePath = 1; // Engine::ratePathOf (stages, filter): 2x with minimum-phase filters
    bool antiAliasing = false; // the memoryless stages in antiderivative form; switches as the factor does
    float inputGain = 1.0f; // in front of both bands, as a factor
    float outputGain = 1.0f; // after everything, as a factor
    std::array<float, 2> autoGain { 1.0f, 1.0f }; // Top, Bottom: each band's loudness match, 1 while off
    std::array<BandListen, 2> listen {}; // Top, Bottom
    bool delta = false; // plays only what the processing adds to the bands it plays
    ModulationSettings modulation;
    Transport transport;
    float inputDecibels = 0.0f; // the Input setting that modulation of the Input moves from
    bool gainLinked = false; // the Output moves against a modulated Input too
};

// The whole signal graph: for every oversampling factor a rate path (oversampler and crossover
// filters), input cleaning, the band split, both band chains, recombination, the exciter, the
// bypass fade and the dip that covers a change of factor. Plain buffers in and out, no
// parameters and no host: the processor, the renderer, the tools and the tests drive it alike.
//
// Nothing jumps: stage amounts, Dry/Wet, Output Level, auto gain, Input, Output, the exciter
// amount and the listening switches glide to a new setting in a straight line, the crossover in
// log frequency; a new split mode, link or stage type crossfades from the old processing to the new.
class Engine
{
public:
    // A rate path is a factor (1x, 2x, 4x, 8x, 16x: 0 to 4 halving stages) and a kind of
    // oversampling filter (minimum or linear phase).
    static constexpr int numFactors = 5;
    static constexpr int numFilters = 2;
    static constexpr int numRatePaths = numFactors * numFilters;
    static constexpr int minimumPhase = 0, linearPhase = 1;
    // The linear-phase path's first stage: its transition band, as a share of the oversampled rate.
    static constexpr float linearPhaseFirstTransition = 0.05f;
    static constexpr int numChannels = 2;
    static constexpr double glideSeconds = 0.02;
    static constexpr double crossfadeSeconds = 0.01;
    // While gliding, the settings move on at least this often (every millisecond, twenty steps
    // over a glide; the mix ramps sample by sample in between). Each step cuts the block, and
    // every cut costs the whole signal path's bookkeeping once more.
    static constexpr double glideStepSeconds = 0.001;

    Engine();

    static constexpr int ratePathOf (int stages, int filter) noexcept
    {
        return (filter == linearPhase ? numFactors : 0)
               + (stages < 0            ? 0
                  : stages < numFactors ? stages
                                        : numFactors - 1);
    }
    static constexpr int stagesOf (int ratePath) noexcept { return ratePath % numFactors; }
    static constexpr int filterOf (int ratePath) noexcept { return ratePath / numFactors; }
    static constexpr int factorOf (int ratePath) noexcept { return 1 << stagesOf (ratePath); }
    static constexpr int defaultRatePath = 1; // 2x, minimum phase

    // The delay a rate path's oversampling filters add, in host samples, the same at every rate,
    // and with anti-aliasing on, the band chains' delay on top. Each path's filters are designed
    // once per process.
    static int latencyOf (int ratePath, bool antiAliasing = false);

    // With anti-aliasing on, the band chains' whole delay in oversampled samples: the
    // anti-aliased stages' half samples rounded up to two, or to one host sample where two
    // oversampled ones are less.
    static constexpr int antiAliasingDelayOf (int ratePath) noexcept
    {
        return factorOf (ratePath) > 2 ? factorOf (ratePath) : 2;
    }

    struct PathDelay
    {
        int latency = 0; // host samples
        int padding = 0; // oversampled samples of plain delay after the upsampling
    };
    static const PathDelay& delayOf (int ratePath);

    // A rate path's up- and downsampling filters as the framework builds them, not yet prepared:
    // the linear-phase paths run them, and every path's latency is read from them (the
    // minimum-phase paths run the same filters through HalfBandOversampler).
    static std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int ratePath);

    // Not while process runs: sizes everything for every factor, so that a later change of
    // factor never allocates, and starts from silence with these settings.
    void prepare (double sampleRate, int maximumBlockSize, const EngineSettings& initial);
    bool isPrepared() const noexcept { return stereoScratch.getNumSamples() > 0; }

    // Once per block, before process. A new factor waits for the output to dip to silence;
    // continuous settings glide there, a new split mode, link or stage type crossfades.
    void setSettings (const EngineSettings&) noexcept;

    // Moves to the settings at once, factor and all, from silence, without dip, glide or
    // crossfade: for the start of an offline render that did not prepare again.
    void jumpToSettingsFactor() noexcept;

    // Processes the block in place: two channels as stereo, one as dual mono (its left output
    // comes back), more than two leave the others untouched. Blocks longer than prepared are
    // worked through in pieces. Does nothing before prepare.
    // A sidechain, when connected, is a block as long as the buffer (its first two channels
    // count); null means nothing is connected.
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* sidechain = nullptr) noexcept;

    int getActiveRatePath() const noexcept { return activeRatePath; }
    bool isAntiAliasing() const noexcept { return activeAntiAliasing; }

    // Any thread: the circuitry memory a band's chain last published, for the transfer display.
    float getPublishedCircuitryMemory (int band) const noexcept;

    // Any thread: how far the modulation moved a target at the end of the last block, as a share
    // of the target's range.
    float getPublishedModulation (ModTarget target) const noexcept
    {
        return modulator.getPublishedOffset ((int) target);
    }

private:
    using Crossover = StereoCrossover;

    struct RatePath
    {
        // At most one of the two, none at 1x: the minimum-phase stages run both channels in one
        // pass, the linear-phase ones are the framework's.
        std::unique_ptr<HalfBandOversampler> halfBand;
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
        Crossover live, fading; // the second one for the processing a crossfade leaves
        int factor = 1;
        int latency = 0;
        int padding = 0; // oversampled samples of delay that make the latency whole
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> paddingDelay { 64 };
        // The longest piece of host samples the path takes at once: its oversampled piece never
        // exceeds what 2x takes of a whole block, so memory does not grow with the factor.
        int longestPiece = 1;

        juce::dsp::AudioBlock<float> upsample (juce::dsp::AudioBlock<float> hostBlock) noexcept;
        void downsample (juce::dsp::AudioBlock<float> hostBlock) noexcept;
        void resetOversampler() noexcept;
    };

    // One way of turning the oversampled signal into the processed mix.
    struct Processing
    {
        std::array<BandChain, 2> bands;
        int splitMode = bandSplit;
        int exciterType = 1;
        float exciterAmount = 0.0f;
        float crossoverFrequency = 1000.0f;
        ExciterPhase exciterPhase;
    };

    // What changes the processing's structure rather than a value: changing it crossfades.
    struct Layout
    {
        int splitMode = bandSplit;
        bool bandsLinked = false;
        int exciterType = 1;
        std::array<int, 8> stageTypes {};

        bool operator== (const Layout& other) const noexcept
        {
            return splitMode == other.splitMode && bandsLinked == other.bandsLinked && exciterType == other.exciterType
                   && stageTypes == other.stageTypes;
        }
        bool operator!= (const Layout& other) const noexcept { return ! (*this == other); }
    };

    struct BandGlides
    {
        juce::LinearSmoothedValue<float> shape, warp, saturation, dryWet, outputLevel, autoGain;
        juce::LinearSmoothedValue<float> audible, bypassed; // 1 heard (solo, mute), 1 bypassed

    private:
        template <typename Glides>
        static auto allOf (Glides& g) noexcept
        {
            return std::array { &g.shape,       &g.warp,     &g.saturation, &g.dryWet,
                                &g.outputLevel, &g.autoGain, &g.audible,    &g.bypassed };
        }

    public:
        auto all() noexcept { return allOf (*this); }
        auto all() const noexcept { return allOf (*this); }
    };

    // A weight across the span of samples being played: from its value before the span's first
    // sample to its value at the last, in even steps; a piece finds its samples by its place.
    struct Ramp
    {
        float from = 0.0f, to = 0.0f;
        bool isSteadyAt (float value) const noexcept { return from == value && to == value; }
        float at (int sample, int pieceLength, RampPlace place) const noexcept
        {
            const auto length = place.length > 0 ? place.length : pieceLength;
            return from + (to - from) * static_cast<float> (place.before + sample + 1) / static_cast<float> (length);
        }
    };

    struct PieceListening
    {
        std::array<Ramp, 2> audible, bypassed;
        Ramp delta;
    };

    static Layout layoutOf (const EngineSettings&) noexcept;
    bool layoutChanged() const noexcept;
    void switchToRatePath (int ratePath) noexcept;
    bool switchPending() const noexcept;
    void applySwitchFade (juce::dsp::AudioBlock<float>& piece) noexcept;
    int nextPieceLength (int samplesLeft) const noexcept;
    bool isGliding() const noexcept;
    bool stepsOnGrid() const noexcept;
    void startSpan (int pieceLength) noexcept;
    void setGlideTargets() noexcept;
    void settleGlides() noexcept;
    void glideBy (int numSamples) noexcept;
    void startCrossfade() noexcept;
    void takeLayout() noexcept;
    void processPiece (juce::dsp::AudioBlock<float> piece,
                       const juce::AudioBuffer<float>* sidechain,
                       int start) noexcept;
    void applyModulation() noexcept;
    static void applyRamp (juce::dsp::AudioBlock<float>&, const Ramp&, RampPlace, bool inverse) noexcept;
    void processStereoBlock (juce::dsp::AudioBlock<float> hostBlock) noexcept;
    void render (Processing&,
                 Crossover&,
                 const juce::dsp::AudioBlock<float>& upsampled,
                 juce::AudioBuffer<float>& out,
                 RampPlace) noexcept;
    float bandSplitCutoff (float polyControl) const noexcept;
    void applyListening (Processing&, RampPlace) noexcept;
    void subtractDry (Processing&, juce::AudioBuffer<float>& out, RampPlace) noexcept;
    static void applyGain (juce::dsp::AudioBlock<float>&, juce::LinearSmoothedValue<float>&) noexcept;

    EngineSettings settings;
    Processing live, fading;
    Layout liveLayout;
    std::array<BandGlides, 2> bandGlides;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> crossoverGlide;
    juce::LinearSmoothedValue<float> exciterGlide;
    CountedRamp fadingShare; // the old processing's share of a crossfade, in oversampled samples
    juce::LinearSmoothedValue<float> inputGlide, outputGlide, deltaGlide;
    PieceListening pieceListening;
    Modulator modulator;
    Ramp inputModulation { 1.0f, 1.0f }; // the modulated Input's factor across the piece
    // While anything glides or modulation runs, the settings move in steps of glideStep host
    // samples laid on the stream from prepare on, wherever the host's blocks begin and end:
    // gridPosition counts the samples played of the current step. A piece plays its place in
    // the span of samples the settings it holds ramp over (host samples).
    int gridPosition = 0;
    bool onGrid = false;
    RampPlace piecePlace;
    float sampleRate = 44100.0f;
    int blockSize = 512;
    int glideStep = 1;
    std::array<RatePath, numRatePaths> ratePaths;
    int activeRatePath = defaultRatePath;
    bool activeAntiAliasing = false;
    CountedRamp switchGain; // dips to silence while the factor changes
    int switchHold = 0; // samples the dip stays at silence after the switch, before the way back
    BypassCrossfade bypass;

    // Scratch for one oversampled piece, sized in prepare; nothing carries over.
    juce::AudioBuffer<float> topBuffer, bottomBuffer, mixBuffer, fadingMixBuffer, deltaBuffer;
    // Room for a host that hands over a single channel despite the stereo-only layout.
    juce::AudioBuffer<float> stereoScratch;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};

static_assert (Engine::defaultRatePath == Engine::ratePathOf (1, Engine::minimumPhase));
} // namespace halvex
