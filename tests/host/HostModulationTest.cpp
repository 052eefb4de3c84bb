/*
 * Exercises the sidechain input bus and the 24 modulation parameters through a VST3 host.
 * playWithSidechain drives an instance with a 330 Hz tone on the main pair, and with a 60 Hz tone
 * at a chosen level on any further input channels, and returns the stereo output. setByName sets a
 * parameter from the text a user would type. The first test routes a sidechain follower to the
 * Bottom output level and compares the output with the bus on, with it off, and with the follower
 * on its band. The second test checks the places and defaults of the modulation parameters, and
 * that a saved session reloads to the same bytes.
 */
#include "HostAudio.h"
#include "PluginHostFixture.h"

// The modulation as a VST3 host meets it: the sidechain bus it may connect or switch off, the
// parameters after every earlier one, and a session that keeps them.

namespace
{
// The main input's pair and, when the sidechain is on, its pair after it; returns the output.
juce::AudioBuffer<float> playWithSidechain (juce::AudioPluginInstance& instance, float sidechainLevel, int blocks)
{
    // jmax keeps at least the main stereo pair even when fewer input channels are reported.
    const auto channels = juce::jmax (2, instance.getTotalNumInputChannels());
    // Collects every block end to end. Only channels 0 and 1 are kept; the sidechain channels are
    // input only.
    juce::AudioBuffer<float> output (2, 256 * blocks);
    juce::MidiBuffer midi;

    for (int b = 0; b < blocks; ++b)
    {
        // A new buffer for each block, because processBlock writes its output into it.
        juce::AudioBuffer<float> buffer (channels, 256);
        for (int i = 0; i < 256; ++i)
        {
            // t runs on across blocks so both tones are continuous; the rate is fixed at 48 kHz.
            const auto t = (double) (b * 256 + i) / 48000.0;
            const auto tone = (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t));
            buffer.setSample (0, i, tone);
            buffer.setSample (1, i, tone);
            // Channels from 2 up belong to the sidechain. With the bus off there are none, and
            // sidechainLevel has no effect.
            for (int ch = 2; ch < channels; ++ch)
                buffer.setSample (
                    ch, i, sidechainLevel * (float) std::sin (juce::MathConstants<double>::twoPi * 60.0 * t));
        }

        instance.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, b * 256, buffer, ch, 0, 256);
    }

    return output;
}

void setByName (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
        {
            // getValueForText turns the typed text into a normalised value, so callers need not
            // know each range. Only the first parameter with that name is set.
            p->setValueNotifyingHost (p->getValueForText (text));
            return;
        }

    // Reported as a non-fatal failure, so the test goes on.
    ADD_FAILURE() << "no parameter named " << name;
}
} // namespace

TEST_F (PluginHostFixture, TheSidechainBusIsOfferedAndCanBeSwitchedOnAndOff)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    // Two input buses: main first, then the sidechain.
    ASSERT_EQ (instance->getBusCount (true), 2);
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2) << "off until the host connects it";

    // The Top band's follower listens to the sidechain and turns the Bottom band (where the tone
    // plays) down.
    setByName (*instance, "Follower Input Top", "Sidechain");
    setByName (*instance, "Mod 1 Source", "Follower Top");
    setByName (*instance, "Mod 1 Target", "Output Level Bottom");
    setByName (*instance, "Mod 1 Depth", "-45 %");

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // A stereo sidechain brings the total number of input channels to four.
    ASSERT_TRUE (instance->setBusesLayout (layout));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 4);

    // Each run is bracketed by prepareToPlay and releaseResources, as playback would be.
    instance->prepareToPlay (48000.0, 256);
    const auto quiet = playWithSidechain (*instance, 0.0f, 40);
    instance->releaseResources();
    instance->prepareToPlay (48000.0, 256);
    const auto loud = playWithSidechain (*instance, 0.9f, 40);
    instance->releaseResources();

    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < quiet.getNumSamples(); ++i)
            difference = juce::jmax (difference, std::abs (quiet.getSample (ch, i) - loud.getSample (ch, i)));
    // A peak difference above 0.05 between the quiet and the loud sidechain means the sidechain
    // reached the Bottom level.
    EXPECT_GT (difference, 0.05f) << "the sidechain moves the band";

    // Switched off again: nothing comes in there, the follower falls back to its band, and the
    // sound is that of a follower on the band.
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    // With the bus disabled, the 0.9 sidechain tone has no channel to come in on.
    ASSERT_TRUE (instance->setBusesLayout (layout));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    instance->prepareToPlay (48000.0, 256);
    const auto unconnected = playWithSidechain (*instance, 0.9f, 40);
    instance->releaseResources();

    // The reference run has the follower set to its band explicitly and no sidechain signal.
    setByName (*instance, "Follower Input Top", "Band");
    instance->prepareToPlay (48000.0, 256);
    const auto onTheBand = playWithSidechain (*instance, 0.0f, 40);
    instance->releaseResources();

    float apart = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < onTheBand.getNumSamples(); ++i)
            apart = juce::jmax (apart, std::abs (onTheBand.getSample (ch, i) - unconnected.getSample (ch, i)));
    // Exact equality: an unconnected sidechain must sound like the band input, sample for sample.
    EXPECT_EQ (apart, 0.0f);
}

