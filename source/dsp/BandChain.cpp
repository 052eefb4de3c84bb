/*
 * Runs one band's chain: shape, warp, saturation and circuitry stages over a block, then a DC
 * blocker on the processed signal, then a Dry/Wet and gain mix against dryBuffer. The caller fills
 * dryBuffer with the band's input before process. runStages runs plain SIMD loops, or, when the
 * BandAdaa is on, anti-aliased forms padded to a fixed delay. Shred holds, circuitry memory, the
 * blocker and the last mix carry over between blocks. Static single-sample forms compute the same
 * stages for one input.
 */
#include "BandChain.h"

#include "AdaaStages.h"
#include "StageKernels.h"
#include "StageLoops.h"
#include "TrimTables.h"
#include "TunedRate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace halvex
{
namespace
{
    // A stage at or below this amount is skipped, curve and all.
    constexpr float idleAmount = 0.0001f;

    // The band chain always drives its circuitry at 1, so the coefficients are worked out once:
    // per call they would cost the single-sample forms six transcendental functions a sample.
    const CircuitryCoefficients chainCircuitry (1.0f);

    // The memory models drift at a rate per tuned sample; at any other rate each sample moves
    // the memory proportionally more or less, so the drift keeps its speed in time.
    CircuitryCoefficients circuitryAtRate (double oversampledRate) noexcept
    {
        // If tunedStepsPerSample gave 0.5 at some rate, each drift rate would halve there.
        auto k = chainCircuitry;
        const auto scale = static_cast<float> (tunedStepsPerSample (oversampledRate));
        k.eastRate *= scale;
        k.westRate *= scale;
        k.steelerRate *= scale;
        return k;
    }

    // Output Level is held to 0..2 wherever the mix reads it.
    float outputGain (const BandSettings& settings) noexcept { return juce::jlimit (0.0f, 2.0f, settings.outputLevel); }

    // The single-sample chain, in runStages' order and with the same idle tests. Its circuitry
    // uses the fixed chainCircuitry, not rate-scaled coefficients. memory and shred carry the
    // sample's state for the caller.
    float stagesOf (const BandSettings& settings, float warpAmount, float x, float& memory, ShredState& shred) noexcept
    {
        if (settings.shapeAmount > idleAmount)
        {
            const auto trim = trimGainAt (shapeTrimGains, settings.shapeType);
            x = withShapeCurve (settings.shapeType,
                                settings.shapeAmount,
                                [&] (const auto& curve) noexcept
                                { return blendStage (x, curve, trim, settings.shapeAmount); });
        }

        if (warpAmount > idleAmount)
        {
            const auto trim = trimGainAt (warpTrimGains, settings.warpType);
            x = withWarpCurve (settings.warpType,
                               warpAmount,
                               [&] (const auto& curve) noexcept
                               { return warpStage (x, curve, trim, warpAmount, shred); });
        }

        if (settings.saturationAmount > idleAmount)
        {
            const auto trim = trimGainAt (saturationTrimGains, settings.saturationType);
            x = withSaturationCurve (settings.saturationType,
                                     [&] (const auto& curve) noexcept
                                     { return saturationStage (x, curve, trim, settings.saturationAmount); });
        }

        // Type 0 means no circuitry; any other type runs, since circuitry has no amount.
        if (settings.circuitryType != 0)
        {
            const auto& k = chainCircuitry;
            x = withCircuitryCurve (settings.circuitryType,
                                    k,
                                    [&] (const auto& curve, float trim) noexcept
                                    { return circuitryOutput (x, curve, trim, memory); });
        }

        return x;
    }

    // The channels of one block. Each stage runs over all samples of channel 0, then channel 1:
    // the Shred hold and the circuitry memory are each touched by one stage only, so this gives
    // the per-sample order's result. The memoryless work runs in SIMD batches.
    struct Block
    {
        float* const* channels;
        int numChannels, numSamples;
    };

    template <typename Curve>
    void blendBlock (const Block& block, const Curve& curve, float trim, float amount) noexcept
    {
        // The stage loop is instantiated for the arch that withSimdArch passes in, and each
        // channel runs whole through it.
        withSimdArch (
            [&] (auto arch) noexcept
            {
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::blend<decltype (arch)> (block.channels[ch], block.numSamples, curve, trim, amount);
            });
    }

    template <typename Curve>
    void saturateBlock (const Block& block, const Curve& curve, float trim, float amount) noexcept
    {
        withSimdArch (
            [&] (auto arch) noexcept
            {
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::saturate<decltype (arch)> (block.channels[ch], block.numSamples, curve, trim, amount);
            });
    }

    template <typename Curve>
    void warpBlock (const Block& block,
                    const Curve& curve,
                    float trim,
                    float amount,
                    std::vector<ShredState>& holds) noexcept
    {
        // A curve that holds state runs sample by sample with its channel's hold. A channel past
        // the holds gets a fresh scratch hold each block, so it keeps nothing.
        if constexpr (Curve::holdsState)
        {
            for (int ch = 0; ch < block.numChannels; ++ch)
            {
                ShredState scratch;
                auto& hold = static_cast<size_t> (ch) < holds.size() ? holds[static_cast<size_t> (ch)] : scratch;
                auto* x = block.channels[ch];

                for (int i = 0; i < block.numSamples; ++i)
                    x[i] = warpStage (x[i], curve, trim, amount, hold);
            }
        }
        else
        {
            withSimdArch (
                [&] (auto arch) noexcept
                {
                    for (int ch = 0; ch < block.numChannels; ++ch)
                        stageloops::warp<decltype (arch)> (block.channels[ch], block.numSamples, curve, trim, amount);
                });
        }
    }

    // A channel without a memory entry starts from 0 each block and keeps nothing.
    float memoryOf (const std::vector<float>& memory, int channel) noexcept
    {
        const auto entry = static_cast<size_t> (channel);
        return entry < memory.size() ? memory[entry] : 0.0f;
    }

    void keepMemory (std::vector<float>& memory, int channel, float value) noexcept
    {
        if (const auto entry = static_cast<size_t> (channel); entry < memory.size())
            memory[entry] = value;
    }

    template <typename Curve>
    void circuitryBlock (const Block& block, const Curve& curve, float trim, std::vector<float>& memory) noexcept
    {
        // Every circuitry curve first runs its memoryless part in SIMD. Only curves with memory
        // then take a serial drift pass, carrying m across every sample.
        withSimdArch (
            [&] (auto arch) noexcept
            {
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::circuitry<decltype (arch)> (block.channels[ch], block.numSamples, curve, trim);
            });

        if constexpr (Curve::hasMemory)
        {
            // Each memory step waits for the one before; two channels side by side let the CPU
            // work on both chains at once. The arithmetic per channel is unchanged.
            int ch = 0;

            for (; ch + 1 < block.numChannels; ch += 2)
            {
                auto* x0 = block.channels[ch];
                auto* x1 = block.channels[ch + 1];
                auto m0 = memoryOf (memory, ch);
                auto m1 = memoryOf (memory, ch + 1);

                for (int i = 0; i < block.numSamples; ++i)
                {
                    x0[i] = curve.drift (x0[i], m0) * trim;
                    x1[i] = curve.drift (x1[i], m1) * trim;
                }

                keepMemory (memory, ch, m0);
                keepMemory (memory, ch + 1, m1);
            }

            for (; ch < block.numChannels; ++ch)
            {
                auto* x = block.channels[ch];
                auto m = memoryOf (memory, ch);

                for (int i = 0; i < block.numSamples; ++i)
                    x[i] = curve.drift (x[i], m) * trim;

                keepMemory (memory, ch, m);
            }
        }
    }

    // Detects, at compile time, whether a type has a member named table.
    template <class T, class = void>
    struct HasTable : std::false_type
    {
    };

    template <class T>
    struct HasTable<T, std::void_t<decltype (std::declval<const T&>().table)>> : std::true_type
    {
    };

    // Whether building the stage may tabulate its antiderivative: every stateless warp curve,
    // and the shape curves without a closed form.
    template <class Stage>
    struct BuildsTable : HasTable<decltype (Stage::integral)>
    {
    };

    // Every WarpAdaa counts as tabulated, without its integral being inspected.
    template <class Curve>
    struct BuildsTable<WarpAdaa<Curve>> : std::true_type
    {
    };

    // The plain stage followed by the average of each output with the one before: the
    // anti-aliased stage's half-sample lag without its table, for the samples at which the
    // amount has not yet rested. Its last input carries on as the anti-aliased form's does.
    template <class Arch, typename Plain>
    void averagedPlain (float* x, int numSamples, AdaaChannel& channel, const Plain& plain) noexcept
    {
        if (numSamples <= 0)
            return;

        // before is the previous block's last input, run through the plain stage so that it
        // averages with the first output as an output. A non-finite value falls back to this
        // block's first input.
        auto before = std::isfinite (channel.previous) ? channel.previous : x[0];
        // The raw last input is saved before plain overwrites x.
        const auto last = x[numSamples - 1];
        plain (Arch {}, &before, 1);
        plain (Arch {}, x, numSamples);

        // Runs backwards, so each average reads its neighbour before that neighbour is averaged.
        // Outputs 1, 3, 5 after a before of 0 give 0.5, 2, 4.
        for (int i = numSamples - 1; i > 0; --i)
            x[i] = 0.5f * x[i] + 0.5f * x[i - 1];

        x[0] = 0.5f * x[0] + 0.5f * before;
        channel.previous = last;
    }

    // One memoryless stage over the block in its anti-aliased form.
    template <class Stage, typename Curve, typename Plain>
    void antiAliasedBlock (const Block& block,
                           BandAdaa& adaa,
                           int index,
                           const Curve& curve,
                           float trim,
                           float amount,
                           const Plain& plain) noexcept
    {
        constexpr bool tabulated = BuildsTable<Stage>::value;
        // Stages without a table get a full share from sample 0, so they always run anti-aliased.
        // planTable counts the block as run, so it is called once per block.
        const auto plan = tabulated ? adaa.planTable (index, amount, block.numSamples) : BandAdaa::TablePlan { 1.0, 0 };
        auto from = plan.from;

        withSimdArch (
            [&] (auto arch) noexcept
            {
                using Arch = decltype (arch);

                // Building the stage builds (its share of) its table; while the amount has not
                // rested yet nothing is built, and the last table is kept. (A table is never
                // read before its whole share is due.)
                if (plan.buildShare <= 0.0)
                {
                    for (int ch = 0; ch < block.numChannels; ++ch)
                        averagedPlain<Arch> (block.channels[ch], block.numSamples, adaa.channel (index, ch), plain);
                    return;
                }

                auto& table = adaa.table (index);
                table.setBuildShare (plan.buildShare);
                const Stage stage (curve, trim, amount, table);

                // A table not yet complete at its share is never read, and the whole block stays
                // on the averaged plain form.
                if (tabulated && ! table.isComplete())
                    from = block.numSamples;

                if (from > 0)
                    for (int ch = 0; ch < block.numChannels; ++ch)
                        averagedPlain<Arch> (block.channels[ch], from, adaa.channel (index, ch), plain);

                if (from >= block.numSamples)
                    return;

                // With from at 64 in a 256-sample block, samples 0..63 are averaged plain and
                // 64..255 anti-aliased.
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::adaa<Arch> (
                        block.channels[ch] + from, block.numSamples - from, stage, adaa.channel (index, ch));
            });
    }

    void mixBlock (const Block& block, const juce::AudioBuffer<float>& dryBuffer, float dryWet, float gain) noexcept
    {
        withSimdArch (
            [&] (auto arch) noexcept
            {
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::mix<decltype (arch)> (
                        block.channels[ch], dryBuffer.getReadPointer (ch), block.numSamples, dryWet, gain);
            });
    }

    // The mix moving from one setting to the next in even steps, the last sample on the new one.
    void rampedMixBlock (const Block& block,
                         const juce::AudioBuffer<float>& dryBuffer,
                         float fromDryWet,
                         float toDryWet,
                         float fromGain,
                         float toGain,
                         RampPlace place) noexcept
    {
        // The steps spread over place.length when it is given, else over the block. Dry/Wet from
        // 0.2 to 0.6 over 4 samples steps by 0.1, landing on 0.6 at the fourth.
        const auto samples = static_cast<float> (place.length > 0 ? place.length : block.numSamples);
        const stageloops::MixRamp ramp {
            fromDryWet, (toDryWet - fromDryWet) / samples, fromGain, (toGain - fromGain) / samples, place.before
        };

        withSimdArch (
            [&] (auto arch) noexcept
            {
                for (int ch = 0; ch < block.numChannels; ++ch)
                    stageloops::rampedMix<decltype (arch)> (
                        block.channels[ch], dryBuffer.getReadPointer (ch), block.numSamples, ramp);
            });
    }
} // namespace

void BandChain::prepare (int numChannels, int maxSamples, double sampleRate)
{
    // Allocates, sizing the buffers, memory, holds and anti-aliasing state for numChannels.
    // sampleRate is the rate the chain runs at, oversampled or not.
    dryBuffer.setSize (numChannels, maxSamples);
    dryBuffer.clear();
    warpAmount = 0.0f;
    circuitry.resize (numChannels);
    std::fill (circuitry.memory.begin(), circuitry.memory.end(), 0.0f);
    // A negative channel count gives no holds.
    shredHolds.assign (static_cast<size_t> (juce::jmax (0, numChannels)), ShredState {});
    adaa.prepare (numChannels);
    dcBlocker.prepare (numChannels, sampleRate);
    setSampleRate (sampleRate);
    settleMix();
}

void BandChain::settleMix() noexcept
{
    // NaN as the last mix sends the next mix down the flat path, since mix tests rampFromDryWet
    // for NaN.
    lastDryWet = std::numeric_limits<float>::quiet_NaN();
    lastGain = std::numeric_limits<float>::quiet_NaN();
    rampFromDryWet = lastDryWet;
    rampFromGain = lastGain;
}

void BandChain::setSampleRate (double oversampledRate) noexcept
{
    // Scales the circuitry drift, the DC blocker, the table timing and each hold's step to the
    // rate the chain runs at.
    circuitryCoefficients = circuitryAtRate (oversampledRate);
    dcBlocker.setSampleRate (oversampledRate);
    adaa.setSampleRate (oversampledRate);

    for (auto& hold : shredHolds)
        hold.step = tunedStepsPerSample (oversampledRate);
}

void BandChain::copyStateFrom (const BandChain& other) noexcept
{
    // Equal sizes (prepared alike), so these copies reuse the storage they have.
    jassert (shredHolds.size() == other.shredHolds.size() && circuitry.memory.size() == other.circuitry.memory.size());
    settings = other.settings;
    warpAmount = other.warpAmount;
    autoGain = other.autoGain;
    // The sizes are asserted equal. Without the assert, only the shorter length is copied.
    std::copy_n (other.shredHolds.begin(), juce::jmin (shredHolds.size(), other.shredHolds.size()), shredHolds.begin());
    std::copy_n (other.circuitry.memory.begin(),
                 juce::jmin (circuitry.memory.size(), other.circuitry.memory.size()),
                 circuitry.memory.begin());
    // The tables stay with each chain; only the per-channel state and the counters are copied
    // across.
    adaa.copyStateFrom (other.adaa);
    dcBlocker.copyStateFrom (other.dcBlocker);
    circuitryCoefficients = other.circuitryCoefficients;
    lastDryWet = other.lastDryWet;
    lastGain = other.lastGain;
    rampFromDryWet = other.rampFromDryWet;
    rampFromGain = other.rampFromGain;
}

void BandChain::setAntiAliasing (bool on, int wholeDelay) noexcept
{
    adaa.setOn (on);
    // Switching either way resets the anti-aliasing state and sets the delay, so its stages
    // restart from silence.
    adaa.reset (wholeDelay);
}

bool BandChain::isActive (const BandSettings& bandSettings, float currentWarpAmount) noexcept
{
    // The idle tests are the stages' own, so a band counts as active exactly when at least one
    // stage runs.
    return bandSettings.shapeAmount > idleAmount || currentWarpAmount > idleAmount
           || bandSettings.saturationAmount > idleAmount || bandSettings.circuitryType != 0;
}

void BandChain::runStages (juce::AudioBuffer<float>& buffer) noexcept
{
    jassert (dryBuffer.getNumChannels() >= buffer.getNumChannels()
             && dryBuffer.getNumSamples() >= buffer.getNumSamples());

    // The block is limited to dryBuffer's size. A larger buffer would leave its extra channels or
    // samples unprocessed.
    const Block block { buffer.getArrayOfWritePointers(),
                        juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels()),
                        juce::jmin (buffer.getNumSamples(), dryBuffer.getNumSamples()) };

    if (adaa.isOn())
    {
        // This path also delays dryBuffer, so the plain path below never touches it.
        runAntiAliasedStages (block.channels, block.numChannels, block.numSamples);
        return;
    }

    if (settings.shapeAmount > idleAmount)
    {
        const auto amount = settings.shapeAmount;
        const auto trim = trimGainAt (shapeTrimGains, settings.shapeType);
        withShapeCurve (
            settings.shapeType, amount, [&] (const auto& curve) noexcept { blendBlock (block, curve, trim, amount); });
    }

    // The warp amount comes from the chain's own field, not from settings, so it can be set apart
    // from the band settings.
    const auto a = warpAmount;

    if (a > idleAmount)
    {
        const auto trim = trimGainAt (warpTrimGains, settings.warpType);
        withWarpCurve (
            settings.warpType, a, [&] (const auto& curve) noexcept { warpBlock (block, curve, trim, a, shredHolds); });
    }

    if (settings.saturationAmount > idleAmount)
    {
        const auto amount = settings.saturationAmount;
        const auto trim = trimGainAt (saturationTrimGains, settings.saturationType);
        withSaturationCurve (settings.saturationType,
                             [&] (const auto& curve) noexcept { saturateBlock (block, curve, trim, amount); });
    }

    if (settings.circuitryType != 0)
    {
        withCircuitryCurve (settings.circuitryType,
                            circuitryCoefficients,
                            [&] (const auto& curve, float trim) noexcept
                            { circuitryBlock (block, curve, trim, circuitry.memory); });
    }
}

