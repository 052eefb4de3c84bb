#include "Engine.h"

#include "BandSplitter.h"
#include "TunedRate.h"
#include "state/BandLink.h"
#include "state/PolyControl.h"

namespace halvex
{
Engine::Engine()
{
    for (int path = 0; path < numRatePaths; ++path)
    {
        ratePaths[(size_t) path].factor = factorOf (path);
        ratePaths[(size_t) path].latency = latencyOf (path);
        ratePaths[(size_t) path].padding = delayOf (path).padding;
    }
}

std::unique_ptr<juce::dsp::Oversampling<float>> Engine::makeOversampler (int ratePath)
{
    using Filters = juce::dsp::Oversampling<float>;
    const auto stages = (size_t) stagesOf (ratePath);

    if (filterOf (ratePath) == minimumPhase || stages == 0)
        return std::make_unique<Filters> (numChannels, stages, Filters::filterHalfBandPolyphaseIIR, true, false);

    // Linear phase: the framework's half-band FIR stages, the first one narrow enough to stay
    // flat to 20 kHz at 48 kHz, all deep enough that their ripple stays below -90 dB.
    auto oversampler = std::make_unique<Filters> (numChannels);
    oversampler->clearOversamplingStages();

    for (size_t n = 0; n < stages; ++n)
    {
        const auto width = n == 0 ? linearPhaseFirstTransition : 0.1f;
        const auto depth = -100.0f - 10.0f * (float) n;
        oversampler->addOversamplingStage (Filters::filterHalfBandFIREquiripple, width, depth, width, depth);
    }

    return oversampler;
}

// The linear-phase stages' delays add up to a fraction of a host sample beyond whole ones
// (in steps of an oversampled sample): a few oversampled samples of plain delay top them up to
// whole host samples, so the reported latency is the delay itself and a dry copy delayed by it
// lines up exactly. The minimum-phase filters' latency is their group delay, rounded.
const Engine::PathDelay& Engine::delayOf (int ratePath)
{
    static const auto delays = []
    {
        std::array<PathDelay, numRatePaths> result {};
        for (int path = 0; path < numRatePaths; ++path)
        {
            const auto filterDelay = (double) makeOversampler (path)->getLatencyInSamples();
            auto& delay = result[(size_t) path];

            if (filterOf (path) == linearPhase)
            {
                delay.latency = (int) std::ceil (filterDelay - 1.0e-6);
                delay.padding = juce::roundToInt ((delay.latency - filterDelay) * factorOf (path));
            }
            else
            {
                delay.latency = juce::roundToInt (filterDelay);
            }
        }
        return result;
    }();

    return delays[(size_t) juce::jlimit (0, numRatePaths - 1, ratePath)];
}

int Engine::latencyOf (int ratePath, bool antiAliasing)
{
    const auto path = juce::jlimit (0, numRatePaths - 1, ratePath);
    return delayOf (path).latency + (antiAliasing ? antiAliasingDelayOf (path) / factorOf (path) : 0);
}

void Engine::prepare (double newSampleRate, int maximumBlockSize, const EngineSettings& initial)
{
    sampleRate = static_cast<float> (newSampleRate);
    blockSize = juce::jmax (1, maximumBlockSize);
    glideStep = juce::jmax (1, juce::roundToInt (newSampleRate * glideStepSeconds));

    // Higher factors take the host's block in shorter pieces, so every path's oversampled
    // piece fits the same buffers.
    int largestBlock = 0;
    int longestLatency = 0;

    for (auto& path : ratePaths)
    {
        // The linear-phase filters take half as long a piece: a second set of filters beside
        // the minimum-phase one then costs half its memory.
        const auto index = (int) (&path - ratePaths.data());
        const auto share = filterOf (index) == linearPhase ? 1 : 2;
        path.longestPiece = juce::jlimit (1, blockSize, share * blockSize / path.factor);
        largestBlock = juce::jmax (largestBlock, path.factor * path.longestPiece);

        path.paddingDelay.prepare ({ path.factor * newSampleRate,
                                     static_cast<juce::uint32> (path.factor * path.longestPiece),
                                     static_cast<juce::uint32> (numChannels) });
        path.paddingDelay.setDelay ((float) path.padding);

        // 1x runs on the host's samples themselves.
        const auto minimum = filterOf (index) == minimumPhase;
        path.halfBand = path.factor > 1 && minimum ? std::make_unique<HalfBandOversampler> (stagesOf (index)) : nullptr;
        path.oversampler = path.factor > 1 && ! minimum ? makeOversampler (index) : nullptr;
        if (path.halfBand != nullptr)
            path.halfBand->initProcessing (path.longestPiece);
        if (path.oversampler != nullptr)
        {
            path.oversampler->reset();
            path.oversampler->initProcessing (static_cast<size_t> (path.longestPiece));
        }

        for (auto* crossover : { &path.live, &path.fading })
            crossover->prepare (path.factor * newSampleRate);

        longestLatency = juce::jmax (longestLatency, latencyOf (index, true));
    }

    // Sized for the largest oversampled piece, so that taking the dry copy never reallocates.
    for (auto* processing : { &live, &fading })
        for (auto& band : processing->bands)
            band.prepare (numChannels, largestBlock, 2.0 * newSampleRate);

    for (auto* buffer : { &topBuffer, &bottomBuffer, &mixBuffer, &fadingMixBuffer, &deltaBuffer })
        buffer->setSize (numChannels, largestBlock);

    bypass.prepare (newSampleRate, numChannels, blockSize, longestLatency);
    switchGain.reset (newSampleRate, 0.005);
    switchGain.setCurrentAndTargetValue (1.0f);

    for (auto& glides : bandGlides)
        for (auto* glide : glides.all())
            glide->reset (newSampleRate, glideSeconds);

    for (auto* glide : { &inputGlide, &outputGlide, &deltaGlide })
        glide->reset (newSampleRate, glideSeconds);

    crossoverGlide.reset (newSampleRate, glideSeconds);
    exciterGlide.reset (newSampleRate, glideSeconds);
    fadingShare.setCurrentAndTargetValue (0.0f);
    modulator.prepare (newSampleRate);
    inputModulation = { 1.0f, 1.0f };
    gridPosition = 0;

    settings = initial;
    settings.ratePath = juce::jlimit (0, numRatePaths - 1, settings.ratePath);
    switchToRatePath (settings.ratePath);
    setSettings (settings);
    jumpToSettingsFactor();

    stereoScratch.setSize (numChannels, blockSize);
}

float Engine::bandSplitCutoff (float polyControl) const noexcept
{
    // Kept below the oversampled Nyquist frequency, where the filters would turn unstable.
    const auto rate = ratePaths[(size_t) activeRatePath].factor * static_cast<double> (sampleRate);
    return juce::jmin (crossoverFrequencyFor (polyControl), maximumCrossoverFrequency (rate));
}

Engine::Layout Engine::layoutOf (const EngineSettings& s) noexcept
{
    Layout layout;
    layout.splitMode = s.splitMode;
    layout.bandsLinked = s.bandsLinked;
    layout.exciterType = s.exciterType;

    size_t i = 0;
    for (const auto* band : { &s.bands.top, &s.bands.bottom })
        for (auto type : { band->shapeType, band->warpType, band->saturationType, band->circuitryType })
            layout.stageTypes[i++] = type;

    return layout;
}

void Engine::setSettings (const EngineSettings& newSettings) noexcept
{
    settings = newSettings;
    settings.ratePath = juce::jlimit (0, numRatePaths - 1, settings.ratePath);
    setGlideTargets();
    bypass.setBypassed (settings.bypassed);

    // A new factor waits for the output to dip to silence; going back before it did cancels it.
    // So does anti-aliasing, which changes the latency too.
    switchGain.setTargetValue (switchPending() || switchHold > 0 ? 0.0f : 1.0f);
}

bool Engine::switchPending() const noexcept
{
    return settings.ratePath != activeRatePath || settings.antiAliasing != activeAntiAliasing;
}

void Engine::setGlideTargets() noexcept
{
    const std::array<const BandSettings*, 2> targets { &settings.bands.top, &settings.bands.bottom };
    const std::array<float, 2> warpTargets { settings.bands.topWarp, settings.bands.bottomWarp };

    for (size_t b = 0; b < bandGlides.size(); ++b)
    {
        auto& glides = bandGlides[b];
        glides.shape.setTargetValue (targets[b]->shapeAmount);
        glides.warp.setTargetValue (warpTargets[b]);
        glides.saturation.setTargetValue (targets[b]->saturationAmount);
        glides.dryWet.setTargetValue (targets[b]->dryWet);
        glides.outputLevel.setTargetValue (targets[b]->outputLevel);
        glides.autoGain.setTargetValue (settings.autoGain[b]);
    }

    // As on a mixer: once any band is soloed, only the soloed ones play; mute silences a band.
    const auto anySolo = settings.listen[0].solo || settings.listen[1].solo;

    for (size_t b = 0; b < bandGlides.size(); ++b)
    {
        const auto& listen = settings.listen[b];
        const auto audible = ! listen.mute && (listen.solo || ! anySolo);
        bandGlides[b].audible.setTargetValue (audible ? 1.0f : 0.0f);
        bandGlides[b].bypassed.setTargetValue (listen.bypass ? 1.0f : 0.0f);
    }

    inputGlide.setTargetValue (settings.inputGain);
    outputGlide.setTargetValue (settings.outputGain);
    deltaGlide.setTargetValue (settings.delta ? 1.0f : 0.0f);

    if (settings.splitMode == bandSplit)
        crossoverGlide.setTargetValue (bandSplitCutoff (settings.polyControl));

    exciterGlide.setTargetValue (settings.splitMode == bandSplit ? 0.0f : settings.polyControl);
}

void Engine::settleGlides() noexcept
{
    for (auto& glides : bandGlides)
        for (auto* glide : glides.all())
            glide->setCurrentAndTargetValue (glide->getTargetValue());

    for (auto* glide : { &inputGlide, &outputGlide, &deltaGlide })
        glide->setCurrentAndTargetValue (glide->getTargetValue());

    crossoverGlide.setCurrentAndTargetValue (crossoverGlide.getTargetValue());
    exciterGlide.setCurrentAndTargetValue (exciterGlide.getTargetValue());
    glideBy (0);

    for (auto& band : live.bands)
        band.settleMix();
}

// Whether the settings ask for another split mode, link or stage type than the live processing has.
bool Engine::layoutChanged() const noexcept { return layoutOf (settings) != liveLayout; }

// Whether any setting is still on its way to the last one handed over.
bool Engine::isGliding() const noexcept
{
    for (const auto& glides : bandGlides)
        for (const auto* glide : glides.all())
            if (glide->isSmoothing())
                return true;

    return crossoverGlide.isSmoothing() || exciterGlide.isSmoothing() || deltaGlide.isSmoothing();
}

// Glides and modulation move the settings at the same moments of the stream whatever the blocks:
// on the grid while either runs, and to the end of the step it was on when both stop. Automation
// lands between blocks, so a jump the host makes at the same sample glides the same way at every
// block size.
bool Engine::stepsOnGrid() const noexcept
{
    return modulator.isActive() || isGliding() || (onGrid && gridPosition != 0);
}

// Moves every glide on by a piece of host samples and hands the values reached to the live
// processing, which holds them through the piece (its mix ramps on to them sample by sample).
void Engine::glideBy (int numSamples) noexcept
{
    for (size_t b = 0; b < bandGlides.size(); ++b)
    {
        auto& glides = bandGlides[b];
        auto& band = live.bands[b];
        band.settings.shapeAmount = glides.shape.skip (numSamples);
        band.warpAmount = glides.warp.skip (numSamples);
        band.settings.saturationAmount = glides.saturation.skip (numSamples);
        band.settings.dryWet = glides.dryWet.skip (numSamples);
        band.settings.outputLevel = glides.outputLevel.skip (numSamples);
        band.autoGain = glides.autoGain.skip (numSamples);

        auto& audible = pieceListening.audible[b];
        audible.from = glides.audible.getCurrentValue();
        audible.to = glides.audible.skip (numSamples);
        auto& bypassed = pieceListening.bypassed[b];
        bypassed.from = glides.bypassed.getCurrentValue();
        bypassed.to = glides.bypassed.skip (numSamples);
    }

    pieceListening.delta.from = deltaGlide.getCurrentValue();
    pieceListening.delta.to = deltaGlide.skip (numSamples);

    live.crossoverFrequency = crossoverGlide.skip (numSamples);
    live.exciterAmount = exciterGlide.skip (numSamples);
}

// The live processing takes the settings' split mode, link and stage types.
void Engine::takeLayout() noexcept
{
    const auto enteringBandMode = settings.splitMode == bandSplit && live.splitMode != bandSplit;
    liveLayout = layoutOf (settings);
    live.splitMode = settings.splitMode;
    live.exciterType = settings.exciterType;

    const std::array<const BandSettings*, 2> targets { &settings.bands.top, &settings.bands.bottom };

    for (size_t b = 0; b < live.bands.size(); ++b)
    {
        auto& bandSettings = live.bands[b].settings;
        bandSettings.shapeType = targets[b]->shapeType;
        bandSettings.warpType = targets[b]->warpType;
        bandSettings.saturationType = targets[b]->saturationType;
        bandSettings.circuitryType = targets[b]->circuitryType;
    }

    // The crossover starts clean and at its frequency, rather than from what it held when Band
    // mode was left.
    if (enteringBandMode)
    {
        ratePaths[(size_t) activeRatePath].live.reset();
        crossoverGlide.setCurrentAndTargetValue (bandSplitCutoff (settings.polyControl));
        live.crossoverFrequency = crossoverGlide.getCurrentValue();
    }
}

// The processing so far carries on beside the new one and fades out.
void Engine::startCrossfade() noexcept
{
    fading.splitMode = live.splitMode;
    fading.exciterType = live.exciterType;
    fading.exciterAmount = live.exciterAmount;
    fading.crossoverFrequency = live.crossoverFrequency;
    fading.exciterPhase = live.exciterPhase;

    for (size_t b = 0; b < live.bands.size(); ++b)
    {
        fading.bands[b].copyStateFrom (live.bands[b]);
        fading.bands[b].swapTablesWith (live.bands[b]);
    }

    auto& path = ratePaths[(size_t) activeRatePath];
    path.fading = path.live; // equal sizes: the copy reuses the storage

    takeLayout();

    fadingShare.reset (path.factor * static_cast<double> (sampleRate), crossfadeSeconds);
    fadingShare.setCurrentAndTargetValue (1.0f);
    fadingShare.setTargetValue (0.0f);
}

void Engine::jumpToSettingsFactor() noexcept
{
    if (switchPending())
    {
        switchToRatePath (settings.ratePath);
        switchGain.setCurrentAndTargetValue (1.0f);
        switchHold = 0;
    }

    takeLayout();
    fadingShare.setCurrentAndTargetValue (0.0f);
    settleGlides();
    // The settings just settled hold no modulation: the next piece starts a step of its own.
    onGrid = false;
}

void Engine::switchToRatePath (int ratePath) noexcept
{
    activeRatePath = juce::jlimit (0, numRatePaths - 1, ratePath);
    auto& path = ratePaths[(size_t) activeRatePath];
    const auto oversampledRate = path.factor * static_cast<double> (sampleRate);

    // The new path starts from silence, as the output does at this moment; a crossfade still
    // running ends here too.
    path.resetOversampler();
    path.paddingDelay.reset();
    path.live.reset();
    path.fading.reset();

    for (auto* processing : { &live, &fading })
    {
        for (auto& band : processing->bands)
            band.setSampleRate (oversampledRate);

        processing->exciterPhase.step = tunedStepsPerSample (oversampledRate);
    }

    // The chains' anti-aliased stages and delays start from silence too.
    activeAntiAliasing = settings.antiAliasing;

    for (auto* processing : { &live, &fading })
        for (auto& band : processing->bands)
            band.setAntiAliasing (activeAntiAliasing, antiAliasingDelayOf (activeRatePath));

    fadingShare.setCurrentAndTargetValue (0.0f);
    bypass.setLatency (latencyOf (activeRatePath, activeAntiAliasing));

    if (settings.splitMode == bandSplit)
    {
        crossoverGlide.setCurrentAndTargetValue (bandSplitCutoff (settings.polyControl));
        live.crossoverFrequency = crossoverGlide.getCurrentValue();
    }
}

void Engine::applySwitchFade (juce::dsp::AudioBlock<float>& piece) noexcept
{
    if (! switchGain.isSmoothing() && switchGain.getTargetValue() == 1.0f)
        return;

    for (size_t i = 0; i < piece.getNumSamples(); ++i)
    {
        auto gain = 0.0f;

        if (switchHold > 0)
        {
            if (--switchHold == 0 && ! switchPending())
                switchGain.setTargetValue (1.0f);
        }
        else
        {
            gain = switchGain.getNextValue();
        }

        for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
            piece.getChannelPointer (ch)[i] *= gain;
    }

    if (! switchGain.isSmoothing() && switchGain.getTargetValue() == 0.0f && switchHold == 0)
    {
        switchToRatePath (settings.ratePath);

        // Restarted from silence, the linear-phase filters stay silent for their whole delay:
        // the way back waits for the sound to come through, so that it enters faded rather than
        // at a step. The minimum-phase filters' few samples the fade itself covers.
        switchHold = filterOf (activeRatePath) == linearPhase ? latencyOf (activeRatePath, activeAntiAliasing) : 0;

        if (switchHold == 0)
            switchGain.setTargetValue (1.0f);
    }
}

void Engine::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* sidechain) noexcept
{
    const auto numBufferChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (! isPrepared() || numBufferChannels == 0 || numSamples == 0)
        return;

    if (sidechain != nullptr && (sidechain->getNumChannels() == 0 || sidechain->getNumSamples() < numSamples))
        sidechain = nullptr;

    modulator.startBlock (settings.modulation, settings.transport, sidechain != nullptr);

    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = nextPieceLength (numSamples - start);

        if (numBufferChannels >= numChannels)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            processPiece (block.getSubsetChannelBlock (0, numChannels).getSubBlock ((size_t) start, (size_t) length),
                          sidechain,
                          start);
        }
        else
        {
            // A lone channel runs as dual mono and gets the left output back.
            for (int ch = 0; ch < numChannels; ++ch)
                stereoScratch.copyFrom (ch, 0, buffer, 0, start, length);

            processPiece (
                juce::dsp::AudioBlock<float> (stereoScratch).getSubBlock (0, (size_t) length), sidechain, start);
            buffer.copyFrom (0, start, stereoScratch, 0, 0, length);
        }
    }

    modulator.publish();
}

