#include "PluginProcessor.h"

#include "ChoiceLists.h"
#include "dsp/BandSplitter.h"
#include "state/ParameterIDs.h"

namespace halvex
{
HalvexAudioProcessor::HalvexAudioProcessor() : HalvexAudioProcessor (PresetManager::defaultFolder()) {}

HalvexAudioProcessor::HalvexAudioProcessor (const juce::File& presetFolder)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), sidechainOnByDefault()))
    , presetManager (apvts, restorer, presetFolder)
    , editorSession (apvts, restorer, presetManager, [this] { flushPendingReset(); })
{
    bypassParameter = &parameters.bypass;
    oversamplingParameter = &parameters.oversampling;
    renderOversamplingParameter = &parameters.renderOversampling;

    for (auto* id : listenedParameterIDs)
        apvts.addParameterListener (id, this);

    polyControlReset = std::make_unique<halvex::ParameterResetter> (parameters.polyControl);
    polyControlReset->gesturesAllowed = [this] { return hostTakesGesturesHere(); };

    // A restored state brings its own Poly Control.
    restorer.onRestoreStarting = [this] { polyControlReset->cancel(); };

    blockSettings = readBlockSettings();

    // Some hosts ask for the latency before preparing; it is the same at every sample rate.
    updateReportedLatency();
    ticker = std::make_unique<halvex::DetachableTicker> (20, [this] { tick(); });
}

// The message thread's part of the work: a split-mode reset asked for on any thread, and the
// latency of a factor chosen since (or of the render factor, once the host renders offline).
void HalvexAudioProcessor::tick()
{
    flushPendingReset();
    updateReportedLatency();
}

// A VST3 host connects the sidechain when it has something to play into it. The LV2 has it on
// from the start, so its two ports are ones a host must connect (with silence at least): JUCE's
// LV2 wrapper reads every input port it declares, and an optional one left unconnected would
// be read from nowhere.
bool HalvexAudioProcessor::sidechainOnByDefault()
{
    return juce::PluginHostType::getPluginLoadedAs() == wrapperType_LV2;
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

juce::RangedAudioParameter* HalvexAudioProcessor::getParameterWithID (const juce::String& id) const
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            return ranged;

    return nullptr;
}

// An index of either list counts the halving stages less one (index 1 is 4x in both); the render
// list's index 0, "Same", leaves the live choice, which is 1x while the switch is on.
int HalvexAudioProcessor::ratePathFor (int oversamplingIndex,
                                       bool oversamplingOff,
                                       int renderIndex,
                                       int filter,
                                       bool offline) noexcept
{
    constexpr auto lastIndex = halvex::Engine::numFactors - 2;
    const auto live = oversamplingOff ? 0 : 1 + juce::jlimit (0, lastIndex, oversamplingIndex);
    const auto stages = offline && renderIndex > 0 ? 1 + juce::jlimit (0, lastIndex, renderIndex) : live;
    return halvex::Engine::ratePathOf (stages, filter);
}

int HalvexAudioProcessor::oversamplingFactorFor (int oversamplingIndex,
                                                 bool oversamplingOff,
                                                 int renderIndex,
                                                 bool offline) noexcept
{
    return halvex::Engine::factorOf (
        ratePathFor (oversamplingIndex, oversamplingOff, renderIndex, halvex::Engine::minimumPhase, offline));
}

int HalvexAudioProcessor::wantedRatePath() const noexcept
{
    return ratePathFor (halvex::finiteIndex (*oversamplingParameter),
                        parameters.oversamplingOff.get(),
                        halvex::finiteIndex (*renderOversamplingParameter),
                        halvex::finiteIndex (parameters.oversamplingFilter),
                        isNonRealtime());
}

bool HalvexAudioProcessor::wantedAntiAliasing() const noexcept
{
    return halvex::finiteIndex (parameters.antiAliasing) == 1;
}

void HalvexAudioProcessor::updateReportedLatency()
{
    const juce::ScopedLock reporting (latencyReportLock);
    setLatencySamples (halvex::Engine::latencyOf (wantedRatePath(), wantedAntiAliasing()));
}

void HalvexAudioProcessor::tryUpdateReportedLatency() noexcept
{
    const juce::ScopedTryLock reporting (latencyReportLock);
    if (reporting.isLocked())
        setLatencySamples (halvex::Engine::latencyOf (wantedRatePath(), wantedAntiAliasing()));
}

HalvexAudioProcessor::~HalvexAudioProcessor()
{
    // First of all: a tick under way on the plug-in's own message thread finishes before
    // anything it uses goes.
    ticker->detach();
    autoGainWorker.stop();

    for (auto* id : listenedParameterIDs)
        apvts.removeParameterListener (id, this);
}

