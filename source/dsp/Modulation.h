#pragma once

#include "EnvelopeFollower.h"
#include "Lfo.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace halvex
{
struct FollowerSettings
{
    double attackSeconds = 0.01;
    double releaseSeconds = 0.15;
    float sensitivity = 1.0f; // the gain in front of the detector, as a factor
    bool listensToSidechain = false;
};

struct ModSlot
{
    int source = 0; // ModSource
    int target = 0; // ModTarget
    float depth = 0.0f; // -1..1 of the target's whole range

    bool isInUse() const noexcept
    {
        return source > 0 && source < (int) modSources.size() && target >= 0 && target < numModTargets && depth != 0.0f
               && std::isfinite (depth);
    }
};

// The modulation a block runs with, taken from the parameters with the rest of the settings.
struct ModulationSettings
{
    std::array<FollowerSettings, 2> followers {}; // Top, Bottom
    LfoSettings lfo;
    std::array<ModSlot, ParamIDs::numModSlots> slots {};

    bool anySlotInUse() const noexcept
    {
        for (const auto& slot : slots)
            if (slot.isInUse())
                return true;
        return false;
    }
};

// The sources (a follower per band, the LFO) and the four slots that add them to their targets.
// Each target gets the sum of its slots' depth times source, as a share of its whole range,
// eased by a one-pole of a few milliseconds so a square wave, a sample and hold or a fast
// attack never steps a setting; the engine adds it to the setting the glides reached, in steps
// of a millisecond laid on the stream from its start, so the block size changes nothing. With no slot in use and nothing still easing out, the engine
// asks nothing of it and the sound is the one without modulation, bit for bit.
class Modulator
{
public:
    // The easing's time constant: a step takes 11 ms from 10 % to 90 %, as long as a glide of a
    // parameter's takes to cross most of its way; a 20 Hz LFO keeps 85 % of its swing.
    static constexpr double easeSeconds = 0.005;

    // Not on the audio thread's hot path: starts every source from rest.
    void prepare (double hostSampleRate) noexcept;

    // Once per block, before its pieces.
    void startBlock (const ModulationSettings&, const Transport&, bool sidechainConnected) noexcept;

    // True while some slot is in use or a target still eases back to its setting.
    bool isActive() const noexcept { return active; }

    // At the start of each step the offsets hold through: eases the targets' offsets towards
    // what the sources give now, by as much as a step of that many host samples takes.
    void beginStep (int numHostSamples) noexcept;

    // For each piece of host samples, after its step began: moves the LFO and the followers
    // that listen to the sidechain on across it (sidechain: its channels at the piece's first
    // sample, or null). However a step is cut into pieces, the sources end up the same.
    void advance (int numHostSamples, const float* const* sidechain, int sidechainChannels) noexcept;

    // After a piece: the followers that listen to their band take its split input.
    bool followsBand (int band) const noexcept
    {
        return followerInUse[(size_t) band] && ! followsSidechain[(size_t) band];
    }
    void followBand (int band, const juce::AudioBuffer<float>& bandInput, double oversampledRate) noexcept;

    // The offset of a target for the piece, as a share of the target's range.
    float offset (ModTarget target) const noexcept { return offsets[(size_t) target]; }

    // Any thread: the offsets as the last block left them, for the editor's rings.
    float getPublishedOffset (int target) const noexcept;
    void publish() noexcept;

    float sourceValue (int source) const noexcept;

private:
    ModulationSettings settings;
    std::array<EnvelopeFollower, 2> followers;
    Lfo lfo;
    std::array<float, numModTargets> offsets {};
    std::array<std::atomic<float>, numModTargets> publishedOffsets {};
    std::array<bool, 2> followerInUse {}, followsSidechain {};
    double hostRate = 44100.0;
    bool active = false;
};
} // namespace halvex
