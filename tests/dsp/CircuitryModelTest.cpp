/*
 * Checks the single-precision circuitry models against the double-precision formulas in
 * reference::circuitry, one sample at a time, on a model whose per-channel memory vector is sized
 * with resize. Each test builds a fresh model, sets channel 0's memory where needed, and compares
 * both the returned sample and the memory left behind. The memory models (types 2, 3 and 8) are
 * checked for their drift rate, their update order and their channel isolation. The other models
 * are checked for keeping no state, and types outside 1 to 8 for passing the sample through. A
 * last test runs a two-channel BandChain to check what it publishes after each block.
 */
#include "dsp/CircuitryModel.h"
#include "DspReference.h"
#include "dsp/BandChain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace halvex;

// Inputs cover both signs, values far past ±1 where tanh saturates, tiny values near zero, and
// zero itself.
constexpr float inputs[] = { -4.0f, -1.0f, -0.6f, -0.05f, -0.001f, 0.0f, 0.001f, 0.2f, 0.5f, 1.0f, 1.7f, 3.0f };

TEST (CircuitryModel, EveryModelFollowsItsFormula)
{
    // Drives other than the chain's 1 show that every constant scales with k; a non-zero
    // memory shows that the memory models update it before using it.
    for (auto drive : { 1.0f, 0.5f, 2.0f })
        for (auto startMemory : { 0.0f, 0.2f })
            for (int type = 1; type <= 8; ++type)
                for (auto x : inputs)
                {
                    CircuitryModel model;
                    model.resize (1);
                    model.memory[0] = startMemory;

                    // The reference updates this copy in place, so after the call it holds the
                    // memory the model should have stored.
                    double memory = startMemory;
                    const auto expected = reference::circuitry (type, x, memory, drive);
                    const auto context = ::testing::Message() << "type " << type << ", drive " << drive << ", memory "
                                                              << startMemory << ", x " << x;

                    EXPECT_NEAR (model.processSample (x, type, drive, 0), expected, reference::tolerance (expected))
                        << context;
                    // Memory stays close to its starting value of 0 or 0.2, so an absolute bound
                    // is used rather than the relative one.
                    EXPECT_NEAR (model.memory[0], memory, 1.0e-7) << context;
                }
}

TEST (CircuitryModel, WorkedValues)
{
    CircuitryModel model;
    // At drive 1, d is 1.3 and type 1's inner trim is -0.2 × 0.2 = -0.04 dB; with the -1.8 dB that
    // totals -1.84 dB, a factor of about 0.809, and 0.8617 × 0.809 ≈ 0.697.
    model.resize (1);

    // tanh(1.3) with the -0.04 dB and -1.8 dB trims.
    EXPECT_NEAR (model.processSample (1.0f, 1, 1.0f, 0), 0.697, 0.0005);

    // Marin66A's two small trims cancel: tanh(1.3x) with its -1.9 dB trim.
    EXPECT_NEAR (model.processSample (0.5f, 5, 1.0f, 0), std::tanh (0.65) * reference::gain (-1.9), 1.0e-6);

    // Models 2 to 4 keep a zero input at zero (apart from the memory term, 0 here).
    for (auto type : { 2, 3, 4 })
        EXPECT_NEAR (model.processSample (0.0f, type, 1.0f, 0), 0.0f, 1.0e-9) << "type " << type;
}

TEST (CircuitryModel, DigitalAndUnknownModelsPassTheSampleOn)
{
    CircuitryModel model;
    model.resize (1);
    model.memory[0] = 0.25f;

    // Type 0 and the out-of-range 9 and -1 all take the default branch: exact pass-through, with
    // the memory untouched.
    for (auto type : { 0, 9, -1 })
        for (auto x : inputs)
            EXPECT_EQ (model.processSample (x, type, 1.0f, 0), x) << "type " << type << ", x " << x;

    EXPECT_EQ (model.memory[0], 0.25f);
}

