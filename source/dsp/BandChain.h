#pragma once

#include "BandAdaa.h"
#include "CircuitryModel.h"
#include "DcBlocker.h"
#include "TunedRate.h"
#include "WarpAlgorithms.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace halvex
{
// A band's settings for the current block, written once per block.
struct BandSettings
{
    float shapeAmount = 0.0f;
    float saturationAmount = 0.0f;
    float dryWet = 1.0f; // 0 = dry only, 1 = processed only
    float outputLevel = 1.0f; // used limited to 0..2
    int shapeType = 0;
    int warpType = 0;
    int saturationType = 0;
    int circuitryType = 0;

    bool operator== (const BandSettings& other) const noexcept
    {
        return shapeAmount == other.shapeAmount && saturationAmount == other.saturationAmount && dryWet == other.dryWet
               && outputLevel == other.outputLevel && shapeType == other.shapeType && warpType == other.warpType
               && saturationType == other.saturationType && circuitryType == other.circuitryType;
    }

    bool operator!= (const BandSettings& other) const noexcept { return ! (*this == other); }
};

// Where a piece of samples lies in the span a change of setting ramps over: the span's samples
// before the piece and its whole length. A piece that is a span of its own (length 0) ramps from
// its first sample to its last, so cutting a span into pieces anywhere gives the same ramp.
struct RampPlace
{
    int before = 0;
    int length = 0; // 0: the piece's own length

    RampPlace scaledBy (int factor) const noexcept { return { before * factor, length * factor }; }
};

// One band's chain: shape, warp, saturation, circuitry, the DC blocker, then dry/wet and output
// level. Everything it keeps from sample to sample (Shred's holds, the circuitry memory, the
// DC blocker, the last mix) is per channel, so no block boundary and no other band moves it.
class BandChain
{
public:
    // Not on the audio thread: sizes the dry copy for the largest block and the per-channel
    // state for the channels, and starts it from silence at the given (oversampled) rate.
    void prepare (int numChannels, int maxSamples, double sampleRate = tunedRate);

    // The rate the chain runs at, for the parts defined in time (Shred's hold, the circuitry
    // drift, the DC blocker). Restarts the DC blocker; no allocation.
    void setSampleRate (double oversampledRate) noexcept;

    // The next block mixes at the settings' Dry/Wet and Output Level from its first sample, with
    // no ramp from the last: for a start from silence (prepare does it too).
    void settleMix() noexcept;

    // Takes over another chain's state and settings (prepared alike), without allocating: the
    // way to run an old and a new setting side by side from the same point. The anti-aliased
    // stages' state comes along, their tables do not (see swapTablesWith).
    void copyStateFrom (const BandChain& other) noexcept;

    // Anti-aliasing: the memoryless stages in their first-order antiderivative form, the chain
    // and its dry copy delayed by wholeDelay samples (at least BandAdaa::minDelay) in all.
    // Starts the anti-aliased stages from silence; no allocation.
    void setAntiAliasing (bool on, int wholeDelay) noexcept;
    bool isAntiAliased() const noexcept { return adaa.isOn(); }

    // Exchanges the anti-aliased stages' tables with another chain, without allocating.
    void swapTablesWith (BandChain& other) noexcept { adaa.swapTablesWith (other.adaa); }

    // Runs the chain in place over every channel and sample, mixing against dryBuffer, which
    // must hold at least as many channels and samples as the buffer. A change of Dry/Wet or
    // Output Level since the last call ramps across the block instead of stepping. The same as
    // runStages, blockDc and mix in turn.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // process in its three steps, for a caller that blocks the DC of two bands at once. With
    // anti-aliasing on, runStages delays the dry copy too.
    void runStages (juce::AudioBuffer<float>& buffer) noexcept;
    // A piece that starts its span ramps from where the last span ended; a later piece of the
    // same span goes on along that ramp.
    void mix (juce::AudioBuffer<float>& buffer, RampPlace place = {}) noexcept;

    // The DC blockers of one chain, or of two side by side (the same bits, in about the time of
    // one), over the blocks their stages just ran on; both blocks of the same length.
    static void blockDc (BandChain& first,
                         juce::AudioBuffer<float>& firstBuffer,
                         BandChain* second,
                         juce::AudioBuffer<float>& secondBuffer) noexcept;

    // The stages alone for one sample (no DC blocker, no mix), updating the given circuitry
    // memory and Shred hold as the block form does: the same bits as process's stage work.
    static float stagesSample (const BandSettings& bandSettings,
                               float currentWarpAmount,
                               float x,
                               float& circuitryMemory,
                               ShredState& shred) noexcept;

    // The Output Level as the mix applies it, limited to 0..2.
    static float mixGain (const BandSettings& bandSettings) noexcept;

    // The curves of the chain for one sample with x as its own dry value, for a caller on
    // another thread: it reads only its arguments and writes no chain state (only the caller's
    // Shred hold moves). A memory model starts from circuitryMemory and updates a local copy.
    // No DC blocker: this is the curve the sound is shaped by.
    static float transferSample (const BandSettings& bandSettings,
                                 float currentWarpAmount,
                                 float x,
                                 float circuitryMemory,
                                 ShredState& shred) noexcept;

    // True when transferSample's result depends on more than its arguments: an active Shred
    // hold, or a circuitry model with a memory. Its values can then change from call to call.
    static bool transferCarriesState (const BandSettings& bandSettings, float currentWarpAmount) noexcept;

    // True when some stage changes the sound; otherwise the band passes its input on.
    static bool isActive (const BandSettings& bandSettings, float currentWarpAmount) noexcept;

    BandSettings settings;
    juce::AudioBuffer<float> dryBuffer;
    float warpAmount = 0.0f; // apart from settings: the transfer display probes it on its own
    // The band's loudness match, before the Output Level trim; 1 leaves the mix as it was.
    float autoGain = 1.0f;
    CircuitryModel circuitry;
    std::vector<ShredState> shredHolds; // one per channel

private:
    void runAntiAliasedStages (float* const* channels, int numChannels, int numSamples) noexcept;

    BandAdaa adaa;
    DcBlocker dcBlocker;
    CircuitryCoefficients circuitryCoefficients { 1.0f };
    float lastDryWet = 0.0f, lastGain = 0.0f; // the mix the last block ended on; NaN: none yet
    float rampFromDryWet = 0.0f, rampFromGain = 0.0f; // where the span being played started
};
} // namespace halvex