// The stages as runStages runs them, the memoryless ones anti-aliased. Each of those lags by half
// a sample; the rest of the chain's whole delay comes after the circuitry, and the dry copy
// gets all of it.
void BandChain::runAntiAliasedStages (float* const* channels, int numChannels, int numSamples) noexcept
{
    const Block block { channels, numChannels, numSamples };
    // The dry copy is always delayed by the whole delay, whichever stages then run.
    adaa.delayDry (dryBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    // Counts one half sample per anti-aliased stage that runs; delayProcessed tops up the rest.
    int halfSamples = 0;

    if (settings.shapeAmount > idleAmount)
    {
        const auto amount = settings.shapeAmount;
        const auto trim = trimGainAt (shapeTrimGains, settings.shapeType);
        withShapeCurve (settings.shapeType,
                        amount,
                        [&] (const auto& curve) noexcept
                        {
                            using Curve = std::decay_t<decltype (curve)>;
                            antiAliasedBlock<ShapeAdaa<Curve>> (
                                block,
                                adaa,
                                BandAdaa::shapeStage,
                                curve,
                                trim,
                                amount,
                                [&] (auto arch, float* x, int n) noexcept
                                { stageloops::blend<decltype (arch)> (x, n, curve, trim, amount); });
                        });
        ++halfSamples;
    }
    else
    {
        // An idle stage keeps its last input current and forgets its amount.
        adaa.follow (BandAdaa::shapeStage, channels, numChannels, numSamples);
    }

    const auto a = warpAmount;
    bool warpAntiAliased = false;

    if (a > idleAmount)
    {
        const auto trim = trimGainAt (warpTrimGains, settings.warpType);
        withWarpCurve (settings.warpType,
                       a,
                       [&] (const auto& curve) noexcept
                       {
                           using Curve = std::decay_t<decltype (curve)>;

                           // Stateful warp curves run plain and add no half sample, so the warp
                           // stage is followed instead.
                           if constexpr (Curve::holdsState)
                           {
                               warpBlock (block, curve, trim, a, shredHolds);
                           }
                           else
                           {
                               antiAliasedBlock<WarpAdaa<Curve>> (
                                   block,
                                   adaa,
                                   BandAdaa::warpStage,
                                   curve,
                                   trim,
                                   a,
                                   [&] (auto arch, float* x, int n) noexcept
                                   { stageloops::warp<decltype (arch)> (x, n, curve, trim, a); });
                               warpAntiAliased = true;
                           }
                       });
    }

    // Set inside the lambda, because only the curve's type tells which path ran.
    if (warpAntiAliased)
        ++halfSamples;
    else
        adaa.follow (BandAdaa::warpStage, channels, numChannels, numSamples);

    if (settings.saturationAmount > idleAmount)
    {
        const auto amount = settings.saturationAmount;
        const auto trim = trimGainAt (saturationTrimGains, settings.saturationType);
        withSaturationCurve (settings.saturationType,
                             [&] (const auto& curve) noexcept
                             {
                                 using Curve = std::decay_t<decltype (curve)>;
                                 antiAliasedBlock<SaturationAdaa<Curve>> (
                                     block,
                                     adaa,
                                     BandAdaa::saturationStage,
                                     curve,
                                     trim,
                                     amount,
                                     [&] (auto arch, float* x, int n) noexcept
                                     { stageloops::saturate<decltype (arch)> (x, n, curve, trim, amount); });
                             });
        ++halfSamples;
    }
    else
    {
        adaa.follow (BandAdaa::saturationStage, channels, numChannels, numSamples);
    }

    if (settings.circuitryType != 0)
    {
        withCircuitryCurve (settings.circuitryType,
                            circuitryCoefficients,
                            [&] (const auto& curve, float trim) noexcept
                            { circuitryBlock (block, curve, trim, circuitry.memory); });
    }

    // Worked example: with delay 2 and shape plus saturation on, halfSamples is 2, so one more
    // whole sample is added. Both paths end two samples late.
    adaa.delayProcessed (channels, numChannels, numSamples, halfSamples);
}

void BandChain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Order matters: the stages, then DC blocking of the processed signal, then the mix against
    // dryBuffer.
    runStages (buffer);
    blockDc (*this, buffer, nullptr, buffer);
    mix (buffer);
}

