/*
 * Checks the twelve gain staging and listening parameters that follow the first 28, as a VST3 host
 * sees them. The first test checks their names, that they are automatable, their texts at both
 * ends and at the default, and that a typed level reads back as its value. The second test saves a
 * state with all twelve moved off their defaults and restores it into a fresh instance. It then
 * strips their entries from the plug-in's own XML chunk with withPluginXml to mimic an older
 * session, and checks that loading that state resets them to their defaults while the rest still
 * loads. Both tests index the parameters as firstLater plus the row's position in laterParameters.
 */
#include "PluginHostFixture.h"

namespace
{
// One row of expectations, compared as the text the host shows.
struct LaterParameter
{
    const char* name;
    const char* lowText; // at normalised 0
    const char* highText; // at normalised 1
    // The text on a fresh instance, and also after loading a state that has no entry for this
    // parameter.
    const char* defaultText;
};

// After the 28 a host has always seen, in this order.
const LaterParameter laterParameters[] = {
    { "Input", "-24.0 dB", "+24.0 dB", "0.0 dB" },
    { "Output", "-24.0 dB", "+24.0 dB", "0.0 dB" },
    { "Gain Link", "Off", "On", "Off" },
    { "Auto Gain Top", "Off", "On", "Off" },
    { "Auto Gain Bottom", "Off", "On", "Off" },
    { "Solo Top", "Off", "On", "Off" },
    { "Mute Top", "Off", "On", "Off" },
    { "Bypass Top", "Off", "On", "Off" },
    { "Solo Bottom", "Off", "On", "Off" },
    { "Mute Bottom", "Off", "On", "Off" },
    { "Bypass Bottom", "Off", "On", "Off" },
    { "Delta", "Off", "On", "Off" },
};

// params[firstLater + i] must match laterParameters[i]. The earlier 28 are HostLoadTest's 25, the
// bypass and the two oversampling choices.
constexpr int firstLater = 28;

// The plug-in's own chunk inside the host's saved state, rewritten by edit, as a state saved by an
// older build (or another tool) would have it.
juce::MemoryBlock withPluginXml (const juce::MemoryBlock& hostState,
                                 const std::function<void (juce::XmlElement&)>& edit)
{
    // The host's state is XML in JUCE's binary form, and the plug-in's chunk is base64 text inside
    // its IComponent element. A failure at any step returns an empty block, which the caller
    // asserts against.
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};

    auto* component = head->getChildByName ("IComponent");
    juce::MemoryBlock chunk;
    if (! chunk.fromBase64Encoding (component->getAllSubText()))
        return {};

    auto pluginXml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (pluginXml == nullptr)
        return {};

    // edit changes the parsed chunk in place. The chunk is then re-encoded and put back as the
    // element's text, so everything else in the host state is kept.
    edit (*pluginXml);
    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*pluginXml, rewritten);
    // Clearing the old text first leaves exactly one encoded chunk in the element.
    component->deleteAllTextElements();
    component->addTextElement (rewritten.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}
} // namespace

TEST_F (PluginHostFixture, GainStagingAndListeningParametersFollowTheFirst28)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    // Then the two quality choices (HostLoadTest), the modulation's 24 and the anti-aliasing choice.
    ASSERT_EQ (params.size(), firstLater + (int) std::size (laterParameters) + 2 + 24 + 1);
    // Index 27 is the last of the earlier 28, so any shift in the earlier list shows up here
    // first.
    EXPECT_EQ (params[27]->getName (100), "Render Oversampling") << "the earlier ones keep their places";

    for (int i = 0; i < (int) std::size (laterParameters); ++i)
    {
        const auto& expected = laterParameters[i];
        auto* p = params[firstLater + i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getText (0.0f, 100), expected.lowText);
        EXPECT_EQ (p->getText (1.0f, 100), expected.highText);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
        // Value equal to default confirms that defaultText is the text at the default value.
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1.0e-6f);
    }

    // Typed back in, a level reads as the value its text shows.
    auto* input = params[firstLater];
    // Input spans -24 to +24 dB over normalised 0..1, so +6 dB gives (6 + 24) / 48 = 0.625.
    EXPECT_NEAR (input->getValueForText ("+6.0 dB"), (6.0f + 24.0f) / 48.0f, 1.0e-4f);
}

TEST_F (PluginHostFixture, GainStagingRoundTripsAndAnOlderStateLoadsItsDefaults)
{
    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 256);

    // Every later parameter away from its default.
    for (int i = 0; i < (int) std::size (laterParameters); ++i)
        first->getParameters()[firstLater + i]->setValueNotifyingHost (i < 2 ? 0.75f : 1.0f);

    const auto state = stateAfterABlock (*first);

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    // A fresh instance shows that the state carries the values.
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < (int) std::size (laterParameters); ++i)
        EXPECT_NEAR (second->getParameters()[firstLater + i]->getValue(), i < 2 ? 0.75f : 1.0f, 1.0e-4f)
            << laterParameters[i].name;

    // The same state as a build before these parameters saved it: none of them in it.
    const juce::StringArray laterIDs { "halvexInputGain",   "halvexOutputTrim",     "halvexGainLink",
                                       "halvexTopAutoGain", "halvexBottomAutoGain", "halvexTopSolo",
                                       "halvexTopMute",     "halvexTopBypass",      "halvexBottomSolo",
                                       "halvexBottomMute",  "halvexBottomBypass",   "halvexDelta" };
    // Drops every child of the plug-in's XML whose id attribute is one of the twelve.
    const auto older = withPluginXml (state,
                                      [&laterIDs] (juce::XmlElement& xml)
                                      {
                                          // Walking backwards keeps the remaining indices valid
                                          // while children are removed.
                                          for (int i = xml.getNumChildElements(); --i >= 0;)
                                              if (auto* child = xml.getChildElement (i);
                                                  laterIDs.contains (child->getStringAttribute ("id")))
                                                  xml.removeChildElement (child, true);
                                      });
    // Empty means the host state did not have the shape withPluginXml expects.
    ASSERT_GT (older.getSize(), 0u);

    // second still holds the moved values, so this shows that missing entries are reset to their
    // defaults rather than left as they were.
    second->setStateInformation (older.getData(), (int) older.getSize());
    for (int i = 0; i < (int) std::size (laterParameters); ++i)
        EXPECT_EQ (second->getParameters()[firstLater + i]->getCurrentValueAsText(), laterParameters[i].defaultText)
            << laterParameters[i].name;

    EXPECT_NEAR (second->getParameters()[0]->getValue(), first->getParameters()[0]->getValue(), 1.0e-6f)
        << "the rest of the older state still loads";
    first->releaseResources();
}