bool HalvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The sidechain may be off, mono or stereo; the envelope followers listen to either.
    const auto sidechain = layouts.inputBuses.size() > 1 ? layouts.getChannelSet (true, 1) : juce::AudioChannelSet();
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (sidechain.isDisabled() || sidechain == juce::AudioChannelSet::mono()
               || sidechain == juce::AudioChannelSet::stereo());
}

//==============================================================================
bool HalvexAudioProcessor::linkedBands() const noexcept { return parameters.linkBands.get(); }

int HalvexAudioProcessor::currentSplitMode() const noexcept { return halvex::finiteIndex (parameters.splitMode); }

//==============================================================================
void HalvexAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // The oversampling filters delay the sound: the host lines other tracks up with it.
    renderModeChanged = false;
    preparedRate = newSampleRate;
    takeSettledSettings();
    offlineAnalyser.prepare (newSampleRate);
    analyseAutoGainNow();
    applyAutoGain (blockSettings);
    engine.prepare (newSampleRate, maximumExpectedSamplesPerBlock, blockSettings);
    inputMeter.prepare (newSampleRate);
    outputMeter.prepare (newSampleRate);
    updateReportedLatency();
    autoGainWorker.start();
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
halvex::EngineSettings HalvexAudioProcessor::readBlockSettings() const noexcept
{
    halvex::EngineSettings next;

    // Both bands as the sound uses them: what the transfer display probes, too.
    next.bands = getTransferSnapshot();
    next.splitMode = juce::jlimit (0, 2, currentSplitMode());
    next.bandsLinked = linkedBands();
    next.exciterType = juce::jlimit (0, 2, halvex::finiteIndex (parameters.exciterType));
    next.bypassed = (bypassParameter != nullptr && bypassParameter->get()) || bypassedByHost;
    next.ratePath = wantedRatePath();
    next.antiAliasing = wantedAntiAliasing();
    next.polyControl = currentPolyControl();
    next.inputGain = parameters.gain.inputFactor();
    next.outputGain = parameters.gain.outputFactor();

    for (const auto band : { halvex::Band::top, halvex::Band::bottom })
    {
        const auto& listen = parameters.listenOf (band);
        next.listen[band == halvex::Band::top ? 0 : 1] = { listen.solo.get(), listen.mute.get(), listen.bypass.get() };
    }

    next.delta = parameters.delta.get();
    next.modulation = parameters.modulation.read();
    next.inputDecibels = juce::jlimit (
        -halvex::trimRangeDecibels, halvex::trimRangeDecibels, halvex::finiteValue (parameters.gain.input));
    next.gainLinked = parameters.gain.link.get();
    return next;
}

// A reset still on its way to the parameter already counts for the sound.
float HalvexAudioProcessor::currentPolyControl() const noexcept
{
    const auto pendingReset =
        polyControlReset != nullptr ? polyControlReset->pendingValue() : std::numeric_limits<float>::quiet_NaN();
    return juce::jlimit (
        0.0f, 1.0f, std::isnan (pendingReset) ? halvex::finiteValue (parameters.polyControl) : pendingReset);
}

// Auto gain is a band's setting, so while linked the Bottom band follows the Top band's switch.
bool HalvexAudioProcessor::autoGainOn (int band, bool linked) const noexcept
{
    const auto played = halvex::bandPlayedBy (band == 0 ? halvex::Band::top : halvex::Band::bottom, linked);
    return parameters.autoGainOf (played).get();
}

// Each band's gain for the settings of this block: one found on this side of the worker when the
// settings are those it was found for (in prepareToPlay, or earlier in an offline render), else,
// live, the worker's latest. Offline, a new request is analysed here, before the block that plays
// it, so a render never depends on how fast another thread was.
void HalvexAudioProcessor::applyAutoGain (halvex::EngineSettings& settings) noexcept
{
    for (int band = 0; band < 2; ++band)
    {
        auto& gain = settings.autoGain[(size_t) band];

        if (! autoGainOn (band, settings.bandsLinked))
        {
            gain = 1.0f;
            continue;
        }

        const auto request = halvex::autoGainRequestFor (settings, band, preparedRate.load());
        auto& known = knownAutoGains[(size_t) band];

        if (isNonRealtime())
        {
            if (! request.isCloseTo (known.request))
            {
                known.gain = offlineAnalyser.gainFor (request);
                known.request = request;
            }

            gain = known.gain;
        }
        else
        {
            gain = request == known.request ? known.gain : autoGainWorker.getGain (band);
        }
    }
}

