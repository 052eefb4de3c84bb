#include "RateCheck.h"

#include "dsp/BandSplitter.h"

#include <cmath>

namespace halvex::render
{
RateCheckResult checkSampleRate (double sampleRate)
{
    const auto oversampledRate = 2.0 * sampleRate;
    const auto highestCrossover = static_cast<double> (halvex::crossoverFrequencyFor (1.0f));
    const auto ceiling = static_cast<double> (halvex::maximumCrossoverFrequency (oversampledRate));

    auto report = "rate check: " + juce::String (sampleRate, 0) + " Hz, processed at " + juce::String (oversampledRate, 0)
                  + " Hz; the band split's ceiling is " + juce::String (ceiling, 0) + " Hz, its highest crossover "
                  + juce::String (highestCrossover, 0) + " Hz: ";

    if (ceiling >= highestCrossover)
        return { true, report + "ok" };

    // The ceiling grows in proportion to the rate.
    const auto lowestRate = std::ceil (highestCrossover * sampleRate / ceiling);
    return { false, report + "refused (the file needs " + juce::String (lowestRate, 0) + " Hz or more)" };
}
} // namespace halvex::render
