#pragma once

#include "StageLoops.h"

#include <array>
#include <vector>

namespace halvex
{
// Takes DC and the slowest drift out of a band's processed signal: a second-order Butterworth
// high-pass at 5 Hz, 0.02 dB down at 20 Hz. A topology-preserving state-variable form with its
// state in double precision: at 16x of 192 kHz the cutoff is a millionth of the rate, where a
// float state would lose the signal in its rounding.
class DcBlocker
{
public:
    static constexpr double cutoffHz = 5.0;

    // Not on the audio thread: sizes the channels' states and starts them from silence.
    void prepare (int numChannels, double sampleRate);

    // A new rate starts from silence; no allocation.
    void setSampleRate (double sampleRate) noexcept;
    void reset() noexcept;

    // Takes over another blocker's state (prepared alike) without allocating.
    void copyStateFrom (const DcBlocker& other) noexcept;

    // Filters a channel's samples in place. A channel beyond the prepared ones passes unchanged.
    void process (float* samples, int numSamples, int channel) noexcept;

    // The channels of up to two blockers at the same rate, to be run side by side: each sample
    // waits on its own channel's state only, so the CPU works on all of them at once.
    class Channels
    {
    public:
        // blocking false: the blocker only follows the samples, leaving them as they are, so a
        // band with nothing to block stays bit-exact and can start blocking without a jump.
        void add (DcBlocker& blocker, float* const* channels, int numChannels, bool blocking) noexcept;

    private:
        friend class DcBlocker;
        static constexpr int capacity = 4; // both bands' two channels
        std::array<float*, capacity> samples {};
        std::array<DcBlocker*, capacity> owners {};
        std::array<int, capacity> indices {};
        std::array<bool, capacity> writes {};
        int count = 0;
    };

    // Every channel added, in place, numSamples each: the same bits as process on each alone.
    static void process (Channels& channels, int numSamples) noexcept;

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    static State finiteOrSilent (State) noexcept;

    std::vector<State> states;
    stageloops::SecondOrderStep step;
};
} // namespace halvex
