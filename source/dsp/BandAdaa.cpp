/*
 * Holds the per-band state that the anti-aliased stages share: one antiderivative table per stage,
 * each stage's last input per channel, and the histories that pad the processed and dry paths to
 * one whole delay. prepare sizes everything off the audio thread, and reset sets the delay and
 * clears the state. setSampleRate turns the settle and build times into sample counts, which
 * planTable counts against as blocks run. delayDry and delayProcessed both go through delayBy: the
 * dry copy by the full delay, the processed signal by whatever the stages have not already added.
 */
#include "BandAdaa.h"

#include "Antiderivatives.h"
#include "WarpAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvex
{
void BandAdaa::prepare (int numChannels)
{
    // A negative channel count prepares no channels.
    const auto count = (size_t) std::max (0, numChannels);
    prepareFixedTables();

    // Saturation has closed forms and tables shared by every chain; shape's widest table is
    // Harmonic Clip's.
    tables[shapeStage].prepare (AntiderivativeTable::largestCellCount);
    tables[warpStage].prepare (WarpAdaa<WarpCurve<0>>::cellCount);
    tables[saturationStage].prepare (1);

    channels.assign (count, {});
    dry.assign (count, {});
    processed.assign (count, {});
    // The current delay is passed back in, so preparing again keeps it, clamped once more.
    reset (delay);
}

void BandAdaa::reset (int wholeDelay) noexcept
{
    // 20 becomes 16 and 0 becomes 2.
    delay = std::clamp (wholeDelay, minDelay, maxDelay);

    for (auto& stages : channels)
        stages = {};

    for (auto* histories : { &dry, &processed })
        for (auto& history : *histories)
            history = {};

    // -1 differs from every amount a stage runs at (those are above zero), so the next planTable
    // call starts the rest count afresh.
    lastAmount.fill (-1.0f);
    restingFor.fill (0);
    scratch = {};
}

// Rounds up and never returns less than 1, so buildSamples is never 0 and planTable's division is
// defined. At 96 kHz, 0.002 s gives 192 and 0.032 s gives 3072.
static int samplesOf (double seconds, double rate) noexcept { return std::max (1, (int) std::ceil (seconds * rate)); }

void BandAdaa::setSampleRate (double rate) noexcept
{
    settleSamples = samplesOf (settleSeconds, rate);
    buildSamples = samplesOf (buildSeconds, rate);
}

int BandAdaa::samplesUntilTable (double rate) noexcept
{
    return samplesOf (settleSeconds, rate) + samplesOf (buildSeconds, rate);
}

AdaaChannel& BandAdaa::channel (int stage, int ch) noexcept
{
    // A channel out of range gets the scratch entry, cleared first, so its writes reach no
    // prepared channel.
    if (ch < 0 || (size_t) ch >= channels.size())
        return scratch = {};

    return channels[(size_t) ch][(size_t) stage];
}

BandAdaa::TablePlan BandAdaa::planTable (int stage, float amount, int numSamples) noexcept
{
    auto& last = lastAmount[(size_t) stage];
    auto& resting = restingFor[(size_t) stage];

    // Written as !(==) so that a NaN amount, never equal to itself, counts as a change on every
    // call.
    if (! (last == amount))
    {
        last = amount;
        resting = 0;
    }

    const auto ready = settleSamples + buildSamples;
    const auto length = std::max (0, numSamples);
    // The count stops at ready, so it cannot overflow however long an amount rests.
    const auto restedAfter = std::min (ready, resting + length);

    TablePlan plan;
    // At 96 kHz, ready is 3264. With resting at 3200 and a 256-sample piece, restedAfter is 3264,
    // the share is (3264 - 192) / 3072 = 1 and from is 64. With resting at 0 the share is 64 /
    // 3072 and from is 256, so no sample uses the table.
    plan.buildShare = std::clamp ((double) (restedAfter - settleSamples) / (double) buildSamples, 0.0, 1.0);
    plan.from = std::clamp (ready - resting, 0, length);
    resting = restedAfter;
    return plan;
}

void BandAdaa::follow (int stage, float* const* samples, int numChannels, int numSamples) noexcept
{
    if (numSamples > 0)
        for (int ch = 0; ch < numChannels; ++ch)
            channel (stage, ch).previous = samples[ch][numSamples - 1];

    // An idle stage forgets its amount, so when it comes back its table waits out the whole settle
    // and build again.
    lastAmount[(size_t) stage] = -1.0f;
    restingFor[(size_t) stage] = 0;
}

// Delays by halfSamples / 2 samples (at most maxDelay): whole ones plainly, a half one as the
// average of two neighbours, the same lag (and the same gentle top-end loss) an anti-aliased
// stage has. The history and a chunk of the input go through one line, so the loop reads
// straight runs and vectorises.
void BandAdaa::delayBy (History& history, float* x, int numSamples, int halfSamples) noexcept
{
    constexpr int kept = maxDelay;
    constexpr int chunk = 256;
    // A value of 5 gives two whole samples and a half. A value of 33 gives 16 whole samples and no
    // half, because a half past the history's end is dropped.
    const auto whole = std::min (halfSamples / 2, kept);
    const bool half = (halfSamples & 1) != 0 && whole < kept;

    std::array<float, kept + chunk> line;
    // The line is the kept history followed by the chunk, so index kept - whole is the input that
    // lies whole samples back.
    std::copy (history.samples.begin(), history.samples.end(), line.begin());

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int length = std::min (chunk, numSamples - start);
        auto* out = x + start;
        std::copy_n (out, length, line.begin() + kept);
        const auto* newer = line.data() + kept - whole;

        if (half)
        {
            // half is set only when whole < kept, so older never reads before the start of line.
            const auto* older = newer - 1;
            for (int i = 0; i < length; ++i)
                out[i] = 0.5f * newer[i] + 0.5f * older[i];
        }
        else
        {
            std::copy_n (newer, length, out);
        }

        // The newest inputs become the next chunk's history (the ranges overlap only with the
        // source after the destination, which a forward copy allows).
        std::copy (line.begin() + length, line.begin() + length + kept, line.begin());
    }

    // The first kept entries of line are now the last kept inputs, oldest first.
    std::copy_n (line.begin(), kept, history.samples.begin());
}

