#include "PluginProcessor.h"

#include "ParameterIDs.h"
#include "dsp/BandSplitter.h"
#include "dsp/Exciter.h"
#include "editor/PluginEditor.h"

namespace
{
std::atomic<float>* rawParameter (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* value = state.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}

int choiceIndex (const std::atomic<float>* value) noexcept
{
    return static_cast<int> (value->load (std::memory_order_relaxed));
}

float plain (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}
} // namespace

HalvexAudioProcessor::HalvexAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (apvts),
      editorSession (apvts, presetManager, [this] { flushPendingReset(); })
{
    namespace ID = halvex::ParamIDs;

    auto bandParameters = [this] (const ID::BandIDs& ids) {
        return BandParameters { rawParameter (apvts, ids.shapeType),
                                rawParameter (apvts, ids.shapeAmount),
                                rawParameter (apvts, ids.warpType),
                                rawParameter (apvts, ids.warpAmount),
                                rawParameter (apvts, ids.satType),
                                rawParameter (apvts, ids.satAmount),
                                rawParameter (apvts, ids.circuitryType),
                                rawParameter (apvts, ids.dryWet),
                                rawParameter (apvts, ids.outputLevel) };
    };

    topParameters = bandParameters (ID::topBand);
    bottomParameters = bandParameters (ID::bottomBand);
    splitModeParameter = rawParameter (apvts, ID::splitMode);
    crossoverParameter = rawParameter (apvts, ID::crossover);
    linkBandsParameter = rawParameter (apvts, ID::linkBands);
    exciterTypeParameter = rawParameter (apvts, ID::exciterType);

    // After the state tree's 25, so the host's parameter indices stay as they are.
    addParameter (bypassParameter = new halvex::SwitchParameter (juce::ParameterID { ID::bypass, 0 }, "Bypass", false));

    for (auto* id : listenedParameterIDs)
        apvts.addParameterListener (id, this);

    if (auto* crossover = apvts.getParameter (ID::crossover))
        polyControlReset = std::make_unique<halvex::ParameterResetter> (*crossover);

    blockSettings = readBlockSettings();

    // Some hosts ask for the latency before preparing; it is the same at every sample rate.
    setLatencySamples (juce::roundToInt (makeOversampler()->getLatencyInSamples()));
}

