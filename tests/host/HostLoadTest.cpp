/*
 * Loads the built VST3 bundle through the fixture and checks what a host sees. This covers the
 * scanned description, the instance's channel, MIDI and latency answers, and the parameter list
 * with names, defaults and texts. It also covers a state saved from one instance and restored into
 * a second, and audio levels with default settings and with both output levels raised.
 * expectedParameters lists the first 25 parameters in host order, and the parameter test walks it
 * by index. The later indices checked here (25 to 27, 40, 41 and 66) place the parameters that the
 * other host test files cover.
 */
#include "PluginHostFixture.h"

namespace
{
// One expected parameter. defaultPlain and rangeEnd are in the parameter's own units.
struct ExpectedParameter
{
    const char* name;
    float defaultPlain;
    float rangeEnd; // plain value of normalised 1
    const char* defaultText;
};

// The host-visible parameter list, in order.
const std::vector<ExpectedParameter>& expectedParameters()
{
    // Built once, on the first call. It holds nine rows for Top, then the same nine for Bottom,
    // then seven shared rows: 25 in all.
    static const std::vector<ExpectedParameter> rows = []
    {
        std::vector<ExpectedParameter> r;
        for (auto* band : { "Top", "Bottom" })
        {
            // band is a const char*, so it is wrapped in juce::String to compare it by content.
            const bool top = juce::String (band) == "Top";
            r.push_back ({ top ? "Shape Type Top" : "Shape Type Bottom", 0, 6, "Fold" });
            r.push_back ({ top ? "Shape Amount Top" : "Shape Amount Bottom", 0, 1, "0 %" });
            r.push_back ({ top ? "Warp Type Top" : "Warp Type Bottom", 0, 11, "None" });
            r.push_back ({ top ? "Warp Amount Top" : "Warp Amount Bottom", 0, 1, "0 %" });
            r.push_back ({ top ? "Saturation Type Top" : "Saturation Type Bottom", 0, 6, "None" });
            r.push_back ({ top ? "Saturation Amount Top" : "Saturation Amount Bottom", 0, 1, "0 %" });
            r.push_back ({ top ? "Circuitry Top" : "Circuitry Bottom", 0, 8, "Digital" });
            r.push_back ({ top ? "Dry/Wet Top" : "Dry/Wet Bottom", 1, 1, "100 %" });
            r.push_back ({ top ? "Output Level Top" : "Output Level Bottom", 1, 2, "0.0 dB" });
        }
        r.push_back ({ "Split Mode", 0, 2, "Band" });
        r.push_back ({ "Poly Control", 0.5f, 1, "632 Hz" });
        r.push_back ({ "Link Bands", 0, 1, "Off" });
        r.push_back ({ "Exciter Type", 1, 2, "Type B" });
        r.push_back ({ "Exciter Amount", 0.4f, 1, "0.400" });
        r.push_back ({ "AirBand Frequency", 8000, 16000, "8000" });
        r.push_back ({ "AirBand Gain", 0, 6, "0.0" });
        return r;
    }();
    return rows;
}
} // namespace

TEST_F (PluginHostFixture, ScanShowsTheIdentityADawLists)
{
    // Fails early and shows the path when the bundle is not where the fixture looks.
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    const auto description = describe();

    EXPECT_EQ (description.name, "Halvex");
    EXPECT_EQ (description.manufacturerName, "Corvane");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    // The category is a string of several flags, so it only has to contain Fx.
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (PluginHostFixture, InstanceAnswersAsAStereoEffect)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Halvex");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    // The oversampling filters' delay, a few samples.
    instance->prepareToPlay (48000.0, 512);
    // At 48 kHz with a block of 512 and the default 2x oversampling, the latency must be from 1 to
    // 8 samples.
    EXPECT_GE (instance->getLatencySamples(), 1);
    EXPECT_LE (instance->getLatencySamples(), 8);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    instance->releaseResources();
}