// Message thread, while no block runs: the gains of the settings of the moment, so the first
// block already plays at them.
void HalvexAudioProcessor::analyseAutoGainNow()
{
    for (int band = 0; band < 2; ++band)
    {
        if (! autoGainOn (band, blockSettings.bandsLinked))
            continue;

        auto& known = knownAutoGains[(size_t) band];
        known.request = halvex::autoGainRequestFor (blockSettings, band, preparedRate.load());
        known.gain = offlineAnalyser.gainFor (known.request);
    }
}

// The worker's thread: the requests of the bands whose auto gain is on, while playing live.
bool HalvexAudioProcessor::readAutoGainRequests (std::array<halvex::AutoGainRequest, 2>& requests) const
{
    const auto rate = preparedRate.load();

    if (rate <= 0.0 || isNonRealtime())
        return false;

    halvex::EngineSettings sound;
    sound.bands = getTransferSnapshot();
    sound.splitMode = juce::jlimit (0, 2, currentSplitMode());
    sound.bandsLinked = linkedBands();
    sound.polyControl = currentPolyControl();
    sound.ratePath = wantedRatePath();
    sound.inputGain = parameters.gain.inputFactor();

    for (int band = 0; band < 2; ++band)
        requests[(size_t) band] = autoGainOn (band, sound.bandsLinked) ? halvex::autoGainRequestFor (sound, band, rate)
                                                                       : halvex::AutoGainRequest {};

    return true;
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

// The host's song position and tempo for this block; without a position the LFO runs freely.
halvex::Transport HalvexAudioProcessor::readTransport() const noexcept
{
    halvex::Transport transport;
    auto* host = getPlayHead();
    if (host == nullptr)
        return transport;

    const auto position = host->getPosition();
    if (! position.hasValue())
        return transport;

    if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0 && std::isfinite (*bpm))
        transport.bpm = *bpm;

    const auto quarterNotes = position->getPpqPosition();
    const auto seconds = position->getTimeInSeconds();
    if (! quarterNotes.hasValue() && ! seconds.hasValue())
        return transport;

    transport.quarterNotes = quarterNotes.hasValue() ? *quarterNotes : *seconds * transport.bpm / 60.0;
    transport.seconds = seconds.hasValue() ? *seconds : *quarterNotes * 60.0 / transport.bpm;
    transport.playing = position->getIsPlaying();
    return transport;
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
    tryUpdateReportedLatency();
}

void HalvexAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    if (! engine.isPrepared() || buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // The main bus is stereo; a host may hand over more channels than that.
    const auto meteredChannels = juce::jmin (2, buffer.getNumChannels());
    inputMeter.measure (buffer.getArrayOfReadPointers(), meteredChannels, buffer.getNumSamples());

    bypassedByHost = hostBypass;
    takeSettledSettings();
    applyAutoGain (blockSettings);
    blockSettings.transport = readTransport();
    engine.setSettings (blockSettings);

    // Entering or leaving an offline render starts at its factor at once, from silence, as a
    // freshly prepared instance would: no switch dip at the start of an export.
    if (renderModeChanged.exchange (false))
        engine.jumpToSettingsFactor();

    // The sidechain's channels follow the main input's in the host's buffer.
    const auto sidechainChannels = getChannelCountOfBus (true, 1);
    if (sidechainChannels > 0 && buffer.getNumChannels() >= getTotalNumInputChannels())
    {
        const auto sidechain = getBusBuffer (buffer, true, 1);
        engine.process (buffer, &sidechain);
    }
    else
    {
        engine.process (buffer);
    }

    outputMeter.measure (buffer.getArrayOfReadPointers(), meteredChannels, buffer.getNumSamples());
}

//==============================================================================
halvex::TransferSnapshot HalvexAudioProcessor::getTransferSnapshot() const noexcept
{
    const auto linked = linkedBands();
    const auto& top = parameters.of (halvex::bandPlayedBy (halvex::Band::top, linked));
    const auto& bottom = parameters.of (halvex::bandPlayedBy (halvex::Band::bottom, linked));

    halvex::TransferSnapshot snapshot;
    snapshot.top = top.read();
    snapshot.topWarp = top.warpTarget();
    // Linked, both read the same parameters: copied rather than read twice, so the two agree.
    snapshot.bottom = &bottom == &top ? snapshot.top : bottom.read();
    snapshot.bottomWarp = &bottom == &top ? snapshot.topWarp : bottom.warpTarget();
    return snapshot;
}

float HalvexAudioProcessor::getTransferValue (const halvex::TransferSnapshot& snapshot, float x) const noexcept
{
    return snapshot.valueAt (
        x, engine.getPublishedCircuitryMemory (0), engine.getPublishedCircuitryMemory (1), displayShredHold);
}
} // namespace halvex

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new halvex::HalvexAudioProcessor(); }