// Only the processed signal is blocked, so the dry path and an idle band stay bit-exact; an idle
// band's blocker follows the signal, ready to take over without a jump.
void BandChain::blockDc (BandChain& first,
                         juce::AudioBuffer<float>& firstBuffer,
                         BandChain* second,
                         juce::AudioBuffer<float>& secondBuffer) noexcept
{
    // Limits the channels as runStages does.
    const auto channelsOf = [] (const BandChain& chain, const juce::AudioBuffer<float>& buffer)
    { return juce::jmin (buffer.getNumChannels(), chain.dryBuffer.getNumChannels()); };

    DcBlocker::Channels channels;
    // Each blocker is told whether its band is active, as isActive decides.
    channels.add (first.dcBlocker,
                  firstBuffer.getArrayOfWritePointers(),
                  channelsOf (first, firstBuffer),
                  isActive (first.settings, first.warpAmount));

    if (second != nullptr)
        channels.add (second->dcBlocker,
                      secondBuffer.getArrayOfWritePointers(),
                      channelsOf (*second, secondBuffer),
                      isActive (second->settings, second->warpAmount));

    // The first buffer's sample count is used for both chains.
    DcBlocker::process (channels, firstBuffer.getNumSamples());
}

void BandChain::mix (juce::AudioBuffer<float>& buffer, RampPlace place) noexcept
{
    const Block block { buffer.getArrayOfWritePointers(),
                        juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels()),
                        juce::jmin (buffer.getNumSamples(), dryBuffer.getNumSamples()) };

    const auto dryWet = settings.dryWet;
    // autoGain scales the clamped level, so a level of 1.5 with an auto gain of 2 mixes at 3.
    const auto gain = outputGain (settings) * autoGain;

    // A ramp starts only where place.before is 0. Later pieces keep its start values, so they
    // continue the same ramp.
    if (place.before == 0)
    {
        rampFromDryWet = lastDryWet;
        rampFromGain = lastGain;
    }

    // A changed Dry/Wet or gain ramps; an unchanged one, or a NaN start after settleMix, mixes
    // flat.
    if (std::isnan (rampFromDryWet) || (dryWet == rampFromDryWet && gain == rampFromGain))
        mixBlock (block, dryBuffer, dryWet, gain);
    else
        rampedMixBlock (block, dryBuffer, rampFromDryWet, dryWet, rampFromGain, gain, place);

    // These become the start of the next ramp.
    lastDryWet = dryWet;
    lastGain = gain;
    circuitry.publishMemory();
}