TEST_F (PluginHostFixture, ParametersHaveTheirNamesDefaultsAndTexts)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const auto& params = instance->getParameters();
    const auto& expected = expectedParameters();

    // After the 25: the plug-in's own bypass, then the two oversampling choices, which a host
    // must not automate, then the gain staging and listening aids (HostGainStagingTest), then the
    // two quality choices, which a host must not automate either, then the modulation
    // (HostModulationTest), then the anti-aliasing choice, not automatable either.
    ASSERT_EQ (params.size(), (int) expected.size() + 3 + 12 + 2 + 24 + 1);
    // The plug-in's bypass parameter must sit at index 25, right after the 25 listed.
    EXPECT_EQ (params[25], instance->getBypassParameter());
    EXPECT_EQ (params[26]->getName (100), "Oversampling");
    EXPECT_EQ (params[26]->getCurrentValueAsText(), "2x");
    EXPECT_EQ (params[27]->getName (100), "Render Oversampling");
    EXPECT_EQ (params[27]->getCurrentValueAsText(), "Same");
    EXPECT_FALSE (params[26]->isAutomatable());
    EXPECT_FALSE (params[27]->isAutomatable());
    // 28 to 39 are the twelve gain staging ones, so the two quality choices fall on 40 and 41.
    EXPECT_EQ (params[40]->getName (100), "Oversampling Off");
    EXPECT_EQ (params[40]->getCurrentValueAsText(), "Off");
    EXPECT_EQ (params[41]->getName (100), "Oversampling Filter");
    EXPECT_EQ (params[41]->getCurrentValueAsText(), "Minimum phase");
    EXPECT_FALSE (params[40]->isAutomatable());
    EXPECT_FALSE (params[41]->isAutomatable());
    // 42 plus the 24 modulation parameters puts the anti-aliasing choice at 66, the last index.
    EXPECT_EQ (params[66]->getName (100), "Anti-aliasing");
    EXPECT_EQ (params[66]->getCurrentValueAsText(), "Off");
    EXPECT_FALSE (params[66]->isAutomatable());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& row = expected[i];
        auto* p = params[(int) i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        // Each parameter starts at its default, so the texts checked above are the texts at the
        // default values.
        EXPECT_NEAR (p->getDefaultValue(), p->getValue(), 1e-6f);
    }

    auto* circuitry = findParameter (*instance, "Circuitry Top");
    ASSERT_NE (circuitry, nullptr);
    // Circuitry has nine choices in steps of 1/8 over 0..1, so 5/8 selects choice 5.
    EXPECT_EQ (circuitry->getText (5.0f / 8.0f, 100), "Marin66A");
    EXPECT_EQ (circuitry->getNumSteps(), 9);
}

TEST_F (PluginHostFixture, StateSavedThroughTheHostRestoresIntoASecondInstance)
{
    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 256);

    // Choice values sit on their steps; for example, 3/11 selects Warp Type index 3 of 0..11.
    const std::vector<std::pair<const char*, float>> changes {
        { "Shape Amount Top", 0.25f }, { "Warp Type Bottom", 3.0f / 11.0f },
        { "Split Mode", 1.0f },        { "Link Bands", 1.0f },
        { "AirBand Gain", 0.75f },
    };

    for (const auto& [name, normalised] : changes)
        if (auto* p = findParameter (*first, name))
            p->setValueNotifyingHost (normalised);

    const auto state = stateAfterABlock (*first);
    // An empty state would make the restore below prove nothing.
    ASSERT_GT (state.getSize(), 0u);

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& [name, normalised] : changes)
    {
        if (auto* p = findParameter (*second, name))
        {
            // Values are compared within 1e-3 of what was set.
            EXPECT_NEAR (p->getValue(), normalised, 1e-3f) << name;
        }
    }

    first->releaseResources();
}

TEST_F (PluginHostFixture, ProcessesAudioWithParametersSetThroughTheHost)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    auto instance = instantiate (rate, block);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, block);

    // Renders blocks of a 1 kHz sine at amplitude 0.25 that runs on across blocks. It returns the
    // RMS of the left channel over the second half, after any glide has settled.
    auto renderSine = [&] (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        double sumSquares = 0.0;
        int counted = 0;

        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (
                        ch,
                        i,
                        0.25f
                            * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (b * block + i) / rate));

            instance->processBlock (buffer, midi);

            // With 40 blocks of 10 ms, the last 200 ms are measured.
            if (b >= blocks / 2)
            {
                for (int i = 0; i < block; ++i)
                    sumSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
                counted += block;
            }
        }

        return std::sqrt (sumSquares / counted);
    };

    // The RMS of a sine of amplitude A is A / sqrt 2, about 0.177 here.
    const auto inputRms = 0.25 / std::sqrt (2.0);
    EXPECT_NEAR (renderSine (40) / inputRms, 1.0, 0.01) << "defaults pass the sine at its level";

    for (auto* name : { "Output Level Top", "Output Level Bottom" })
        if (auto* p = findParameter (*instance, name))
            p->setValueNotifyingHost (1.0f); // plain 2

    // Output Level's plain value is a linear gain of 1 at its default, so plain 2 on both bands
    // doubles the RMS. A 1% margin is allowed.
    EXPECT_NEAR (renderSine (40) / inputRms, 2.0, 0.02) << "both bands at output level 2 double it";

    instance->releaseResources();
}
