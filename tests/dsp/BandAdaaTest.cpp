#include "dsp/AdaaStages.h"
#include "dsp/BandChain.h"
#include "dsp/TrimTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// A band chain with anti-aliasing on: its stages are the anti-aliased loops, and the processed
// signal and the dry copy both come out the chain's whole delay later.
namespace
{
using namespace halvex;

constexpr int blockSize = 50;
constexpr int numBlocks = 80;
constexpr int total = blockSize * numBlocks;

std::vector<float> tone (int channel)
{
    std::vector<float> x ((size_t) total);
    for (int i = 0; i < total; ++i)
        x[(size_t) i] = 0.8f * (float) std::sin (0.0713 * i + 0.5 * channel);
    return x;
}

struct Run
{
    std::vector<float> out[2], dry[2];
};

// Runs the chain's stages block by block; setUp (chain, block) sets each block's settings.
template <typename SetUp>
Run runStages (int wholeDelay, SetUp&& setUp)
{
    BandChain chain;
    chain.prepare (2, blockSize, 96000.0);
    chain.setAntiAliasing (true, wholeDelay);
    const std::vector<float> input[] = { tone (0), tone (1) };
    Run run;

    for (int b = 0; b < numBlocks; ++b)
    {
        setUp (chain, b);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input[ch].data() + b * blockSize, blockSize);
        chain.dryBuffer.makeCopyOf (buffer, true);
        chain.runStages (buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            run.out[ch].insert (run.out[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
            run.dry[ch].insert (run.dry[ch].end(),
                                chain.dryBuffer.getReadPointer (ch),
                                chain.dryBuffer.getReadPointer (ch) + blockSize);
        }
    }

    return run;
}

bool sameBits (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }
} // namespace

// Every stage idle: the processed signal and the dry copy are both the input, the whole delay
// later, bit for bit (so Delta is silent and a bypassed band lines up).
TEST (BandAdaa, AnIdleChainAndTheDryCopyAreTheInputDelayed)
{
    for (const auto delay : { 2, 4, 16 })
    {
        SCOPED_TRACE (delay);
        const auto run = runStages (delay, [] (BandChain&, int) {});

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto input = tone (ch);
            std::vector<float> delayed ((size_t) total, 0.0f);
            std::copy (input.begin(), input.end() - delay, delayed.begin() + delay);
            EXPECT_TRUE (sameBits (run.out[ch].data(), delayed.data(), total));
            EXPECT_TRUE (sameBits (run.dry[ch].data(), delayed.data(), total));
        }
    }
}

// One active stage at a resting amount: once the amount has rested and its table has been built
// over the blocks after that, the output is the anti-aliased loop's, its half sample topped up
// by a half-sample average and one plain sample to the whole delay of two.
TEST (BandAdaa, AnActiveStageIsTheAntiAliasedLoopToppedUpToTheWholeDelay)
{
    constexpr float amount = 0.7f;
    constexpr int harmonicClip = 3;
    const auto run = runStages (2,
                                [] (BandChain& chain, int)
                                {
                                    chain.settings.shapeType = harmonicClip;
                                    chain.settings.shapeAmount = amount;
                                });

    AntiderivativeTable table;
    table.prepare();
    const ShapeCurve<harmonicClip> curve (amount);
    const ShapeAdaa<ShapeCurve<harmonicClip>> stage (curve, trimGainAt (shapeTrimGains, harmonicClip), amount, table);

    // Not a whole number of blocks: the table takes over inside a block.
    const auto settled = BandAdaa::samplesUntilTable (96000.0);
    ASSERT_NE (settled % blockSize, 0);
    ASSERT_LT (settled + 2 * blockSize, total);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto y = tone (ch);
        AdaaChannel previous { y[(size_t) settled - 1] };
        withSimdArch ([&] (auto arch)
                      { stageloops::adaa<decltype (arch)> (y.data() + settled, total - settled, stage, previous); });

        for (int i = settled + 2; i < total; ++i)
        {
            const auto expected = 0.5f * y[(size_t) i - 1] + 0.5f * y[(size_t) i - 2];
            ASSERT_TRUE (sameBits (&run.out[ch][(size_t) i], &expected, 1)) << "channel " << ch << ", sample " << i;
        }
    }
}

// The plain and SIMD loops give the same bits in the chain too: while the amounts move (the
// stages average their plain output) and once they rest (the anti-aliased loops).
TEST (BandAdaa, EveryPathGivesTheSameBitsWhileAmountsGlideAndRest)
{
    const auto setUp = [] (BandChain& chain, int block)
    {
        const auto moving = block < numBlocks / 2 ? (float) block * 0.05f : 0.0f;
        chain.settings.shapeType = 3;
        chain.settings.shapeAmount = 0.5f + moving;
        chain.settings.warpType = 0;
        chain.warpAmount = 0.4f + moving;
        chain.settings.saturationType = 1;
        chain.settings.saturationAmount = 0.6f;
    };

    const auto before = activeSimdPath();
    useSimdPath (SimdPath::scalar);
    const auto plain = runStages (4, setUp);
    useSimdPath (fastestSimdPath());
    const auto fastest = runStages (4, setUp);
    useSimdPath (before);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (sameBits (plain.out[ch].data(), fastest.out[ch].data(), total)) << "channel " << ch;
        for (const auto x : plain.out[ch])
            ASSERT_TRUE (std::isfinite (x));
    }
}

// The top-up delays, against their definition: whole samples plainly, a half one as the average
// of two neighbours, silence before the start; in blocks from one sample to longer than the
// delays' own chunks, with the history carried across.
TEST (BandAdaa, TheDelaysMatchTheirDefinitionAtEveryBlockSize)
{
    constexpr int length = 2000;
    std::vector<float> input ((size_t) length);
    for (int i = 0; i < length; ++i)
        input[(size_t) i] = (float) std::sin (0.37 * i) + 0.001f * (float) i;

    const auto delayed = [&] (int i) { return i < 0 ? 0.0f : input[(size_t) i]; };

    for (const int wholeDelay : { 2, 5, 16 })
    {
        for (const int stagesDelay : { 0, 1, 3 }) // half samples the stages already lag by
        {
            const auto rest = 2 * wholeDelay - stagesDelay;

            for (const int block : { 1, 50, 256, 257, 700, length })
            {
                SCOPED_TRACE (testing::Message() << "delay " << wholeDelay << ", stages " << stagesDelay << ", blocks of " << block);
                BandAdaa adaa;
                adaa.prepare (1);
                adaa.reset (wholeDelay);
                auto dry = input, processed = input;

                for (int start = 0; start < length; start += block)
                {
                    const auto n = std::min (block, length - start);
                    float* dryChannel[] = { dry.data() + start };
                    float* processedChannel[] = { processed.data() + start };
                    adaa.delayDry (dryChannel, 1, n);
                    adaa.delayProcessed (processedChannel, 1, n, stagesDelay);
                }

                for (int i = 0; i < length; ++i)
                {
                    const auto whole = rest / 2;
                    const auto expected = (rest & 1) != 0 ? 0.5f * delayed (i - whole) + 0.5f * delayed (i - whole - 1)
                                                          : delayed (i - whole);
                    ASSERT_EQ (dry[(size_t) i], delayed (i - wholeDelay)) << "dry, sample " << i;
                    ASSERT_EQ (processed[(size_t) i], expected) << "processed, sample " << i;
                }
            }
        }
    }
}
