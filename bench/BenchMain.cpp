#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>

namespace
{
// Adds "x_idle" to every processor case: its CPU time over the idle path's at the same block
// size, from the same run, so the ratio survives a machine that is busy or slower.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colour only on a terminal, so a saved table stays plain text.
    RatioReporter() : benchmark::ConsoleReporter (isatty (fileno (stdout)) ? OO_Defaults : OO_None) {}

    void ReportRuns (const std::vector<Run>& reports) override
    {
        auto runs = reports;

        for (auto& run : runs)
        {
            const auto name = run.run_name.function_name;
            if (name.rfind ("Processor/", 0) != 0)
                continue;

            const auto key = std::make_tuple (run.run_name.args, run.aggregate_name, run.repetition_index);

            if (name == idleName)
                idleTimes[key] = run.GetAdjustedCPUTime();

            // A ratio of spreads means nothing: only single runs, means and medians get one.
            const bool spread = run.aggregate_name == "stddev" || run.aggregate_name == "cv";

            if (const auto idle = idleTimes.find (key); idle != idleTimes.end() && idle->second > 0.0 && ! spread)
                run.counters["x_idle"] = benchmark::Counter (run.GetAdjustedCPUTime() / idle->second);
        }

        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    static constexpr const char* idleName = "Processor/Idle";

private:
    std::map<std::tuple<std::string, std::string, int64_t>, double> idleTimes;
};
} // namespace

int main (int argc, char** argv)
{
    // The visualizer is a component with a timer: it needs the message system to exist.
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