// A piece ends where a factor switch's dip reaches silence, so the new factor takes over
// there rather than after the rest of the piece has been silenced, and where the bypass fade
// arrives, so the processing comes to rest there; while settings glide, the pieces end on the
// grid's steps, so that each holds its values for no more than a glide step. All of these fall
// on the same samples at every block size.
int Engine::nextPieceLength (int samplesLeft) const noexcept
{
    auto length = juce::jmin (samplesLeft, ratePaths[(size_t) activeRatePath].longestPiece);

    for (const auto arrival : { switchGain.samplesToReach (0.0f), bypass.samplesToFullBypass() })
        if (arrival > 0)
            length = juce::jmin (length, arrival);

    if (stepsOnGrid())
        length = juce::jmin (length, glideStep - gridPosition);

    // A change of layout that waits for the crossfade still running starts where that one ends
    // (which, while the processing rests in bypass, it does not come nearer).
    if (fadingShare.isSmoothing() && ! bypass.isFullyBypassed() && layoutChanged())
    {
        const auto factor = ratePaths[(size_t) activeRatePath].factor;
        length = juce::jmin (length, (fadingShare.samplesLeft() + factor - 1) / factor);
    }

    return length;
}

void Engine::processPiece (juce::dsp::AudioBlock<float> piece,
                           const juce::AudioBuffer<float>* sidechain,
                           int start) noexcept
{
    // A change of layout waits for a crossfade still running to end.
    if (! fadingShare.isSmoothing() && layoutChanged())
        startCrossfade();

    const auto length = static_cast<int> (piece.getNumSamples());
    std::array<const float*, numChannels> sidechainPiece {};
    const auto sidechainChannels = sidechain != nullptr ? juce::jmin (numChannels, sidechain->getNumChannels()) : 0;
    for (int ch = 0; ch < sidechainChannels; ++ch)
        sidechainPiece[(size_t) ch] = sidechain->getReadPointer (ch, start);

    startSpan (length);
    modulator.advance (length, sidechainChannels > 0 ? sidechainPiece.data() : nullptr, sidechainChannels);
    bypass.takeDry (piece);

    // Fully bypassed, the processing rests; the fade back in covers its first samples.
    if (! bypass.isFullyBypassed())
        processStereoBlock (piece);

    bypass.mixDry (piece);
    applySwitchFade (piece);

    gridPosition = (gridPosition + length) % glideStep;
    piecePlace.before += length;
}

