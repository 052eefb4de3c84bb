#pragma once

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

    // Runs the filter over the samples without changing them: a band with nothing to block keeps
    // its blocker settled on the signal, so blocking can start at any moment without a jump.
    void follow (const float* samples, int numSamples, int channel) noexcept;

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    template <bool writeOutput>
    void run (const float* in, float* out, int numSamples, int channel) noexcept;

    std::vector<State> states;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
};
} // namespace halvex
