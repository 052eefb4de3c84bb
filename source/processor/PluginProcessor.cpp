#include "PluginProcessor.h"

#include "ChoiceLists.h"
#include "dsp/BandSplitter.h"
#include "dsp/Exciter.h"
#include "state/ParameterIDs.h"

HalvexAudioProcessor::HalvexAudioProcessor()
    : HalvexAudioProcessor (juce::AudioProcessorValueTreeState::ParameterLayout {})
{
}

// The parameters are created into the layout, which the state tree then takes over.
HalvexAudioProcessor::HalvexAudioProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (layout),
      apvts (*this, nullptr, "PARAMETERS", std::move (layout)),
      presetManager (apvts, restorer),
      editorSession (apvts, restorer, presetManager, [this] { flushPendingReset(); })
{
    namespace ID = halvex::ParamIDs;

    // After the state tree's 25, so the host's parameter indices stay as they are. The two
    // oversampling choices are quality settings: a host must not ramp them.
    addParameter (bypassParameter = new halvex::SwitchParameter (juce::ParameterID { ID::bypass, 0 }, "Bypass", false));
    const auto notAutomatable = juce::AudioParameterChoiceAttributes().withAutomatable (false);
    addParameter (oversamplingParameter = new juce::AudioParameterChoice (juce::ParameterID { ID::oversampling, 0 }, "Oversampling", halvex::oversamplingNames, 0, notAutomatable));
    addParameter (renderOversamplingParameter = new juce::AudioParameterChoice (juce::ParameterID { ID::renderOversampling, 0 }, "Render Oversampling", halvex::renderOversamplingNames, 0, notAutomatable));

    for (auto* id : listenedParameterIDs)
        apvts.addParameterListener (id, this);

    polyControlReset = std::make_unique<halvex::ParameterResetter> (parameters.polyControl);
    polyControlReset->gesturesAllowed = [this] { return hostTakesGesturesHere(); };

    // A restored state brings its own Poly Control.
    restorer.onRestoreStarting = [this] { polyControlReset->cancel(); };

    blockSettings = readBlockSettings();

    // Some hosts ask for the latency before preparing; it is the same at every sample rate.
    for (int path = 0; path < numRatePaths; ++path)
    {
        ratePaths[(size_t) path].factor = 2 << path;
        ratePaths[(size_t) path].latency = oversamplingLatencies()[(size_t) path];
    }

    updateReportedLatency();
    startTimer (20);
}

// The message thread's part of the work: a split-mode reset asked for on any thread, and the
// latency of a factor chosen since (or of the render factor, once the host renders offline).
void HalvexAudioProcessor::timerCallback()
{
    flushPendingReset();
    updateReportedLatency();
}

std::unique_ptr<juce::dsp::Oversampling<float>> HalvexAudioProcessor::makeOversampler (int ratePath)
{
    return std::make_unique<juce::dsp::Oversampling<float>> (numProcessingChannels, (size_t) ratePath + 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
}

bool HalvexAudioProcessor::hostTakesGesturesHere() const
{
   #if JUCE_LINUX || JUCE_BSD
    // With no editor open, the Linux VST3 wrapper services its messages on a thread of its own
    // that the host does not know. Ardour 7 writes touch automation for a gesture on whatever
    // thread it arrives and crashes on this one; a plain change it takes safely.
    if (wrapperType == wrapperType_VST3 && getActiveEditor() == nullptr)
        return false;
   #endif

    return true;
}

// Each factor's filters are designed once per process, not once per instance.
const std::array<int, HalvexAudioProcessor::numRatePaths>& HalvexAudioProcessor::oversamplingLatencies()
{
    static const auto latencies = []
    {
        std::array<int, numRatePaths> result {};
        for (int path = 0; path < numRatePaths; ++path)
            result[(size_t) path] = juce::roundToInt (makeOversampler (path)->getLatencyInSamples());
        return result;
    }();

    return latencies;
}

juce::RangedAudioParameter* HalvexAudioProcessor::getParameterWithID (const juce::String& id) const
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;

    return nullptr;
}