// Off the grid each piece is a span of its own. On it, a step's first piece moves the settings
// for the whole step (the glides and the modulation's easing by the step's length) and the
// step's later pieces go on along the same ramps.
void Engine::startSpan (int pieceLength) noexcept
{
    const auto continuesStep = onGrid && gridPosition != 0;
    onGrid = stepsOnGrid();

    if (continuesStep)
        return;

    const auto spanLength = onGrid ? glideStep - gridPosition : pieceLength;
    piecePlace = { 0, spanLength };
    modulator.beginStep (spanLength);
    glideBy (spanLength);
    applyModulation();
}

void Engine::render (Processing& processing,
                     Crossover& crossover,
                     const juce::dsp::AudioBlock<float>& upsampled,
                     juce::AudioBuffer<float>& out,
                     RampPlace place) noexcept
{
    const auto length = static_cast<int> (upsampled.getNumSamples());
    const auto splitMode = processing.splitMode;

    splitBands (upsampled, topBuffer, bottomBuffer, splitMode, processing.crossoverFrequency, crossover);

    processing.bands[0].dryBuffer.makeCopyOf (topBuffer, true);
    processing.bands[1].dryBuffer.makeCopyOf (bottomBuffer, true);

    processing.bands[0].runStages (topBuffer);
    processing.bands[1].runStages (bottomBuffer);
    BandChain::blockDc (processing.bands[0], topBuffer, &processing.bands[1], bottomBuffer);
    processing.bands[0].mix (topBuffer, place);
    processing.bands[1].mix (bottomBuffer, place);
    applyListening (processing, place);

    out.setSize (numChannels, length, false, false, true);
    recombineBands (topBuffer, bottomBuffer, out, splitMode);

    const auto amount = processing.exciterAmount;
    if (amount > 0.001f)
    {
        if (splitMode == leftRightSplit)
            applyLeftRightExciter (out, processing.exciterType, amount, processing.exciterPhase);
        else if (splitMode == midSideSplit)
            applyMidSideExciter (out, processing.exciterType, amount, amount * 1.25f, processing.exciterPhase);
    }

    subtractDry (processing, out, place);
}

