#include "processor/DetachableTicker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A host frees an instance on its own thread while the plug-in's message thread is in the
// middle of a tick: detaching waits for that tick to end, and no tick starts after it.
TEST (DetachableTicker, DetachingFromAnotherThreadWaitsForATickUnderWayAndStopsTheRest)
{
    std::atomic<bool> inTick { false }, detached { false }, tickRanAfterDetach { false };
    std::atomic<int> ticks { 0 };

    auto ticker = std::make_unique<halvex::DetachableTicker> (5,
                                                              [&]
                                                              {
                                                                  if (detached)
                                                                      tickRanAfterDetach = true;

                                                                  inTick = true;
                                                                  std::this_thread::sleep_for (60ms);
                                                                  ++ticks;
                                                                  inTick = false;
                                                              });

    std::atomic<bool> tickWasOverWhenDetachReturned { false };
    std::thread host (
        [&]
        {
            while (! inTick)
                std::this_thread::sleep_for (1ms);

            ticker->detach();
            tickWasOverWhenDetachReturned = ! inTick;
            detached = true;
        });

    // The test's thread is the message thread here: it runs the ticks.
    const auto start = std::chrono::steady_clock::now();
    while (! detached && std::chrono::steady_clock::now() - start < 10s)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    const auto ticksAtDetach = ticks.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_TRUE (tickWasOverWhenDetachReturned);
    EXPECT_GE (ticksAtDetach, 1);
    EXPECT_EQ (ticks.load(), ticksAtDetach);
    EXPECT_FALSE (tickRanAfterDetach);

    // Destroyed off the message thread, the timer goes on the message thread, later.
    std::thread ([&] { ticker.reset(); }).join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace
