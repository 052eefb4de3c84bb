#include "ProcessorFixture.h"
#include "editor/EditorTestHelpers.h"

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <new>
#include <pthread.h>
#include <thread>

// Counts heap allocations and mutex locks made by the thread that enables counting; the
// whole test binary goes through these replacements.
namespace
{
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

struct ScopedAllocationCounter
{
    ScopedAllocationCounter()
    {
        allocationCount = 0;
        lockCount = 0;
        countingAllocations = true;
    }

    ~ScopedAllocationCounter() { countingAllocations = false; }

    int count() const { return allocationCount; }
    int locks() const { return lockCount; }
};
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static const auto realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (countingAllocations)
        ++lockCount;

    return realLock (mutex);
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (Allocation, CounterSeesAllocationsAndLocks)
{
    juce::CriticalSection lock;
    ScopedAllocationCounter counter;
    auto vector = std::make_unique<std::vector<int>> (100);
    const juce::ScopedLock held (lock);
    EXPECT_GE (counter.count(), 2);
    EXPECT_EQ (counter.locks(), 1);
}

TEST (Allocation, ProcessBlockNeverAllocatesOrLocks)
{
    ProcessorRig rig (48000.0, 512);
    juce::MidiBuffer midi;
    const auto input = noise (512, 0.9f);

    // Allocations and locks together: either would make the audio thread wait.
    auto processCounted = [&] (int blockLength)
    {
        juce::AudioBuffer<float> buffer (2, blockLength);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, juce::jmin (blockLength, 512));

        ScopedAllocationCounter counter;
        rig.processor.processBlock (buffer, midi);
        return counter.count() + counter.locks();
    };

    for (int mode = 0; mode < 3; ++mode)
    {
        rig.set ("halvexSplitMode", (float) mode);
        EXPECT_EQ (processCounted (512), 0) << "split mode change to " << mode;

        for (int exciter = 0; exciter < 3; ++exciter)
        {
            rig.set ("halvexExciterType", (float) exciter);
            rig.set ("halvexCrossover", 0.7f);
            EXPECT_EQ (processCounted (512), 0) << "mode " << mode << " exciter " << exciter;
        }

        for (int type = 0; type < 12; ++type)
        {
            rig.set ("halvexTopShapeType", (float) (type % 7));
            rig.set ("halvexTopShapeAmount", 0.5f);
            rig.set ("halvexTopWarpType", (float) type);
            rig.set ("halvexTopWarpAmount", 0.5f);
            rig.set ("halvexBottomSatType", (float) (type % 7));
            rig.set ("halvexBottomSatAmount", 0.5f);
            rig.set ("halvexBottomCircuitryType", (float) (type % 9));
            rig.set ("halvexTopCircuitryType", (float) ((type + 4) % 9));
            rig.set ("halvexLinkBands", (float) (type % 2));
            EXPECT_EQ (processCounted (type % 2 == 0 ? 512 : 37), 0) << "mode " << mode << " types " << type;
        }

        EXPECT_EQ (processCounted (1300), 0) << "a block above the prepared size, mode " << mode;
    }

    // Every change of oversampling factor, filter, 1x and anti-aliasing, and the blocks that
    // fade across it.
    const struct
    {
        int factorIndex, filter;
        bool off, antiAliasing;
    } paths[] = { { 3, 0, false, false }, { 1, 1, false, false }, { 2, 0, true, false },
                  { 0, 1, false, false }, { 3, 1, false, true },  { 3, 1, true, true },
                  { 1, 0, false, true },  { 1, 0, false, false }, { 0, 0, false, true } };