// Solo, mute and band bypass, on the bands just mixed: a bypassed band hands on its split input
// (the chain's dry copy), which passes the same oversampling as the rest and so stays in time.
void Engine::applyListening (Processing& processing, RampPlace place) noexcept
{
    const std::array<juce::AudioBuffer<float>*, 2> buffers { &topBuffer, &bottomBuffer };

    for (size_t b = 0; b < buffers.size(); ++b)
    {
        const auto& audible = pieceListening.audible[b];
        const auto& bypassed = pieceListening.bypassed[b];

        if (audible.isSteadyAt (1.0f) && bypassed.isSteadyAt (0.0f))
            continue;

        auto& buffer = *buffers[b];
        const auto& dryBuffer = processing.bands[b].dryBuffer;
        const auto length = buffer.getNumSamples();

        for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels()); ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            const auto* dry = dryBuffer.getReadPointer (ch);

            // Weighted so that a settled bypass hands on the dry copy exactly.
            for (int i = 0; i < length; ++i)
            {
                const auto share = bypassed.at (i, length, place);
                x[i] = audible.at (i, length, place) * (x[i] * (1.0f - share) + dry[i] * share);
            }
        }
    }
}

// Delta: takes away from the processed mix what the bands it plays would give unprocessed, their
// split inputs recombined. The input is taken where it enters the bands, so the oversampling
// filters' own phase is not mistaken for something the processing added: with every stage off
// this leaves exact silence.
void Engine::subtractDry (Processing& processing, juce::AudioBuffer<float>& out, RampPlace place) noexcept
{
    const auto& delta = pieceListening.delta;

    if (delta.isSteadyAt (0.0f))
        return;

    // The band buffers are free again once recombined.
    const std::array<juce::AudioBuffer<float>*, 2> buffers { &topBuffer, &bottomBuffer };
    const auto length = out.getNumSamples();

    for (size_t b = 0; b < buffers.size(); ++b)
    {
        auto& buffer = *buffers[b];
        const auto& dryBuffer = processing.bands[b].dryBuffer;
        const auto& audible = pieceListening.audible[b];

        for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels()); ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            const auto* dry = dryBuffer.getReadPointer (ch);

            for (int i = 0; i < length; ++i)
                x[i] = audible.at (i, length, place) * dry[i];
        }
    }

    deltaBuffer.setSize (numChannels, length, false, false, true);
    recombineBands (topBuffer, bottomBuffer, deltaBuffer, processing.splitMode);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = out.getWritePointer (ch);
        const auto* dry = deltaBuffer.getReadPointer (ch);

        for (int i = 0; i < length; ++i)
            x[i] -= delta.at (i, length, place) * dry[i];
    }
}

