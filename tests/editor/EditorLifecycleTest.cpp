#include "EditorTestHelpers.h"

#include <malloc.h>

using namespace halvex;

using namespace editor_testing;

namespace
{
long long heapInUse()
{
    const auto info = mallinfo2();
    return (long long) (info.uordblks + info.hblkhd);
}

// One opening as a user makes it: the window comes up, a mode is chosen (leaving a call
// queued) and the window is closed before the call runs.
void openUseAndClose (EditorRig& rig, int cycle)
{
    rig.open();
    rig.tick();
    rig.box ("splitModeBox").setSelectedId (cycle % 3 + 1, juce::sendNotificationSync);
    rig.close();
    ASSERT_EQ (rig.processor.getActiveEditor(), nullptr);
}
} // namespace

// Every opening decodes and rescales several megabytes of artwork; a leaked editor, image or
// look-and-feel would show as steady growth of the heap.
TEST (EditorLifecycle, OpeningAndClosingManyTimesLeavesNothingBehind)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP()
        << "the sanitizers replace malloc, so mallinfo2 cannot see the heap; their own leak checks apply instead";
#endif

    EditorRig rig;
    rig.close();

    for (int cycle = 0; cycle < 3; ++cycle)
        openUseAndClose (rig, cycle);
    runMessageLoop();

    const auto before = heapInUse();

    constexpr int cycles = 30;
    for (int cycle = 0; cycle < cycles; ++cycle)
        openUseAndClose (rig, cycle);
    runMessageLoop();

    const auto after = heapInUse();
    const auto growth = after - before;

    rig.open();
    const auto oneEditor = heapInUse() - after;
    rig.close();

    EXPECT_GT (oneEditor, 4'000'000LL) << "an open editor holds its artwork";
    EXPECT_LT (growth, oneEditor / 4) << cycles << " openings left " << growth << " bytes behind";
}

TEST (EditorLifecycle, ManyEditorsOfOneProcessorComeAndGoIndependently)
{
    HalvexAudioProcessor processor;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

    for (int i = 0; i < 3; ++i)
        editors.emplace_back (processor.createEditor());

    testing_helpers::setPlain (processor, "halvexSplitMode", 1.0f);
    editors.erase (editors.begin());
    tick (processor, nullptr);

    // The mode change was seen once: one reset of Poly Control, and the unused exciter amount
    // keeps its value.
    EXPECT_FLOAT_EQ (testing_helpers::getPlain (processor, "halvexCrossover"), 0.0f);
    EXPECT_FLOAT_EQ (testing_helpers::getPlain (processor, "halvexExciterAmount"), 0.4f);
    editors.clear();
    runMessageLoop (100);
}