    for (const auto& path : paths)
    {
        rig.set (halvex::ParamIDs::oversampling, (float) path.factorIndex);
        rig.set (halvex::ParamIDs::oversamplingFilter, (float) path.filter);
        rig.set (halvex::ParamIDs::oversamplingOff, path.off ? 1.0f : 0.0f);
        rig.set (halvex::ParamIDs::antiAliasing, path.antiAliasing ? 1.0f : 0.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (processCounted (i == 2 ? 1300 : 512), 0)
                << "switching to factor index " << path.factorIndex << ", filter " << path.filter << ", 1x " << path.off
                << ", anti-aliasing " << path.antiAliasing;
    }

    // Anti-aliased, every stage type, and amounts that glide (where no table may be built) and
    // then rest (where one is, once, into storage prepared beforehand).
    for (int type = 0; type < 12; ++type)
    {
        rig.set ("halvexTopShapeType", (float) (type % 7));
        rig.set ("halvexTopShapeAmount", 0.3f + 0.05f * (float) (type % 5));
        rig.set ("halvexTopWarpType", (float) type);
        rig.set ("halvexTopWarpAmount", 0.6f - 0.04f * (float) type);
        rig.set ("halvexBottomSatType", (float) (type % 7));
        rig.set ("halvexBottomSatAmount", 0.5f);
        rig.set ("halvexBottomShapeType", (float) ((type + 3) % 7));
        rig.set ("halvexBottomShapeAmount", 0.7f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (processCounted (i == 1 ? 37 : 512), 0) << "anti-aliased, types " << type;
    }
}

// Every slot in use, both followers (one on the band, one on the sidechain) and the LFO, with a
// sidechain connected and a host's play head: still nothing allocated or locked.
TEST (Allocation, ProcessBlockWithEverySlotActiveNeverAllocatesOrLocks)
{
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (128.0);
            info.setPpqPosition (ppq);
            info.setTimeInSeconds (ppq * 60.0 / 128.0);
            return info;
        }
        double ppq = 0.0;
    } playHead;

    ProcessorRig rig (48000.0, 512);
    ASSERT_TRUE (rig.processor.getBus (true, 1)->enable (true));
    rig.processor.setPlayHead (&playHead);
    rig.processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    const auto input = noise (512, 0.9f);

    namespace ID = halvex::ParamIDs;
    rig.set (ID::topFollower.input, 1.0f);
    rig.set (ID::lfoSync, 1.0f);
    const float sources[] = { 1.0f, 2.0f, 3.0f, 3.0f };
    for (int slot = 0; slot < ID::numModSlots; ++slot)
    {
        rig.set (ID::modSlots[(size_t) slot].source, sources[slot]);
        rig.set (ID::modSlots[(size_t) slot].depth, slot % 2 == 0 ? 0.6f : -0.4f);
    }

    for (int round = 0; round < 24; ++round)
    {
        for (int slot = 0; slot < ID::numModSlots; ++slot)
            rig.set (ID::modSlots[(size_t) slot].target, (float) ((round + 3 * slot) % 12));
        rig.set (ID::lfoShape, (float) (round % 6));
        rig.set (ID::splitMode, (float) (round / 8));
        rig.set (ID::topShapeAmount, 0.5f);
        rig.set (ID::bottomSatType, 2.0f);

        juce::AudioBuffer<float> buffer (4, 512);
        for (int ch = 0; ch < 4; ++ch)
            buffer.copyFrom (ch, 0, input, ch % 2, 0, 512);

        ScopedAllocationCounter counter;
        rig.processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.count() + counter.locks(), 0) << "round " << round;
        playHead.ppq += 512 * 128.0 / 60.0 / 48000.0;
    }

    rig.processor.setPlayHead (nullptr);
}

// Runs the work on a thread of its own, as a host's audio thread, while this thread (the message
// thread) runs the editor's timers, as it would in a host.
static void whileTheEditorRuns (const std::function<void()>& audioThreadWork)
{
    std::atomic<bool> finished { false };
    std::thread audio (
        [&]
        {
            audioThreadWork();
            finished = true;
        });

    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    audio.join();
}