// A gain gliding sample by sample; nothing to do while it rests at 1.
void Engine::applyGain (juce::dsp::AudioBlock<float>& block, juce::LinearSmoothedValue<float>& gain) noexcept
{
    if (! gain.isSmoothing())
    {
        if (gain.getTargetValue() != 1.0f)
            block.multiplyBy (gain.getTargetValue());

        return;
    }

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const auto factor = gain.getNextValue();

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            block.getChannelPointer (ch)[i] *= factor;
    }
}

juce::dsp::AudioBlock<float> Engine::RatePath::upsample (juce::dsp::AudioBlock<float> hostBlock) noexcept
{
    if (halfBand != nullptr)
        return halfBand->processSamplesUp (hostBlock);
    if (oversampler != nullptr)
        return oversampler->processSamplesUp (hostBlock);
    return hostBlock;
}

void Engine::RatePath::downsample (juce::dsp::AudioBlock<float> hostBlock) noexcept
{
    if (halfBand != nullptr)
        halfBand->processSamplesDown (hostBlock);
    else if (oversampler != nullptr)
        oversampler->processSamplesDown (hostBlock);
}

void Engine::RatePath::resetOversampler() noexcept
{
    if (halfBand != nullptr)
        halfBand->reset();
    if (oversampler != nullptr)
        oversampler->reset();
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

    applyGain (hostBlock, inputGlide);
    applyRamp (hostBlock, inputModulation, piecePlace, false);

    auto& path = ratePaths[(size_t) activeRatePath];
    auto upsampled = path.upsample (hostBlock);
    const auto length = static_cast<int> (upsampled.getNumSamples());

    if (path.padding > 0)
        path.paddingDelay.process (juce::dsp::ProcessContextReplacing<float> (upsampled));

    // The ramps' places in oversampled samples.
    const auto place = piecePlace.scaledBy (path.factor);
    render (live, path.live, upsampled, mixBuffer, place);

    for (int band = 0; band < 2; ++band)
        if (modulator.followsBand (band))
            modulator.followBand (band, live.bands[(size_t) band].dryBuffer, path.factor * (double) sampleRate);

    if (fadingShare.isSmoothing())
    {
        render (fading, path.fading, upsampled, fadingMixBuffer, place);

        for (int i = 0; i < length; ++i)
        {
            const auto share = fadingShare.getNextValue();

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* mixed = mixBuffer.getWritePointer (ch);
                mixed[i] += (fadingMixBuffer.getSample (ch, i) - mixed[i]) * share;
            }
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (
            upsampled.getChannelPointer ((size_t) ch), mixBuffer.getReadPointer (ch), length);

    path.downsample (hostBlock);

    applyGain (hostBlock, outputGlide);

    if (settings.gainLinked)
        applyRamp (hostBlock, inputModulation, piecePlace, true);
}

// The modulated Input's factor (or, inverse, its opposite on the Output), sample by sample;
// nothing to do while it rests at 1.
void Engine::applyRamp (juce::dsp::AudioBlock<float>& block, const Ramp& ramp, RampPlace place, bool inverse) noexcept
{
    if (ramp.isSteadyAt (1.0f))
        return;

    const auto length = static_cast<int> (block.getNumSamples());
    for (int i = 0; i < length; ++i)
    {
        const auto factor = ramp.at (i, length, place);
        const auto gain = inverse ? 1.0f / factor : factor;

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            block.getChannelPointer (ch)[(size_t) i] *= gain;
    }
}

// Adds the modulation to what the glides reached for this piece, each target limited to its
// range; a target no slot moves keeps the glide's value untouched.
void Engine::applyModulation() noexcept
{
    inputModulation.from = inputModulation.to;
    inputModulation.to = 1.0f;

    if (! modulator.isActive())
        return;

    const auto moved = [this] (float& value, ModTarget target, float span, float top)
    {
        if (const auto offset = modulator.offset (target); offset != 0.0f)
            value = juce::jlimit (0.0f, top, value + offset * span);
    };

    for (size_t b = 0; b < live.bands.size(); ++b)
    {
        auto& band = live.bands[b];
        const auto first = b == 0 ? 0 : (int) ModTarget::shapeBottom;
        const auto targetOf = [this, first] (ModTarget topTarget)
        { return playedModTarget ((ModTarget) (first + (int) topTarget), liveLayout.bandsLinked); };
        moved (band.settings.shapeAmount, targetOf (ModTarget::shapeTop), 1.0f, 1.0f);
        moved (band.warpAmount, targetOf (ModTarget::warpTop), 1.0f, 1.0f);
        moved (band.settings.saturationAmount, targetOf (ModTarget::saturationTop), 1.0f, 1.0f);
        moved (band.settings.dryWet, targetOf (ModTarget::dryWetTop), 1.0f, 1.0f);
        moved (band.settings.outputLevel, targetOf (ModTarget::outputLevelTop), 2.0f, 2.0f);
    }

    // Poly Control moves the crossover in its own log scale, or the exciter amount.
    if (const auto offset = modulator.offset (ModTarget::polyControl); offset != 0.0f)
    {
        if (live.splitMode == bandSplit)
        {
            const auto polyControl = polyControlForCrossover (live.crossoverFrequency) + offset;
            live.crossoverFrequency = bandSplitCutoff (juce::jlimit (0.0f, 1.0f, polyControl));
        }
        else
        {
            live.exciterAmount = juce::jlimit (0.0f, 1.0f, live.exciterAmount + offset);
        }
    }

    // The Input moves in decibels across its whole range (-24 to +24 dB) from its own setting.
    if (const auto offset = modulator.offset (ModTarget::input); offset != 0.0f)
    {
        const auto base = settings.inputDecibels;
        const auto reached =
            juce::jlimit (-trimRangeDecibels, trimRangeDecibels, base + 2.0f * trimRangeDecibels * offset);
        inputModulation.to = juce::Decibels::decibelsToGain (reached - base, -1000.0f);
    }
}

float Engine::getPublishedCircuitryMemory (int band) const noexcept
{
    return live.bands[band == 0 ? 0 : 1].circuitry.getPublishedMemory();
}
} // namespace halvex
