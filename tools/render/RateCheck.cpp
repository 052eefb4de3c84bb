/*
 * Compares the band splitter's crossover ceiling at the oversampled rate with its highest
 * crossover, taken as crossoverFrequencyFor at 1.0, and reports both values. On a refusal it works
 * out the lowest file rate that would pass at the same factor. renderingFactor reads the
 * processor's current oversampling parameters, so the factor follows whatever state the processor
 * holds.
 */
#include "RateCheck.h"

#include "dsp/BandSplitter.h"

#include <cmath>

namespace halvex::render
{
namespace
{
    // Whole hertz, never in exponent notation: 16x 192 kHz is over a million.
    juce::String hertz (double frequency)
    {
        return juce::String (static_cast<juce::int64> (std::round (frequency))) + " Hz";
    }
} // namespace

RateCheckResult checkSampleRate (double sampleRate, int oversamplingFactor)
{
    const auto factor = juce::String (oversamplingFactor) + "x";
    const auto oversampledRate = oversamplingFactor * sampleRate;
    const auto highestCrossover = static_cast<double> (halvex::crossoverFrequencyFor (1.0f));
    const auto ceiling = static_cast<double> (halvex::maximumCrossoverFrequency (oversampledRate));

    auto report = "rate check: " + hertz (sampleRate) + ", processed at " + hertz (oversampledRate) + " (" + factor
                  + "); the band split's ceiling is " + hertz (ceiling) + ", its highest crossover "
                  + hertz (highestCrossover) + ": ";

    if (ceiling >= highestCrossover)
        return { true, report + "ok" };

    // The ceiling grows in proportion to the rate.
    const auto lowestRate = std::ceil (highestCrossover * sampleRate / ceiling);
    return { false, report + "refused (at " + factor + " the file needs " + hertz (lowestRate) + " or more)" };
}

int renderingFactor (const HalvexAudioProcessor& processor)
{
    // A choice's current normalised value is converted to its plain value and rounded to an index.
    const auto index = [] (const juce::RangedAudioParameter& choice)
    { return juce::roundToInt (choice.convertFrom0to1 (choice.getValue())); };

    return HalvexAudioProcessor::oversamplingFactorFor (index (processor.getOversamplingParameter()),
                                                        processor.parameters.oversamplingOff.get(),
                                                        index (processor.getRenderOversamplingParameter()),
                                                        true);
}
} // namespace halvex::render
