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
    void advance (int numSamples) noexcept { cycles += numSamples * cyclesPerSample; }

    double getCycles() const noexcept { return cycles; }
    void reset() noexcept { cycles = 0.0; }

    // The waveform, for a position in cycles.
    static float valueAt (double cycles, int shape) noexcept;

private:
    LfoSettings settings;
    double cycles = 0.0;
    double cyclesPerSample = 0.0;
};
} // namespace halvex