// Besides the split mode, the link (which rebinds the Bottom controls), a knob and a selector:
// the editor's bindings, readouts and undo history all listen to these.
TEST (Allocation, AutomatingTheSplitModeWithTheEditorOpenNeverAllocatesOnTheAudioThread)
{
    ProcessorRig rig (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor.createEditor());
    ASSERT_NE (editor, nullptr);
    auto& splitMode = testing_helpers::param (rig.processor, "halvexSplitMode");
    auto& link = testing_helpers::param (rig.processor, "halvexLinkBands");
    auto& shape = testing_helpers::param (rig.processor, "halvexBottomShapeAmount");
    auto& warpType = testing_helpers::param (rig.processor, "halvexTopWarpType");

    // The host's automation arrives on the audio thread, which then processes the block.
    std::atomic<int> allocations { 0 };
    whileTheEditorRuns (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < 60; ++i)
            {
                buffer.clear();
                ScopedAllocationCounter counter;
                splitMode.setValueNotifyingHost ((float) (i % 3) / 2.0f);
                link.setValueNotifyingHost ((float) ((i / 2) % 2));
                shape.setValueNotifyingHost ((float) (i % 7) / 7.0f);
                warpType.setValueNotifyingHost ((float) (i % 12) / 11.0f);
                rig.processor.processBlock (buffer, midi);
                allocations += counter.count();
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });

    EXPECT_EQ (allocations.load(), 0);

    // The editor still catches up with the last mode on its own.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    std::function<juce::Component*(juce::Component&)> findBox = [&findBox] (juce::Component& parent) -> juce::Component*
    {
        for (auto* child : parent.getChildren())
            if (auto* found = child->getComponentID() == "splitModeBox" ? child : findBox (*child))
                return found;

        return nullptr;
    };

    auto* box = dynamic_cast<juce::ComboBox*> (findBox (*editor));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getSelectedItemIndex(), juce::roundToInt (splitMode.getValue() * 2.0f));
}

// The meters measure every block on the audio thread and hand their levels to the editor's
// displays, which read them on the message thread meanwhile; a clipping signal also lights the
// clip light. None of it may allocate or lock on the audio thread.
TEST (Allocation, MeteringALoudSignalWithTheEditorOpenNeverAllocatesOrLocks)
{
    ProcessorRig rig (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor.createEditor());
    ASSERT_NE (editor, nullptr);
    const auto loud = sine (997.0, 48000.0, 256, 1.5f);

    std::atomic<int> allocationsAndLocks { 0 };
    whileTheEditorRuns (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < 60; ++i)
            {
                buffer.makeCopyOf (loud, true);
                ScopedAllocationCounter counter;
                rig.processor.processBlock (buffer, midi);
                allocationsAndLocks += counter.count() + counter.locks();
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });

    EXPECT_EQ (allocationsAndLocks.load(), 0);

    // The displays did read the levels.
    auto* outputMeter = dynamic_cast<LevelMeterDisplay*> (editor_testing::findPartByID (*editor, "outputMeter"));
    ASSERT_NE (outputMeter, nullptr);
    editor_testing::tick (rig.processor, editor.get());
    EXPECT_TRUE (outputMeter->isClipLit());
}

// Auto gain's analysis runs on a thread of its own; the audio thread only reads the gain it hands
// over. Host automation keeps changing the analysed settings while blocks run with the editor open.
TEST (Allocation, HandingOverAnAutoGainWithTheEditorOpenNeverAllocatesOrLocks)
{
    ProcessorRig rig (48000.0, 256);
    rig.set ("halvexLinkBands", 1.0f);
    rig.set ("halvexTopAutoGain", 1.0f);
    rig.set ("halvexTopSatType", 2.0f);
    rig.startPlaying();
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor.createEditor());
    ASSERT_NE (editor, nullptr);
    auto& amount = testing_helpers::param (rig.processor, "halvexTopSatAmount");
    const auto handoversBefore = rig.processor.getAutoGainHandoverCount();

    std::atomic<int> allocationsAndLocks { 0 };
    whileTheEditorRuns (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            const auto input = noise (256, 0.3f);
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            for (int i = 0; (i < 200 || rig.processor.getAutoGainHandoverCount() < handoversBefore + 6)
                            && juce::Time::getMillisecondCounter() < deadline;
                 ++i)
            {
                if (i % 20 == 0)
                    amount.setValueNotifyingHost ((float) ((i / 20) % 5 + 1) / 5.0f);

                buffer.makeCopyOf (input, true);
                ScopedAllocationCounter counter;
                rig.processor.processBlock (buffer, midi);
                allocationsAndLocks += counter.count() + counter.locks();
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    EXPECT_GE (rig.processor.getAutoGainHandoverCount(), handoversBefore + 6) << "gains were handed over meanwhile";
    EXPECT_EQ (allocationsAndLocks.load(), 0);
}
