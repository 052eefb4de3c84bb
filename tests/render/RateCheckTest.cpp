#include <gtest/gtest.h>

#include "RateCheck.h"

namespace
{
struct RateCase
{
    double sampleRate;
    bool passes;
};

class RateCheck : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

// The band split's ceiling is 0.45 of the oversampled rate; 20 kHz needs 22222.2 Hz or more.
TEST_P (RateCheck, PassesExactlyTheRatesThatReachTheTopCrossover)
{
    const auto result = halvex::render::checkSampleRate (GetParam().sampleRate);

    EXPECT_EQ (result.passed, GetParam().passes) << result.report;
    EXPECT_TRUE (result.report.startsWith ("rate check: " + juce::String (GetParam().sampleRate, 0) + " Hz")) << result.report;
    EXPECT_TRUE (result.report.endsWith (GetParam().passes ? ": ok" : "(the file needs 22223 Hz or more)")) << result.report;
}

INSTANTIATE_TEST_SUITE_P (Render,
                          RateCheck,
                          ::testing::Values (RateCase { 8000.0, false },
                                             RateCase { 22050.0, false },
                                             RateCase { 22222.0, false },
                                             RateCase { 22223.0, true },
                                             RateCase { 44100.0, true },
                                             RateCase { 192000.0, true },
                                             RateCase { 384000.0, true }));
