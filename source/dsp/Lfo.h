#pragma once

#include <cstdint>

namespace halvex
{
// Where the host's song is, once per block. Without a running transport the LFO runs freely.
struct Transport
{
    bool playing = false;
    double quarterNotes = 0.0; // the song position at the block's first sample
    double seconds = 0.0; // the same position in seconds
    double bpm = 120.0;
};

struct LfoSettings
{
    int shape = 0; // LfoShape
    bool synced = false;
    double rateHz = 1.0; // free
    double quarterNotesPerCycle = 1.0; // synced
};

// The LFO: a phase counted in whole cycles, taken from the host's song position at every block
// while the transport runs (so a render or a loop replays the same wobble) and running on its
// own otherwise. Values are -1..1; sample and hold draws one value per cycle from the cycle's
// number, so it too repeats with the song.
class Lfo
{
public:
    // At the start of each block, before the pieces of the block are advanced through.
    void startBlock (const LfoSettings&, const Transport&, double sampleRate) noexcept;

    float value() const noexcept { return valueAt (cycles, settings.shape); }

    // Counted from the last point the phase was set, so that however the samples are cut into
    // pieces, the same sample finds the same phase.
    void advance (int numSamples) noexcept
    {
        samplesSinceAnchor += numSamples;
        cycles = anchorCycles + (double) samplesSinceAnchor * cyclesPerSample;
    }

    double getCycles() const noexcept { return cycles; }
    void reset() noexcept { anchorAt (0.0); }

    // The waveform, for a position in cycles.
    static float valueAt (double cycles, int shape) noexcept;

private:
    void anchorAt (double position) noexcept
    {
        anchorCycles = cycles = position;
        samplesSinceAnchor = 0;
    }

    LfoSettings settings;
    double cycles = 0.0, anchorCycles = 0.0;
    std::int64_t samplesSinceAnchor = 0;
    double cyclesPerSample = 0.0;
};
} // namespace halvex