float BandChain::stagesSample (const BandSettings& bandSettings,
                               float currentWarpAmount,
                               float x,
                               float& circuitryMemory,
                               ShredState& shred) noexcept
{
    // circuitryMemory and shred carry the caller's state from one call to the next.
    return stagesOf (bandSettings, currentWarpAmount, x, circuitryMemory, shred);
}

// Output Level only; autoGain is not included.
float BandChain::mixGain (const BandSettings& bandSettings) noexcept { return outputGain (bandSettings); }

float BandChain::transferSample (const BandSettings& bandSettings,
                                 float currentWarpAmount,
                                 float x,
                                 float circuitryMemory,
                                 ShredState& shred) noexcept
{
    // circuitryMemory is taken by value, so the caller's memory never changes here, while shred is
    // still updated.
    const auto y = stagesOf (bandSettings, currentWarpAmount, x, circuitryMemory, shred);
    // The mix blends the stages' output with the untouched input x.
    return mixStage (y, x, bandSettings.dryWet, outputGain (bandSettings));
}

bool BandChain::transferCarriesState (const BandSettings& bandSettings, float currentWarpAmount) noexcept
{
    // The curve types know which of them keep something between samples.
    const bool warpHolds =
        currentWarpAmount > idleAmount
        && withWarpCurve (bandSettings.warpType,
                          currentWarpAmount,
                          [] (const auto& curve) noexcept { return std::decay_t<decltype (curve)>::holdsState; });
    const bool circuitryRemembers = withCircuitryCurve (bandSettings.circuitryType,
                                                        chainCircuitry,
                                                        [] (const auto& curve, float) noexcept
                                                        { return std::decay_t<decltype (curve)>::hasMemory; });
    return warpHolds || circuitryRemembers;
}
} // namespace halvex
