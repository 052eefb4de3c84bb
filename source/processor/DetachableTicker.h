#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace halvex
{
// A message-thread timer whose owner may be destroyed on another thread. Inside LV2 and the
// Linux VST3 wrapper the plug-in's message thread is its own, while hosts free instances on
// theirs: a plain juce::Timer stopped in a destructor can still be in the middle of a tick
// there, using what the destructor is taking apart. detach() waits for a tick under way and
// stops the ones after it; the timer object itself is deleted on the message thread.
class DetachableTicker
{
public:
    DetachableTicker (int intervalMs, std::function<void()> tickToRun)
        : timer (new Ticker (std::move (tickToRun)), &deleteOnMessageThread)
    {
        timer->startTimer (intervalMs);
    }

    ~DetachableTicker() { detach(); }

    // Any thread: no tick runs from the moment this returns.
    void detach()
    {
        if (timer != nullptr)
            timer->detach();
    }

private:
    struct Ticker : public juce::Timer
    {
        explicit Ticker (std::function<void()> t) : tick (std::move (t)) {}

        void timerCallback() override
        {
            const std::lock_guard<std::mutex> ticking (lock);
            if (tick != nullptr)
                tick();
        }

        void detach()
        {
            const std::lock_guard<std::mutex> ticking (lock);
            tick = nullptr;
        }

        std::mutex lock;
        std::function<void()> tick;
    };

    static void deleteOnMessageThread (Ticker* ticker)
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        {
            delete ticker;
            return;
        }

        // Stopped and deleted where it ticks; detached already, so a tick before then does nothing.
        if (! juce::MessageManager::callAsync ([ticker] { delete ticker; }))
            delete ticker;
    }

    std::unique_ptr<Ticker, void (*) (Ticker*)> timer;
};
} // namespace halvex