// An index of either list is a rate path (index 1 is 4x in both); the render list's index 0,
// "Same", leaves the live choice.
int HalvexAudioProcessor::ratePathFor (int oversamplingIndex, int renderIndex, bool offline) noexcept
{
    const auto live = juce::jlimit (0, numRatePaths - 1, oversamplingIndex);
    return offline && renderIndex > 0 ? juce::jlimit (0, numRatePaths - 1, renderIndex) : live;
}

int HalvexAudioProcessor::oversamplingFactorFor (int oversamplingIndex, int renderIndex, bool offline) noexcept
{
    return 2 << ratePathFor (oversamplingIndex, renderIndex, offline);
}

int HalvexAudioProcessor::wantedRatePath() const noexcept
{
    return ratePathFor (halvex::finiteIndex (*oversamplingParameter), halvex::finiteIndex (*renderOversamplingParameter), isNonRealtime());
}

void HalvexAudioProcessor::updateReportedLatency()
{
    setLatencySamples (ratePaths[(size_t) wantedRatePath()].latency);
}

HalvexAudioProcessor::~HalvexAudioProcessor()
{
    stopTimer();

    for (auto* id : listenedParameterIDs)
        apvts.removeParameterListener (id, this);
}

bool HalvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
float HalvexAudioProcessor::bandSplitCutoff (float polyControl) const noexcept
{
    // Kept below the oversampled Nyquist frequency, where the filters would turn unstable.
    const auto rate = ratePaths[(size_t) activeRatePath].factor * static_cast<double> (sampleRate);
    return juce::jmin (halvex::crossoverFrequencyFor (polyControl), halvex::maximumCrossoverFrequency (rate));
}

bool HalvexAudioProcessor::linkedBands() const noexcept
{
    return parameters.linkBands.get();
}

int HalvexAudioProcessor::currentSplitMode() const noexcept
{
    return halvex::finiteIndex (parameters.splitMode);
}

//==============================================================================
void HalvexAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = static_cast<float> (newSampleRate);
    blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    // Everything is built for every factor now, so that a change of factor never allocates.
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

        const juce::dsp::ProcessSpec spec { path.factor * newSampleRate, static_cast<juce::uint32> (path.factor * path.longestPiece), static_cast<juce::uint32> (numProcessingChannels) };
        for (auto* filter : { &path.lowBandFilter, &path.highBandFilter })
        {
            filter->reset();
            filter->prepare (spec);
        }

        path.lowBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        path.highBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        longestLatency = juce::jmax (longestLatency, path.latency);
    }

    // Sized for the largest oversampled block, so that taking the dry copy never reallocates.
    for (auto& band : bands)
    {
        band.prepare (numProcessingChannels, largestBlock);
        band.shred = &shredHold;
    }

    for (auto* buffer : { &topBuffer, &bottomBuffer, &mixBuffer })
        buffer->setSize (numProcessingChannels, largestBlock);

    bypass.prepare (newSampleRate, numProcessingChannels, blockSize, longestLatency);
    switchGain.reset (newSampleRate, 0.005);
    switchGain.setCurrentAndTargetValue (1.0f);

    // The oversampling filters delay the sound: the host lines other tracks up with it.
    renderModeChanged = false;
    takeSettledSettings();
    switchToRatePath (blockSettings.ratePath);
    applyBlockSettings();
    updateReportedLatency();

    auto& path = ratePaths[(size_t) activeRatePath];
    path.lowBandFilter.setCutoffFrequency (crossoverFrequency);
    path.highBandFilter.setCutoffFrequency (crossoverFrequency);

    stereoScratch.setSize (numProcessingChannels, blockSize);
}

// Runs on whichever thread changed the parameter: the audio thread for host automation, the
// message thread for the editor, presets and restores.
void HalvexAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (polyControlReset == nullptr)
        return;

    if (parameterID == halvex::ParamIDs::crossover)
    {
        polyControlReset->parameterMoved (newValue);
    }
    else if (parameterID == halvex::ParamIDs::splitMode && ! restorer.isUnderway())
    {
        // A restored state brings its own Poly Control; anyone else's mode change resets it.
        polyControlReset->request (static_cast<int> (newValue) == halvex::bandSplit ? 0.5f : 0.0f);
    }
}

void HalvexAudioProcessor::flushPendingReset()
{
    if (polyControlReset != nullptr)
        polyControlReset->applyPending();
}

//==============================================================================
HalvexAudioProcessor::BlockSettings HalvexAudioProcessor::readBlockSettings() const noexcept
{
    BlockSettings next;

    // Both bands as the sound uses them: what the transfer display probes, too.
    const auto bandSettings = getTransferSnapshot();
    next.top = bandSettings.top;
    next.topWarp = bandSettings.topWarp;
    next.bottom = bandSettings.bottom;
    next.bottomWarp = bandSettings.bottomWarp;

    next.splitMode = juce::jlimit (0, 2, currentSplitMode());
    next.exciterType = juce::jlimit (0, 2, halvex::finiteIndex (parameters.exciterType));
    next.bypassed = (bypassParameter != nullptr && bypassParameter->get()) || bypassedByHost;
    next.ratePath = wantedRatePath();

    // A reset still on its way to the parameter already counts for the sound.
    const auto pendingReset = polyControlReset != nullptr ? polyControlReset->pendingValue() : std::numeric_limits<float>::quiet_NaN();
    next.polyControl = juce::jlimit (0.0f, 1.0f, std::isnan (pendingReset) ? halvex::finiteValue (parameters.polyControl) : pendingReset);
    return next;
}

// Takes the parameters only when no restore overlapped the reading; otherwise the previous
// block's settings stay, and the block after the restore takes all of the new ones.
void HalvexAudioProcessor::takeSettledSettings() noexcept
{
    const auto before = restorer.getCount();
    if ((before & 1u) != 0)
        return;

    const auto next = readBlockSettings();
    std::atomic_thread_fence (std::memory_order_seq_cst);

    if (restorer.getCount() == before)
        blockSettings = next;
}

void HalvexAudioProcessor::applyBlockSettings() noexcept
{
    bands[0].settings = blockSettings.top;
    bands[0].warpAmount.setTargetValue (blockSettings.topWarp);
    bands[1].settings = blockSettings.bottom;
    bands[1].warpAmount.setTargetValue (blockSettings.bottomWarp);

    if (blockSettings.splitMode == halvex::bandSplit)
    {
        crossoverFrequency = bandSplitCutoff (blockSettings.polyControl);
        exciterAmount = 0.0f;
    }
    else
    {
        exciterAmount = blockSettings.polyControl;
    }

    bypass.setBypassed (blockSettings.bypassed);

    // A new factor waits for the output to dip to silence; going back before it did cancels it.
    const auto switchPending = blockSettings.ratePath != activeRatePath;
    switchGain.setTargetValue (switchPending ? 0.0f : 1.0f);
}

void HalvexAudioProcessor::switchToRatePath (int ratePath) noexcept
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

    if (blockSettings.splitMode == halvex::bandSplit)
        crossoverFrequency = bandSplitCutoff (blockSettings.polyControl);
}

void HalvexAudioProcessor::applySwitchFade (juce::dsp::AudioBlock<float>& piece) noexcept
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
        switchToRatePath (blockSettings.ratePath);
        switchGain.setTargetValue (1.0f);
    }
}

juce::AudioProcessorParameter* HalvexAudioProcessor::getBypassParameter() const
{
    return wrapperType == wrapperType_LV2 ? nullptr : bypassParameter;
}

void HalvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void HalvexAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void HalvexAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    if (isNonRealtime == juce::AudioProcessor::isNonRealtime())
        return;

    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    renderModeChanged = true;

    // The LV2 wrapper switches here, on its audio thread, and reports the latency right after
    // the block it then runs: the host must learn the render factor's latency with that block,
    // not at a timer's next tick. This happens once as an export starts and once as it ends.
    updateReportedLatency();
}

void HalvexAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (stereoScratch.getNumSamples() == 0 || numChannels == 0 || numSamples == 0)
        return;

    bypassedByHost = hostBypass;
    takeSettledSettings();

    // Entering or leaving an offline render starts at its factor at once, from silence, as a
    // freshly prepared instance would: no switch dip at the start of an export.
    if (renderModeChanged.exchange (false) && blockSettings.ratePath != activeRatePath)
    {
        switchToRatePath (blockSettings.ratePath);
        switchGain.setCurrentAndTargetValue (1.0f);
    }

    applyBlockSettings();

    // Hosts may send more than they announced: work through such blocks in prepared pieces.
    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = nextPieceLength (numSamples - start);

        if (numChannels >= numProcessingChannels)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            processPiece (block.getSubsetChannelBlock (0, numProcessingChannels).getSubBlock ((size_t) start, (size_t) length));
        }
        else
        {
            // A lone channel runs as dual mono and gets the left output back.
            for (int ch = 0; ch < numProcessingChannels; ++ch)
                stereoScratch.copyFrom (ch, 0, buffer, 0, start, length);

            processPiece (juce::dsp::AudioBlock<float> (stereoScratch).getSubBlock (0, (size_t) length));
            buffer.copyFrom (0, start, stereoScratch, 0, 0, length);
        }
    }
}

// A piece ends where a factor switch's dip reaches silence, so the new factor takes over
// there rather than after the rest of the piece has been silenced.
int HalvexAudioProcessor::nextPieceLength (int samplesLeft) const noexcept
{
    auto length = juce::jmin (samplesLeft, ratePaths[(size_t) activeRatePath].longestPiece);

    if (const auto toSilence = switchGain.samplesToSilence(); toSilence > 0)
        length = juce::jmin (length, toSilence);

    return length;
}

void HalvexAudioProcessor::processPiece (juce::dsp::AudioBlock<float> piece) noexcept
{
    bypass.takeDry (piece);

    // Fully bypassed, the processing rests; the fade back in covers its first samples.
    if (! bypass.isFullyBypassed())
        processStereoBlock (piece);

    bypass.mixDry (piece);
    applySwitchFade (piece);
}

void HalvexAudioProcessor::processStereoBlock (juce::dsp::AudioBlock<float> hostBlock) noexcept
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
    const auto splitMode = blockSettings.splitMode;

    halvex::splitBands (upsampled, topBuffer, bottomBuffer, splitMode, crossoverFrequency, path.lowBandFilter, path.highBandFilter);

    bands[0].dryBuffer.makeCopyOf (topBuffer, true);
    bands[1].dryBuffer.makeCopyOf (bottomBuffer, true);

    bands[0].process (topBuffer);
    bands[1].process (bottomBuffer);

    mixBuffer.setSize (numProcessingChannels, length, false, false, true);
    halvex::recombineBands (topBuffer, bottomBuffer, mixBuffer, splitMode);

    const auto amount = exciterAmount;
    if (amount > 0.001f)
    {
        if (splitMode == halvex::leftRightSplit)
            halvex::applyLeftRightExciter (mixBuffer, blockSettings.exciterType, amount, exciterPhase);
        else if (splitMode == halvex::midSideSplit)
            halvex::applyMidSideExciter (mixBuffer, blockSettings.exciterType, amount, amount * 1.25f, exciterPhase);
    }

    for (int ch = 0; ch < numProcessingChannels; ++ch)
        juce::FloatVectorOperations::copy (upsampled.getChannelPointer ((size_t) ch), mixBuffer.getReadPointer (ch), length);

    path.oversampler->processSamplesDown (hostBlock);
}

//==============================================================================
halvex::TransferSnapshot HalvexAudioProcessor::getTransferSnapshot() const noexcept
{
    halvex::TransferSnapshot snapshot;
    snapshot.top = parameters.top.read();
    snapshot.topWarp = parameters.top.warpTarget();

    if (linkedBands())
    {
        snapshot.bottom = snapshot.top;
        snapshot.bottomWarp = snapshot.topWarp;
    }
    else
    {
        snapshot.bottom = parameters.bottom.read();
        snapshot.bottomWarp = parameters.bottom.warpTarget();
    }

    return snapshot;
}

float HalvexAudioProcessor::getTransferValue (const halvex::TransferSnapshot& snapshot, float x) const noexcept
{
    return snapshot.valueAt (x, bands[0].circuitry.getPublishedMemory(), bands[1].circuitry.getPublishedMemory(), displayShredHold);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalvexAudioProcessor();
}
