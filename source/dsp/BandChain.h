#pragma once

#include "CircuitryModel.h"
#include "WarpAlgorithms.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

// One band's chain: shape, warp, saturation, circuitry, then dry/wet and output level.
class BandChain
{
public:
    // Sizes the dry copy for the largest block and the circuitry memory for the channels.
    void prepare (int numChannels, int maxSamples);

    // Runs the chain in place over every channel and sample, mixing against dryBuffer, which
    // must hold at least as many channels and samples as the buffer.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The same chain for one sample of a channel, with the given dry value.
    float processSample (float x, int channel, float dry) noexcept;

    // The chain for one sample with x as its own dry value, for a caller on another thread: it
    // reads only its arguments and writes no chain state (only the caller's Shred hold moves).
    // A memory model starts from circuitryMemory and updates a local copy.
    static float transferSample (const BandSettings& bandSettings,
                                 float currentWarpAmount,
                                 float x,
                                 float circuitryMemory,
                                 ShredState& shred) noexcept;

    // True when transferSample's result depends on more than its arguments: an active Shred
    // hold, or a circuitry model with a memory. Its values can then change from call to call.
    static bool transferCarriesState (const BandSettings& bandSettings, float currentWarpAmount) noexcept;

    BandSettings settings;
    juce::AudioBuffer<float> dryBuffer;
    float warpAmount = 0.0f; // apart from settings: the transfer display probes it on its own
    CircuitryModel circuitry;

    // The oversampling factor over 2 (1, 2, 4 or 8) the block form runs at: the circuitry
    // drift keeps its speed in time at every rate.
    int rateMultiple = 1;

    // The "Shred" hold, owned by whoever runs the chains (a processor shares one between its
    // bands); never null.
    ShredState* shred = &ownShred;

private:
    ShredState ownShred;
};
} // namespace halvex
