#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "AutoGainWorker.h"
#include "DetachableTicker.h"
#include "ParameterResetter.h"
#include "Parameters.h"
#include "SwitchParameter.h"
#include "dsp/Engine.h"
#include "dsp/LevelMeter.h"
#include "presets/PresetManager.h"
#include "session/EditorSession.h"
#include "state/ParameterIDs.h"
#include "state/StateRestorer.h"
#include "state/StateVersion.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace halvex
{
class HalvexAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Keeps its presets in PresetManager::defaultFolder(), or in the folder given; neither is
    // touched until presets are asked for.
    HalvexAudioProcessor();
    explicit HalvexAudioProcessor (const juce::File& presetFolder);
    ~HalvexAudioProcessor() override;

    const juce::String getName() const override { return "Halvex"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The plug-in's own bypass, so that the VST3 wrapper keeps no private data of its own in the
    // saved state: it parses that trailer unchecked, and a damaged project would crash the host.
    // The LV2 wrapper would write its "enabled" port into this parameter every cycle, overriding
    // the host's own writes to Bypass; there the port instead arrives as processBlockBypassed,
    // and either of the two bypasses the sound.
    juce::AudioProcessorParameter* getBypassParameter() const override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    // A host that renders offline without preparing again (the LV2 wrapper's freewheel) gets
    // the render factor, its latency and a clean start from the first block it renders.
    void setNonRealtime (bool isNonRealtime) noexcept override;

    // One program; it has a name because hosts list it and an unnamed entry is an error in VST3.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Any thread: the format of the state the host last restored (this build's before any). A
    // newer one was loaded as far as this build understands it; describeUnknownFormat words it.
    halvex::StateFormat getRestoredStateFormat() const noexcept { return { restoredStateVersion.load() }; }

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Any thread: the settings the transfer display probes, read once.
    halvex::TransferSnapshot getTransferSnapshot() const noexcept;

    // Runs one value through both band chains with these settings and returns the mean, each
    // memory model starting from the memory the audio thread last published. Safe while audio
    // runs: it writes no audio state. Message thread only: it moves the display's own Shred hold.
    float getTransferValue (const halvex::TransferSnapshot&, float x) const noexcept;

    // The same with the settings of the moment.
    float getTransferValue (float x) const noexcept { return getTransferValue (getTransferSnapshot(), x); }

    // Message thread: makes a pending split-mode reset of Poly Control now rather than at the
    // next tick of its timer.
    void flushPendingReset();

    // Reports the latency of the oversampling factor now chosen (live or, while the host renders
    // offline, the render factor). A timer does this on its own; hosts restore and prepare on
    // threads of their own, so the reports take turns.
    void updateReportedLatency();

    // Any of the plug-in's parameters by ID, those outside the tree included; null when unknown.
    juce::RangedAudioParameter* getParameterWithID (const juce::String& id) const;

    juce::RangedAudioParameter& getOversamplingParameter() const noexcept { return *oversamplingParameter; }
    juce::RangedAudioParameter& getRenderOversamplingParameter() const noexcept { return *renderOversamplingParameter; }

    // Any thread: how far the modulation moved a target at the end of the last block, as a share
    // of its range, for the editor's rings.
    float getModulationOffset (halvex::ModTarget target) const noexcept
    {
        return engine.getPublishedModulation (target);
    }

    // Any thread: how many auto gains the live analysis has handed to the audio thread so far.
    int getAutoGainHandoverCount() const noexcept { return autoGainWorker.getHandoverCount(); }

    // The oversampling factor a block runs at, for these choices (indices of the two lists, and
    // the 1x switch, which stands for the live choice while on).
    static int
        oversamplingFactorFor (int oversamplingIndex, bool oversamplingOff, int renderIndex, bool offline) noexcept;

    // Every parameter, typed and in the host's order, made before the tree that takes them.
    halvex::PendingParameters pendingParameters;
    const halvex::Parameters parameters { pendingParameters };
    // The sound's parameters; the tree owns them, the processor the others.
    halvex::ParameterTree apvts { *this, pendingParameters, "PARAMETERS" };
    // Every wholesale replacement of the parameters goes through it: the host's state, presets,
    // undo and A/B, a renderer's starting state.
    halvex::StateRestorer restorer { apvts };
    PresetManager presetManager;
    // The editor's scale, A/B slots and undo history (message thread).
    halvex::EditorSession editorSession;
    // The levels coming in from the host and going back to it, for the editor's meters.
    halvex::LevelMeter inputMeter, outputMeter;

private:
    static constexpr int numRatePaths = halvex::Engine::numRatePaths;

    void tick();
    // The audio thread's report when the host switches to or from offline rendering: it never
    // waits, and leaves the report to the timer when another thread is making one.
    void tryUpdateReportedLatency() noexcept;

    static constexpr size_t numOwnParameters = 13;
    std::array<juce::RangedAudioParameter*, numOwnParameters> ownParameters() const;
    // Held while the latency is worked out and reported (the framework's figure is a plain int).
    juce::CriticalSection latencyReportLock;
    bool hostTakesGesturesHere() const;
    static bool sidechainOnByDefault();
    static int
        ratePathFor (int oversamplingIndex, bool oversamplingOff, int renderIndex, int filter, bool offline) noexcept;
    int wantedRatePath() const noexcept;
    bool wantedAntiAliasing() const noexcept;
    halvex::EngineSettings readBlockSettings() const noexcept;
    halvex::Transport readTransport() const noexcept;
    float currentPolyControl() const noexcept;
    bool autoGainOn (int band, bool linked) const noexcept;
    void applyAutoGain (halvex::EngineSettings&) noexcept;
    void analyseAutoGainNow();
    bool readAutoGainRequests (std::array<halvex::AutoGainRequest, 2>&) const;
    void takeSettledSettings() noexcept;
    void process (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept;
    bool linkedBands() const noexcept;
    int currentSplitMode() const noexcept;

    halvex::SwitchParameter* bypassParameter = nullptr;
    juce::AudioParameterChoice* oversamplingParameter = nullptr;
    juce::AudioParameterChoice* renderOversamplingParameter = nullptr;

    // The audio thread's own: written only by the block flow and by prepareToPlay.
    halvex::EngineSettings blockSettings;
    halvex::Engine engine;
    bool bypassedByHost = false; // the LV2 "enabled" port, for this block
    std::atomic<bool> renderModeChanged { false };
    mutable halvex::ShredState displayShredHold; // the transfer display's, apart from the sound's
    std::atomic<int> restoredStateVersion { halvex::stateVersion::current };

    // The split-mode reset of Poly Control, made on the message thread.
    std::unique_ptr<halvex::ParameterResetter> polyControlReset;

    // Auto gains found without the worker: in prepareToPlay (message thread) for the first
    // block, and in offline renders on the audio thread before the block that needs them.
    struct KnownAutoGain
    {
        halvex::AutoGainRequest request;
        float gain = 1.0f;
    };

    halvex::AutoGainAnalyser offlineAnalyser;
    std::array<KnownAutoGain, 2> knownAutoGains {};
    std::atomic<double> preparedRate { 0.0 };

    static constexpr const char* listenedParameterIDs[] = { halvex::ParamIDs::crossover, halvex::ParamIDs::splitMode };

    // The message thread's part of the work, every 20 ms.
    std::unique_ptr<halvex::DetachableTicker> ticker;

    // Last, so that it stops before anything it reads goes.
    halvex::AutoGainWorker autoGainWorker { [this] (auto& requests) { return readAutoGainRequests (requests); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexAudioProcessor)
};
} // namespace halvex