std::unique_ptr<juce::dsp::Oversampling<float>> HalvexAudioProcessor::makeOversampler()
{
    return std::make_unique<juce::dsp::Oversampling<float>> (numProcessingChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
}

HalvexAudioProcessor::~HalvexAudioProcessor()
{
    for (auto* id : listenedParameterIDs)
        apvts.removeParameterListener (id, this);
}

bool HalvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
halvex::BandSettings HalvexAudioProcessor::BandParameters::read() const noexcept
{
    halvex::BandSettings settings;
    settings.shapeAmount = plain (shapeAmount);
    settings.saturationAmount = plain (satAmount);
    settings.dryWet = plain (dryWet);
    settings.outputLevel = plain (outputLevel);
    settings.shapeType = choiceIndex (shapeType);
    settings.warpType = choiceIndex (warpType);
    settings.saturationType = choiceIndex (satType);
    settings.circuitryType = choiceIndex (circuitryType);
    return settings;
}

float HalvexAudioProcessor::BandParameters::warpTarget() const noexcept
{
    return juce::jlimit (0.0f, 1.0f, plain (warpAmount));
}

float HalvexAudioProcessor::bandSplitCutoff (float polyControl) const noexcept
{
    // Kept below the oversampled Nyquist frequency, where the filters would turn unstable.
    return juce::jmin (halvex::crossoverFrequencyFor (polyControl), halvex::maximumCrossoverFrequency (2.0 * static_cast<double> (sampleRate)));
}

bool HalvexAudioProcessor::linkedBands() const noexcept
{
    return plain (linkBandsParameter) > 0.5f;
}

int HalvexAudioProcessor::currentSplitMode() const noexcept
{
    return choiceIndex (splitModeParameter);
}

bool HalvexAudioProcessor::restoreUnderway() const noexcept
{
    return (restoreSequence.load() & 1u) != 0;
}

//==============================================================================
void HalvexAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = static_cast<float> (newSampleRate);
    blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    const auto oversampledBlock = 2 * blockSize;
    const auto oversampledRate = 2.0 * static_cast<double> (sampleRate);

    oversampler = makeOversampler();
    oversampler->reset();
    oversampler->initProcessing (static_cast<size_t> (blockSize));

    // The oversampling filters delay the sound: the host lines other tracks up with it.
    const auto latency = juce::roundToInt (oversampler->getLatencyInSamples());
    setLatencySamples (latency);
    bypass.prepare (newSampleRate, numProcessingChannels, blockSize, latency);

    // Sized for the oversampled block, so that taking the dry copy never reallocates.
    for (auto& band : bands)
    {
        band.prepare (numProcessingChannels, oversampledBlock);
        band.shred = &shredHold;
    }

    const juce::dsp::ProcessSpec spec { oversampledRate, static_cast<juce::uint32> (oversampledBlock), static_cast<juce::uint32> (numProcessingChannels) };
    for (auto* filter : { &lowBandFilter, &highBandFilter })
    {
        filter->reset();
        filter->prepare (spec);
    }

    lowBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

    takeSettledSettings();
    applyBlockSettings();
    lowBandFilter.setCutoffFrequency (crossoverFrequency);
    highBandFilter.setCutoffFrequency (crossoverFrequency);

    for (auto* buffer : { &topBuffer, &bottomBuffer, &mixBuffer })
        buffer->setSize (numProcessingChannels, oversampledBlock);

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
    else if (parameterID == halvex::ParamIDs::splitMode && ! restoreUnderway())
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
void HalvexAudioProcessor::beginRestore() noexcept
{
    if (restoreDepth++ == 0)
        ++restoreSequence;
}

void HalvexAudioProcessor::endRestore() noexcept
{
    if (--restoreDepth == 0)
        ++restoreSequence;
}

void HalvexAudioProcessor::stateRestoreStarting()
{
    beginRestore();

    if (polyControlReset != nullptr)
        polyControlReset->cancel();
}

void HalvexAudioProcessor::stateRestoreFinished()
{
    endRestore();
}

HalvexAudioProcessor::BlockSettings HalvexAudioProcessor::readBlockSettings() const noexcept
{
    BlockSettings next;
    next.top = topParameters.read();
    next.topWarp = topParameters.warpTarget();

    if (linkedBands())
    {
        next.bottom = next.top;
        next.bottomWarp = next.topWarp;
    }
    else
    {
        next.bottom = bottomParameters.read();
        next.bottomWarp = bottomParameters.warpTarget();
    }

    next.splitMode = juce::jlimit (0, 2, currentSplitMode());
    next.exciterType = juce::jlimit (0, 2, choiceIndex (exciterTypeParameter));
    next.bypassed = bypassParameter != nullptr && bypassParameter->get();

    // A reset still on its way to the parameter already counts for the sound.
    const auto pendingReset = polyControlReset != nullptr ? polyControlReset->pendingValue() : std::numeric_limits<float>::quiet_NaN();
    next.polyControl = juce::jlimit (0.0f, 1.0f, std::isnan (pendingReset) ? plain (crossoverParameter) : pendingReset);
    return next;
}

// Takes the parameters only when no restore overlapped the reading; otherwise the previous
// block's settings stay, and the block after the restore takes all of the new ones.
void HalvexAudioProcessor::takeSettledSettings() noexcept
{
    const auto before = restoreSequence.load();
    if ((before & 1u) != 0)
        return;

    const auto next = readBlockSettings();
    std::atomic_thread_fence (std::memory_order_seq_cst);

    if (restoreSequence.load() == before)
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
}

void HalvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (stereoScratch.getNumSamples() == 0 || numChannels == 0 || numSamples == 0)
        return;

    takeSettledSettings();
    applyBlockSettings();

    // Hosts may send more than they announced: work through such blocks in prepared pieces.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);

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

void HalvexAudioProcessor::processPiece (juce::dsp::AudioBlock<float> piece) noexcept
{
    bypass.takeDry (piece);

    // Fully bypassed, the processing rests; the fade back in covers its first samples.
    if (! bypass.isFullyBypassed())
        processStereoBlock (piece);

    bypass.mixDry (piece);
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

    auto upsampled = oversampler->processSamplesUp (hostBlock);
    const auto length = static_cast<int> (upsampled.getNumSamples());
    const auto splitMode = blockSettings.splitMode;

    halvex::splitBands (upsampled, topBuffer, bottomBuffer, splitMode, crossoverFrequency, lowBandFilter, highBandFilter);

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
            halvex::applyLeftRightExciter (mixBuffer, blockSettings.exciterType, amount);
        else if (splitMode == halvex::midSideSplit)
            halvex::applyMidSideExciter (mixBuffer, blockSettings.exciterType, amount, amount * 1.25f);
    }

    for (int ch = 0; ch < numProcessingChannels; ++ch)
        juce::FloatVectorOperations::copy (upsampled.getChannelPointer ((size_t) ch), mixBuffer.getReadPointer (ch), length);

    oversampler->processSamplesDown (hostBlock);
}

//==============================================================================
float HalvexAudioProcessor::getTransferValue (float x) const noexcept
{
    auto& shred = displayShredHold;
    const auto topSettings = topParameters.read();
    const auto topWarp = topParameters.warpTarget();
    const bool linked = linkedBands();

    const auto top = halvex::BandChain::transferSample (topSettings, topWarp, x, bands[0].circuitry.getPublishedMemory(), shred);
    const auto bottom = linked ? halvex::BandChain::transferSample (topSettings, topWarp, x, bands[1].circuitry.getPublishedMemory(), shred)
                               : halvex::BandChain::transferSample (bottomParameters.read(), bottomParameters.warpTarget(), x, bands[1].circuitry.getPublishedMemory(), shred);

    return 0.5f * (top + bottom);
}

juce::AudioProcessorEditor* HalvexAudioProcessor::createEditor()
{
    return new HalvexAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalvexAudioProcessor();
}