TEST (CircuitryModel, MemoryModelsDriftTowardTheirOutputAtTheirRates)
{
    struct Case
    {
        int type;
        double rate; // per sample at drive 1
        int halfway; // samples until the memory covers half the distance to its target
        double bleed; // share of the memory added to the output
    };

    // Each halfway count is ln 2 / rate: 0.693 / 3e-5 ≈ 23,100, 0.693 / 2e-5 ≈ 34,657 and 0.693 /
    // 1e-5 ≈ 69,315. Rate and bleed are the reference's memory step and output share at drive 1;
    // for type 2 these are 0.3 × 0.0001 and 0.3 × 0.01.
    const Case cases[] = { { 2, 3.0e-5, 23'100, 0.003 }, { 3, 2.0e-5, 34'657, 0.002 }, { 8, 1.0e-5, 69'315, 0.001 } };

    for (const auto& c : cases)
    {
        CircuitryModel model;
        model.resize (2);

        constexpr float x = 0.5f;
        double memoryAfterOne = 0.0;
        const auto trim = reference::gain (reference::circuitryTrimsDb[c.type - 1]);
        // With a constant input, the target u is the same every sample. It is recovered from one
        // reference step by undoing the trim and removing the bleed of the once-updated memory.
        const auto u = reference::circuitry (c.type, x, memoryAfterOne) / trim - memoryAfterOne * c.bleed;
        float y = 0.0f;

        for (int i = 0; i < c.halfway; ++i)
            y = model.processSample (x, c.type, 1.0f, 0);

        const auto context = ::testing::Message() << "type " << c.type << " after " << c.halfway << " samples";
        // Moving from zero toward a fixed u, each sample leaves (1 - rate) of the gap, so after n
        // samples memory/u is 1 - (1 - rate)^n, which is 0.5 at the halfway count.
        EXPECT_NEAR (model.memory[0] / u, 1.0 - std::pow (1.0 - c.rate, c.halfway), 0.002) << context;
        EXPECT_NEAR (model.memory[0] / u, 0.5, 0.002) << context;
        EXPECT_NEAR (y, (u + model.memory[0] * c.bleed) * trim, 1.0e-5) << context;
        // Only channel 0 was processed, so channel 1 must still hold the zero that resize gave it.
        EXPECT_EQ (model.memory[1], 0.0f) << "the other channel's memory moved; " << context;
    }
}

TEST (CircuitryModel, MemoryModelsUseTheMemoryAfterUpdatingIt)
{
    // The update moves the memory by a few parts in 100,000 of its distance to u; from a far-off
    // memory that step is large enough to see in the result.
    for (auto type : { 2, 3, 8 })
    {
        CircuitryModel model;
        model.resize (1);
        model.memory[0] = 1000.0f;

        double memory = 1000.0;
        const auto expected = reference::circuitry (type, 0.5, memory);

        EXPECT_NEAR (model.processSample (0.5f, type, 1.0f, 0), expected, 1.0e-6 * std::abs (expected))
            << "type " << type;
        EXPECT_NEAR (model.memory[0], memory, 1.0e-6 * memory) << "type " << type;
    }
}

TEST (CircuitryModel, OtherModelsKeepNoState)
{
    // These types have no memory term, so 5000 samples at 0.9 must leave the output for 0.4
    // bit-identical and the memory at zero.
    for (auto type : { 1, 4, 5, 6, 7 })
    {
        CircuitryModel model;
        model.resize (1);

        const auto first = model.processSample (0.4f, type, 1.0f, 0);

        for (int i = 0; i < 5000; ++i)
            model.processSample (0.9f, type, 1.0f, 0);

        EXPECT_EQ (model.processSample (0.4f, type, 1.0f, 0), first) << "type " << type;
        EXPECT_EQ (model.memory[0], 0.0f) << "type " << type;
    }
}

TEST (CircuitryModel, ResizeKeepsExistingMemoryAndStartsNewChannelsAtZero)
{
    CircuitryModel model;
    EXPECT_TRUE (model.memory.empty());

    model.resize (1);
    model.memory[0] = 0.125f;
    // Growing keeps the existing channels' memory and zero-fills the new ones; shrinking drops the
    // last channels.
    model.resize (3);
    EXPECT_EQ (model.memory, (std::vector<float> { 0.125f, 0.0f, 0.0f }));

    model.memory[2] = 0.5f;
    model.resize (2);
    EXPECT_EQ (model.memory, (std::vector<float> { 0.125f, 0.0f }));
}

TEST (CircuitryModel, AChannelWithoutMemoryIsProcessedWithoutKeepingAny)
{
    CircuitryModel model;

    // Without resize the memory vector is empty, yet channel 0 still gives the one-step result
    // from zero memory, and both calls match because nothing is stored.
    double memory = 0.0;
    const auto expected = reference::circuitry (2, 0.7, memory);
    EXPECT_NEAR (model.processSample (0.7f, 2, 1.0f, 0), expected, reference::tolerance (expected));
    EXPECT_NEAR (model.processSample (0.7f, 2, 1.0f, 0), expected, reference::tolerance (expected));
    EXPECT_TRUE (model.memory.empty());
}

TEST (CircuitryModel, PublishedMemoryIsChannelZeroAfterEachBlock)
{
    BandChain chain;
    EXPECT_EQ (chain.circuitry.getPublishedMemory(), 0.0f);

    chain.prepare (2, 256);
    chain.settings.circuitryType = 2;

    juce::AudioBuffer<float> buffer (2, 256);

    // Channel 0 gets a constant 0.8, so type 2's memory moves off zero in every block, and the
    // published value must track channel 0 after each one.
    for (int block = 0; block < 3; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch == 0 ? 0.8f : -0.3f, 256);

        chain.dryBuffer.makeCopyOf (buffer);
        chain.process (buffer);

        EXPECT_NE (chain.circuitry.memory[0], 0.0f);
        EXPECT_EQ (chain.circuitry.getPublishedMemory(), chain.circuitry.memory[0]) << "block " << block;
    }

    // Preparing with zero channels resets the published memory to 0.
    chain.prepare (0, 256);
    EXPECT_EQ (chain.circuitry.getPublishedMemory(), 0.0f);
}
} // namespace
