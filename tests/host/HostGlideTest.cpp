#include "../GlideFit.h"
#include "PluginHostFixture.h"

#include <cmath>
#include <vector>

namespace
{
using Setting = std::pair<const char*, float>; // parameter name, normalised value

// One scenario: base settings applied first, then the named parameter, which moves from from to
// to. All names are host-visible parameter names.
struct JumpCase
{
    const char* name;
    std::vector<Setting> base;
    const char* parameter;
    float from, to;
};

constexpr double rate = 48000.0;
// 480 samples at 48 kHz is 10 ms, so the 20 warm-up blocks last 200 ms.
constexpr int block = 480;

// Sample positions are absolute, so the sine runs on across blocks and is identical for all three
// instances.
juce::AudioBuffer<float> sineBlock (int64_t start)
{
    juce::AudioBuffer<float> buffer (2, block);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (
                ch,
                i,
                0.7f * (float) std::sin (juce::MathConstants<double>::twoPi * 500.0 * (double) (start + i) / rate));
    return buffer;
}
} // namespace

// Through the VST3 interface, as a host automates: a parameter jumps between two blocks. The
// output, fitted period by period as old + g (new - old) against two instances that held the old
// and the new value all along, must take at least 5 ms to get from g = 0.1 to g = 0.9.
TEST_F (PluginHostFixture, AParameterJumpBetweenBlocksGlides)
{
    // Choices are set by normalised value; for example, 2/6 on a range of 0..6 selects index 2.
    const JumpCase cases[] = {
        { "Output Level", {}, "Output Level Top", 0.5f, 0.1f },
        { "Dry/Wet on a clipped band",
          { { "Saturation Type Top", 2.0f / 6.0f }, { "Saturation Amount Top", 1.0f } },
          "Dry/Wet Top",
          1.0f,
          0.1f },
        { "shape amount", { { "Shape Type Top", 3.0f / 6.0f } }, "Shape Amount Top", 0.0f, 0.8f },
        { "warp amount", { { "Warp Type Top", 6.0f / 11.0f } }, "Warp Amount Top", 0.1f, 0.9f },
        { "saturation amount", { { "Saturation Type Top", 3.0f / 6.0f } }, "Saturation Amount Top", 0.0f, 1.0f },
        { "Poly Control as the crossover", { { "Output Level Top", 0.1f } }, "Poly Control", 0.4f, 0.6f },
        { "Poly Control as the exciter amount",
          { { "Split Mode", 0.5f }, { "Exciter Type", 0.0f } },
          "Poly Control",
          0.1f,
          0.9f },
    };

    constexpr int warmUpBlocks = 20; // 200 ms: every glide of the settings has arrived
    // 100 ms measured after the jump.
    constexpr int measuredBlocks = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        for (int i = 0; i < 3; ++i)
        {
            instances.push_back (instantiate (rate, block));
            ASSERT_NE (instances.back(), nullptr);
        }

        auto& before = *instances[0];
        auto& after = *instances[1];
        auto& jumping = *instances[2];

        for (auto* instance : { &before, &after, &jumping })
        {
            for (const auto& [name, value] : c.base)
                if (auto* p = findParameter (*instance, name))
                    p->setValueNotifyingHost (value);

            // The after instance starts at the target value; before and jumping start at the
            // source value.
            if (auto* p = findParameter (*instance, c.parameter))
                p->setValueNotifyingHost (instance == &after ? c.to : c.from);

            instance->prepareToPlay (rate, block);
        }

        juce::MidiBuffer midi;
        std::vector<juce::AudioBuffer<float>> outputs[3];

        for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
        {
            // Only the jumping instance changes, and it does so right before the first measured
            // block, so measured sample 0 is the moment of the jump.
            if (b == warmUpBlocks)
                findParameter (jumping, c.parameter)->setValueNotifyingHost (c.to);

            for (int i = 0; i < 3; ++i)
            {
                // Each instance gets a fresh copy because processBlock writes its output into the
                // buffer.
                auto buffer = sineBlock ((int64_t) b * block);
                instances[(size_t) i]->processBlock (buffer, midi);
                if (b >= warmUpBlocks)
                    outputs[i].push_back (buffer);
            }
        }

        // Reads the measured output as one run of samples; which is 0 for before, 1 for after and
        // 2 for jumping.
        const auto sampleOf = [&] (int which, int ch, int i)
        { return (double) outputs[which][(size_t) (i / block)].getSample (ch, i % block); };

        // 96 samples is one 500 Hz period at 48 kHz (48000 / 500). start and end are in seconds,
        // and a negative end means the new setting was never reached.
        const auto rise = riseOfGlide (sampleOf, measuredBlocks * block, 96, rate); // a period of the sine

        ASSERT_GE (rise.start, 0.0);
        ASSERT_GE (rise.end, 0.0) << "never reached the new setting";
        // At least 5 ms between g = 0.1 and g = 0.9, with arrival by 50 ms after the jump.
        EXPECT_GE (rise.end - rise.start, 0.005);
        EXPECT_LE (rise.end, 0.05) << "took too long to arrive";

        for (auto& instance : instances)
            instance->releaseResources();
    }
}
