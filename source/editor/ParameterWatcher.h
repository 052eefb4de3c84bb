#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace halvex
{
// One clock for everything the editor shows from the parameters and the session: every
// parameter binding and the editor's own watch tick on it, 30 times a second, instead of each
// running a timer of its own. Shared by all editors of the process (hold it through
// juce::SharedResourcePointer); it runs only while something watches. Message thread only.
class ParameterWatcher : private juce::Timer
{
public:
    static constexpr int ticksPerSecond = 30;

    ~ParameterWatcher() override { stopTimer(); }

    void add (const void* owner, std::function<void()> tick)
    {
        watchers.emplace_back (owner, std::move (tick));

        if (! isTimerRunning())
            startTimerHz (ticksPerSecond);
    }

    // Safe from inside a tick: the owner is skipped from then on and forgotten after it.
    void remove (const void* owner)
    {
        for (auto& watcher : watchers)
            if (watcher.first == owner)
                watcher = { nullptr, nullptr };

        if (! ticking)
            forgetRemoved();
    }

    // Runs every watcher's tick now, as the clock does: tests step the editor this way instead
    // of waiting on the clock.
    void tickNow()
    {
        ticking = true;

        // Watchers added during the tick wait for the next one.
        const auto count = watchers.size();
        for (size_t i = 0; i < count; ++i)
            if (watchers[i].second != nullptr)
                watchers[i].second();

        ticking = false;
        forgetRemoved();
    }

private:
    void timerCallback() override { tickNow(); }

    void forgetRemoved()
    {
        watchers.erase (
            std::remove_if (watchers.begin(), watchers.end(), [] (const auto& w) { return w.first == nullptr; }),
            watchers.end());

        if (watchers.empty())
            stopTimer();
    }

    std::vector<std::pair<const void*, std::function<void()>>> watchers;
    bool ticking = false;
};
} // namespace halvex