void BandAdaa::delayDry (float* const* samples, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < std::min (numChannels, (int) dry.size()); ++ch)
        delayBy (dry[(size_t) ch], samples[ch], numSamples, 2 * delay);
}

void BandAdaa::delayProcessed (float* const* samples, int numChannels, int numSamples, int halfSamples) noexcept
{
    // Only the part the stages did not add is applied. With delay 2 and three stages active, 4 - 3
    // = 1 half sample; the result never drops below 0.
    const auto rest = std::max (0, 2 * delay - halfSamples);

    for (int ch = 0; ch < std::min (numChannels, (int) processed.size()); ++ch)
        delayBy (processed[(size_t) ch], samples[ch], numSamples, rest);
}

void BandAdaa::copyStateFrom (const BandAdaa& other) noexcept
{
    // Copies only as many channels as both sides have. The tables stay where they are.
    std::copy_n (other.channels.begin(), std::min (channels.size(), other.channels.size()), channels.begin());
    std::copy_n (other.dry.begin(), std::min (dry.size(), other.dry.size()), dry.begin());
    std::copy_n (other.processed.begin(), std::min (processed.size(), other.processed.size()), processed.begin());
    lastAmount = other.lastAmount;
    restingFor = other.restingFor;
    settleSamples = other.settleSamples;
    delay = other.delay;
    on = other.on;
}

void BandAdaa::swapTablesWith (BandAdaa& other) noexcept { std::swap (tables, other.tables); }
} // namespace halvex
