/*
 * Runs a low-priority thread that polls both bands' requests every pollMilliseconds, analyses each
 * request that differs from the last one analysed, and publishes the resulting gain through an
 * atomic for the audio thread.
 */
#include "AutoGainWorker.h"

namespace halvex
{
AutoGainWorker::AutoGainWorker (RequestReader reader)
    : juce::Thread ("Halvex auto gain"), readRequests (std::move (reader))
{
}

AutoGainWorker::~AutoGainWorker() { stop(); }

void AutoGainWorker::start()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

void AutoGainWorker::stop() { stopThread (5000); }

void AutoGainWorker::run()
{
    while (! threadShouldExit())
    {
        std::array<AutoGainRequest, 2> requests {};

        if (readRequests (requests))
        {
            for (size_t band = 0; band < requests.size() && ! threadShouldExit(); ++band)
            {
                const auto& request = requests[band];

                // A band whose auto gain is off, or whose request is unchanged, is skipped, so an
                // unchanged setting costs only the comparison.
                if (request.hostRate <= 0.0 || request == analysed[band])
                    continue;

                if (analyser.getPreparedRate() != request.hostRate)
                    analyser.prepare (request.hostRate);

                gains[band].store (analyser.gainFor (request));
                analysed[band] = request;
                ++handovers;
            }
        }

        // The wait returns early when stopThread signals the thread, so stopping does not have to
        // sit out the poll.
        wait (pollMilliseconds);
    }
}
} // namespace halvex
