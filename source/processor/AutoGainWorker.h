#pragma once

#include "dsp/AutoGainAnalyser.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>

namespace halvex
{
// Keeps the bands' auto gains up to date while the sound plays live. On a thread of its own it
// reads the bands' requests every few milliseconds and analyses those that changed; each gain is
// handed to the audio thread as an atomic, so the audio thread never waits, locks or allocates for
// it. (An offline render analyses on its own thread instead, before the block that needs it.)
class AutoGainWorker : private juce::Thread
{
public:
    // Fills both bands' requests and says whether to analyse now; an entry whose hostRate is 0
    // (its auto gain is off) is left alone. Called on the worker's thread.
    using RequestReader = std::function<bool (std::array<AutoGainRequest, 2>&)>;

    explicit AutoGainWorker (RequestReader);
    ~AutoGainWorker() override;

    static constexpr int pollMilliseconds = 10;

    // Message thread: starts the thread if it is not running.
    void start();
    void stop();

    // Any thread: the last gain found for a band (0 Top, 1 Bottom), 1 before any.
    float getGain (int band) const noexcept { return gains[band == 0 ? 0 : 1].load(); }

    // Any thread: how many gains the thread has handed over so far.
    int getHandoverCount() const noexcept { return handovers.load(); }

private:
    void run() override;

    RequestReader readRequests;
    AutoGainAnalyser analyser; // the worker thread's own
    std::array<AutoGainRequest, 2> analysed {};
    std::array<std::atomic<float>, 2> gains { 1.0f, 1.0f };
    std::atomic<int> handovers { 0 };

    JUCE_DECLARE_NON_COPYABLE (AutoGainWorker)
};
} // namespace halvex
