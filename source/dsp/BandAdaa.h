#pragma once

#include "AdaaLoop.h"
#include "AntiderivativeTable.h"

#include <array>
#include <vector>

namespace halvex
{
// What one band chain keeps for its anti-aliased stages: a table per tabulated stage, each
// stage's last input per channel, and the short delays that make the chain's delay whole.
//
// Each anti-aliased stage lags by half a sample. The chain runs up to three of them (shape,
// warp, saturation; Shred and the circuitry run as they are), so the processed signal is
// topped up with plain delay, and a half-sample average when the count is odd, to a fixed whole
// delay whatever runs; the dry copy gets the same delay. Latency stays exact and constant.
class BandAdaa
{
public:
    static constexpr int numStages = 3; // shape, warp, saturation
    static constexpr int shapeStage = 0, warpStage = 1, saturationStage = 2;
    // The longest whole delay, in (oversampled) samples, and the shortest: three half samples
    // round up to two.
    static constexpr int maxDelay = 16, minDelay = 2;

    // Not on the audio thread: sizes the tables and the per-channel state.
    void prepare (int numChannels);

    // Starts every stage and delay from silence, delaying by wholeDelay samples (limited to
    // minDelay..maxDelay). No allocation.
    void reset (int wholeDelay) noexcept;

    bool isOn() const noexcept { return on; }
    void setOn (bool shouldBeOn) noexcept { on = shouldBeOn; }
    int getDelay() const noexcept { return delay; }

    // The stage's last input for the channel (a scratch one past the channels prepared).
    AdaaChannel& channel (int stage, int ch) noexcept;

    AntiderivativeTable& table (int stage) noexcept { return tables[(size_t) stage]; }

    // How long an amount must rest before a tabulated stage starts building its table for it,
    // and how long the building is spread over, at what rate the chain runs. The rest is longer
    // than a glide's or the modulation's steps, so that while an amount glides or is modulated
    // no table is built (the stage averages its plain output instead); the spread keeps each
    // block's share of the work small (a whole table takes up to about 1.4 ms). Counted in
    // samples, so the block size changes nothing: the table takes over at the same sample.
    static constexpr double settleSeconds = 0.002;
    static constexpr double buildSeconds = 0.032;
    void setSampleRate (double rate) noexcept;

    // Samples from an amount's last change until its table takes over, at this rate.
    static int samplesUntilTable (double rate) noexcept;

    // For a tabulated stage about to run a piece of numSamples at this amount: how much of its
    // table may be built by the piece's end, and the first sample at which the stage may use the
    // table (numSamples: none of them). Counts the piece as run.
    struct TablePlan
    {
        double buildShare = 0.0;
        int from = 0;
    };
    TablePlan planTable (int stage, float amount, int numSamples) noexcept;

    // An idle stage follows its input, so that it starts without a step when it comes on.
    void follow (int stage, float* const* channels, int numChannels, int numSamples) noexcept;

    // Delays the dry copy by the whole delay, and the processed signal, which the anti-aliased
    // stages already delayed by halfSamples half samples, by the rest.
    void delayDry (float* const* channels, int numChannels, int numSamples) noexcept;
    void delayProcessed (float* const* channels, int numChannels, int numSamples, int halfSamples) noexcept;

    // Takes over another band's state, not its tables (prepared alike); no allocation.
    void copyStateFrom (const BandAdaa& other) noexcept;

    // Exchanges the tables with another band: a crossfade's old processing keeps the tables
    // it built, the new one builds its own.
    void swapTablesWith (BandAdaa& other) noexcept;

private:
    // The last inputs of one channel, oldest first: as many as the longest delay reads back.
    struct History
    {
        std::array<float, maxDelay> samples {};
    };

    static void delayBy (History&, float* x, int numSamples, int halfSamples) noexcept;

    std::array<AntiderivativeTable, numStages> tables;
    std::vector<std::array<AdaaChannel, numStages>> channels;
    std::vector<History> dry, processed;
    std::array<float, numStages> lastAmount {};
    std::array<int, numStages> restingFor {};
    int settleSamples = 192, buildSamples = 3072;
    AdaaChannel scratch;
    int delay = minDelay;
    bool on = false;
};
} // namespace halvex
