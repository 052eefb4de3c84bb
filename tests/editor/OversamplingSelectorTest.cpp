#include "EditorTestHelpers.h"

using namespace halvex;

using namespace editor_testing;

TEST (OversamplingSelector, TheHeaderBoxSetsTheFactorAndFollowsTheHost)
{
    EditorRig rig;
    auto& box = rig.box ("oversamplingBox");
    auto& oversampling = rig.processor.getOversamplingParameter();

    EXPECT_EQ (box.getText(), "2x") << "the default";

    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "1x", "2x", "4x", "8x", "16x" })) << "in order";

    box.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (oversampling.getCurrentValueAsText(), "8x");

    oversampling.setValueNotifyingHost (oversampling.convertTo0to1 (3.0f));
    EXPECT_EQ (box.getText(), "16x");

    // From another thread (a host's own thread) the box catches up at the watcher's next tick.
    onAnotherThread ([&oversampling] { oversampling.setValueNotifyingHost (oversampling.convertTo0to1 (1.0f)); });
    rig.tick();
    EXPECT_EQ (box.getText(), "4x");

    // Choosing a factor reaches the sound: the reported latency follows it.
    HalvexAudioProcessor reference;
    reference.getOversamplingParameter().setValueNotifyingHost (
        reference.getOversamplingParameter().convertTo0to1 (1.0f));
    reference.prepareToPlay (48000.0, 256);
    rig.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (rig.processor.getLatencySamples(), reference.getLatencySamples());
}

// 1x is a switch in front of the factor: choosing it keeps the factor for when it is left, and
// the box shows 1x whoever turns the switch on.
TEST (OversamplingSelector, OneTimesStandsInFrontOfTheFactor)
{
    EditorRig rig;
    auto& box = rig.box ("oversamplingBox");
    auto& oversampling = rig.processor.getOversamplingParameter();
    auto& off = rig.processor.parameters.oversamplingOff;

    box.setSelectedItemIndex (4, juce::sendNotificationSync);
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_TRUE (off.get());
    EXPECT_EQ (oversampling.getCurrentValueAsText(), "16x") << "kept for later";
    rig.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);

    box.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_FALSE (off.get());
    EXPECT_EQ (oversampling.getCurrentValueAsText(), "4x");

    // From the host, on another thread: shown at the next tick, and the factor shows again once
    // the switch is off.
    onAnotherThread ([&off] { off.setValueNotifyingHost (1.0f); });
    rig.tick();
    EXPECT_EQ (box.getText(), "1x");
    oversampling.setValueNotifyingHost (oversampling.convertTo0to1 (2.0f));
    EXPECT_EQ (box.getText(), "1x") << "1x stands in front of any factor";
    off.setValueNotifyingHost (0.0f);
    EXPECT_EQ (box.getText(), "8x");
}
