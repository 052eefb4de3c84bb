#include "EditorTestHelpers.h"

using namespace halvex;

using namespace editor_testing;

TEST (OversamplingSelector, TheHeaderBoxSetsTheFactorAndFollowsTheHost)
{
    EditorRig rig;
    auto& box = rig.box ("oversamplingBox");
    auto& oversampling = rig.processor.getOversamplingParameter();

    EXPECT_EQ (box.getText(), "2x") << "the default";

    box.setSelectedItemIndex (2, juce::sendNotificationSync);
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
