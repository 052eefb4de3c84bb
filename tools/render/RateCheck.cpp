#include "RateCheck.h"

#include "dsp/BandSplitter.h"

#include <cmath>

namespace halvex::render
{
RateCheckResult checkSampleRate (double sampleRate, int oversamplingFactor)
{
    const auto factor = juce::String (oversamplingFactor) + "x";
    const auto oversampledRate = oversamplingFactor * sampleRate;
    const auto highestCrossover = static_cast<double> (halvex::crossoverFrequencyFor (1.0f));
    const auto ceiling = static_cast<double> (halvex::maximumCrossoverFrequency (oversampledRate));

    auto report = "rate check: " + juce::String (sampleRate, 0) + " Hz, processed at " + juce::String (oversampledRate, 0)
                  + " Hz (" + factor + "); the band split's ceiling is " + juce::String (ceiling, 0) + " Hz, its highest crossover "
                  + juce::String (highestCrossover, 0) + " Hz: ";

    if (ceiling >= highestCrossover)
        return { true, report + "ok" };

    // The ceiling grows in proportion to the rate.
    const auto lowestRate = std::ceil (highestCrossover * sampleRate / ceiling);
    return { false, report + "refused (at " + factor + " the file needs " + juce::String (lowestRate, 0) + " Hz or more)" };
}

int renderingFactor (const HalvexAudioProcessor& processor)
{
    const auto index = [] (const juce::RangedAudioParameter& choice)
    { return juce::roundToInt (choice.convertFrom0to1 (choice.getValue())); };

    return HalvexAudioProcessor::oversamplingFactorFor (index (processor.getOversamplingParameter()), index (processor.getRenderOversamplingParameter()), true);
}
} // namespace halvex::render
