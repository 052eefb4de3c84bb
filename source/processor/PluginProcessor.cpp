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
      presetManager (apvts)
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
    addParameter (bypassParameter = new juce::AudioParameterBool (juce::ParameterID { "halvexBypass", 0 }, "Bypass", false));

    for (auto* id : listenedParameterIDs)
        apvts.addParameterListener (id, this);

    if (auto* crossover = apvts.getParameter (ID::crossover))
        polyControlReset = std::make_unique<halvex::ParameterResetter> (*crossover);

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (numProcessingChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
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

//==============================================================================
void HalvexAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = static_cast<float> (newSampleRate);
    blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    const auto oversampledBlock = 2 * blockSize;
    const auto oversampledRate = 2.0 * static_cast<double> (sampleRate);

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (numProcessingChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->reset();
    oversampler->initProcessing (static_cast<size_t> (blockSize));

    // Sized for the oversampled block, so that taking the dry copy never reallocates.
    for (auto& band : bands)
        band.prepare (numProcessingChannels, oversampledBlock);

    const juce::dsp::ProcessSpec spec { oversampledRate, static_cast<juce::uint32> (oversampledBlock), static_cast<juce::uint32> (numProcessingChannels) };
    for (auto* filter : { &lowBandFilter, &highBandFilter })
    {
        filter->reset();
        filter->prepare (spec);
    }

    lowBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highBandFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

    const auto cutoff = bandSplitCutoff (plain (crossoverParameter));
    crossoverFrequency = cutoff;
    lowBandFilter.setCutoffFrequency (cutoff);
    highBandFilter.setCutoffFrequency (cutoff);

    for (auto* buffer : { &topBuffer, &bottomBuffer, &mixBuffer })
        buffer->setSize (numProcessingChannels, oversampledBlock);

    stereoScratch.setSize (numProcessingChannels, blockSize);
}

void HalvexAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == halvex::ParamIDs::crossover)
    {
        if (currentSplitMode() == halvex::bandSplit)
        {
            crossoverFrequency = halvex::crossoverFrequencyFor (newValue);
            exciterAmount = 0.0f;
        }
        else
        {
            exciterAmount = juce::jlimit (0.0f, 1.0f, newValue);
            crossoverFrequency = 0.0f;
        }
    }
    else if (parameterID == halvex::ParamIDs::exciterType)
    {
        exciterType = static_cast<int> (newValue);
    }
}

//==============================================================================
void HalvexAudioProcessor::stateRestoreStarting()
{
    restoringState = true;

    if (polyControlReset != nullptr)
        polyControlReset->cancel();
}

void HalvexAudioProcessor::stateRestoreFinished()
{
    // Published before the flag drops, so no block sees the new mode without either.
    restoredSplitMode = currentSplitMode();
    restoringState = false;
}

void HalvexAudioProcessor::updateBandSettings() noexcept
{
    const auto mode = currentSplitMode();

    if (const auto restored = restoredSplitMode.exchange (-1); restored >= 0)
        lastSplitMode = restored;

    // Only a change by the user or the host's automation resets Poly Control; the first
    // block and restored states keep the value they bring.
    if (mode != lastSplitMode)
    {
        const bool adoptSilently = lastSplitMode < 0 || restoringState.load();

        if (! adoptSilently && polyControlReset != nullptr)
            polyControlReset->request (mode == halvex::bandSplit ? 0.5f : 0.0f);

        lastSplitMode = mode;
    }

    bands[0].settings = topParameters.read();
    bands[0].warpAmount.setTargetValue (topParameters.warpTarget());

    if (linkedBands())
    {
        bands[1].settings = bands[0].settings;
        bands[1].warpAmount.setTargetValue (juce::jlimit (0.0f, 1.0f, bands[0].warpAmount.getTargetValue()));
    }
    else
    {
        bands[1].settings = bottomParameters.read();
        bands[1].warpAmount.setTargetValue (bottomParameters.warpTarget());
    }
}

void HalvexAudioProcessor::readWorkingValues() noexcept
{
    splitMode = currentSplitMode();
    exciterType = juce::jlimit (0, 2, choiceIndex (exciterTypeParameter));

    // A reset still on its way to the parameter already counts for the sound.
    const auto pendingReset = polyControlReset != nullptr ? polyControlReset->pendingValue() : std::numeric_limits<float>::quiet_NaN();
    const auto c = juce::jlimit (0.0f, 1.0f, std::isnan (pendingReset) ? plain (crossoverParameter) : pendingReset);

    if (splitMode == halvex::bandSplit)
    {
        crossoverFrequency = bandSplitCutoff (c);
        exciterAmount = 0.0f;
    }
    else
    {
        exciterAmount = c;
    }
}

void HalvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (stereoScratch.getNumSamples() == 0 || numChannels == 0 || numSamples == 0 || bypassParameter->get())
        return;

    updateBandSettings();
    readWorkingValues();

    // Hosts may send more than they announced: work through such blocks in prepared pieces.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);

        if (numChannels >= numProcessingChannels)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            processStereoBlock (block.getSubsetChannelBlock (0, numProcessingChannels).getSubBlock ((size_t) start, (size_t) length));
        }
        else
        {
            // A lone channel runs as dual mono and gets the left output back.
            for (int ch = 0; ch < numProcessingChannels; ++ch)
                stereoScratch.copyFrom (ch, 0, buffer, 0, start, length);

            processStereoBlock (juce::dsp::AudioBlock<float> (stereoScratch).getSubBlock (0, (size_t) length));
            buffer.copyFrom (0, start, stereoScratch, 0, 0, length);
        }
    }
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

    halvex::splitBands (upsampled, topBuffer, bottomBuffer, splitMode, crossoverFrequency.load(), lowBandFilter, highBandFilter);

    bands[0].dryBuffer.makeCopyOf (topBuffer, true);
    bands[1].dryBuffer.makeCopyOf (bottomBuffer, true);

    bands[0].process (topBuffer);
    bands[1].process (bottomBuffer);

    mixBuffer.setSize (numProcessingChannels, length, false, false, true);
    halvex::recombineBands (topBuffer, bottomBuffer, mixBuffer, splitMode);

    const auto amount = exciterAmount.load();
    if (amount > 0.001f)
    {
        if (splitMode == halvex::leftRightSplit)
            halvex::applyLeftRightExciter (mixBuffer, exciterType, amount);
        else if (splitMode == halvex::midSideSplit)
            halvex::applyMidSideExciter (mixBuffer, exciterType, amount, amount * 1.25f);
    }

    for (int ch = 0; ch < numProcessingChannels; ++ch)
        juce::FloatVectorOperations::copy (upsampled.getChannelPointer ((size_t) ch), mixBuffer.getReadPointer (ch), length);

    oversampler->processSamplesDown (hostBlock);
}

//==============================================================================
float HalvexAudioProcessor::getTransferValue (float x) const noexcept
{
    const auto topSettings = topParameters.read();
    const auto topWarp = topParameters.warpTarget();
    const bool linked = linkedBands();

    const auto top = halvex::BandChain::transferSample (topSettings, topWarp, x, bands[0].circuitry.getPublishedMemory());
    const auto bottom = linked ? halvex::BandChain::transferSample (topSettings, topWarp, x, bands[1].circuitry.getPublishedMemory())
                               : halvex::BandChain::transferSample (bottomParameters.read(), bottomParameters.warpTarget(), x, bands[1].circuitry.getPublishedMemory());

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
