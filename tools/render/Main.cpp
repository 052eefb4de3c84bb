#include "RenderJob.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>

namespace halvex
{
namespace
{
    std::atomic<bool> stopRequested { false };

    // The first Ctrl-C lets the render stop between blocks and delete its temporary file;
    // the handler then falls back to the default, so a second one ends the program at once.
    void requestStop (int) { stopRequested.store (true); }

    void installStopHandlers()
    {
        struct sigaction action = {};
        action.sa_handler = requestStop;
        action.sa_flags = static_cast<int> (SA_RESETHAND);
        sigemptyset (&action.sa_mask);
        sigaction (SIGINT, &action, nullptr);
        sigaction (SIGTERM, &action, nullptr);
    }
} // namespace
} // namespace halvex

int main (int argc, char* argv[])
{
    static_assert (std::atomic<bool>::is_always_lock_free, "the stop flag is written from a signal handler");
    halvex::installStopHandlers();

    // The processor's parameter tree runs timers, which need the message manager.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return halvex::render::runCommandLine (arguments, halvex::stopRequested);
}