TEST_F (PluginHostFixture, TheModulationParametersFollowTheEarlierOnesAndASessionKeepsThem)
{
    constexpr int firstModulation = 42; // after Delta and the two quality choices
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), firstModulation + 24 + 1); // and the anti-aliasing choice after them
    EXPECT_EQ (params[39]->getName (100), "Delta") << "the earlier ones keep their places";
    EXPECT_EQ (params[41]->getName (100), "Oversampling Filter");
    EXPECT_EQ (params[firstModulation]->getName (100), "Follower Attack Top");
    // Offsets within the 24: the followers start at 0, LFO Shape is at 8, and the mod slots take
    // three each from 12, so Mod 4 Depth is at 23.
    EXPECT_EQ (params[firstModulation + 8]->getName (100), "LFO Shape");
    EXPECT_EQ (params[firstModulation + 12]->getName (100), "Mod 1 Source");
    EXPECT_EQ (params[firstModulation + 23]->getName (100), "Mod 4 Depth");

    for (int i = firstModulation; i < firstModulation + 24; ++i)
    {
        EXPECT_TRUE (params[i]->isAutomatable()) << params[i]->getName (100);
        // Every modulation parameter must start at its default and be automatable.
        EXPECT_NEAR (params[i]->getValue(), params[i]->getDefaultValue(), 1.0e-6f) << params[i]->getName (100);
    }

    EXPECT_EQ (params[firstModulation]->getCurrentValueAsText(), "10.0 ms");
    EXPECT_EQ (params[firstModulation + 10]->getCurrentValueAsText(), "1.00 Hz");
    // Offset 14 is Mod 1 Depth, which defaults to 0 %.
    EXPECT_EQ (params[firstModulation + 14]->getCurrentValueAsText(), "0 %");

    setByName (*instance, "Follower Release Bottom", "600 ms");
    setByName (*instance, "LFO Shape", "Square");
    setByName (*instance, "LFO Sync", "On");
    setByName (*instance, "LFO Division", "1/8 D");
    setByName (*instance, "Mod 3 Source", "LFO");
    setByName (*instance, "Mod 3 Target", "Input");
    setByName (*instance, "Mod 3 Depth", "-20 %");
    const auto state = stateAfterABlock (*instance);

    auto restored = instantiate();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    const auto again = stateAfterABlock (*restored);
    // Saving the restored instance must give the same bytes, so nothing is lost or reordered in
    // the round trip.
    EXPECT_EQ (again, state);

    for (int i = firstModulation; i < firstModulation + 24; ++i)
        EXPECT_EQ (restored->getParameters()[i]->getCurrentValueAsText(), params[i]->getCurrentValueAsText())
            << params[i]->getName (100);
    // Offset 20 is Mod 3 Depth (12 + 2 × 3 + 2), set to -20 % above.
    EXPECT_EQ (restored->getParameters()[firstModulation + 20]->getCurrentValueAsText(), "-20 %");
}
