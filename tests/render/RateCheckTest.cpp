/*
 * Tests the sample-rate check at three levels: checkSampleRate's verdict and report for a rate and
 * factor, renderingFactor's choice between the live and render oversampling parameters on a fresh
 * processor, and whole halvex-render runs with --rate-check. In those runs the --set values on the
 * command line must reach the check. The first table crosses each factor's boundary rate. The last
 * table looks for the output file to see whether a render went ahead.
 */
#include "RenderTestHelpers.h"

#include "RateCheck.h"

using namespace halvex;

namespace
{
// One row of the table. passes must agree with whether sampleRate times factor times 0.45 reaches
// 20000 Hz. lowestRate is empty on passing rows, since only a refusal names it.
struct RateCase
{
    double sampleRate;
    int factor;
    bool passes;
    const char* processedAt; // the rate the report names
    const char* lowestRate; // the rate a refusal asks for at that factor

    // Lets gtest print a case as, for example, "22050 Hz at 2x" in failure messages.
    friend void PrintTo (const RateCase& c, std::ostream* os) { *os << c.sampleRate << " Hz at " << c.factor << "x"; }
};

class RateCheck : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

// The band split's ceiling is 0.45 of the oversampled rate: 20 kHz needs 22222.2 Hz or more at 2x,
// and a quarter of that at 8x.
TEST_P (RateCheck, PassesExactlyTheRatesThatReachTheTopCrossoverAtTheFactor)
{
    const auto& c = GetParam();
    const auto result = halvex::render::checkSampleRate (c.sampleRate, c.factor);
    const auto factor = juce::String (c.factor) + "x";

    EXPECT_EQ (result.passed, c.passes) << result.report;
    // juce::String (rate, 0) prints no decimals, so 22050.0 becomes "22050". processedAt is
    // spelled out per row rather than computed, so the product is checked on its own.
    EXPECT_TRUE (result.report.startsWith ("rate check: " + juce::String (c.sampleRate, 0) + " Hz, processed at "
                                           + c.processedAt + " Hz (" + factor + ");"))
        << result.report;
    // A refusal ends with the lowest rate. For example, 11111 Hz at 4x gives 20000 / 0.45 / 4 =
    // 11111.1, rounded up to 11112.
    EXPECT_TRUE (result.report.endsWith (
        c.passes ? juce::String (": ok") : "(at " + factor + " the file needs " + c.lowestRate + " Hz or more)"))
        << result.report;
}

// Rows pair around each boundary. 22222 Hz at 2x is processed at 44444 Hz, whose ceiling of
// 19999.8 Hz falls short of 20000, so it is refused. 22223 Hz gives 44446 Hz and a ceiling of
// 20000.7 Hz, so it passes.
INSTANTIATE_TEST_SUITE_P (Render,
                          RateCheck,
                          ::testing::Values (RateCase { 8000.0, 2, false, "16000", "22223" },
                                             RateCase { 22050.0, 2, false, "44100", "22223" },
                                             RateCase { 22222.0, 2, false, "44444", "22223" },
                                             RateCase { 22223.0, 2, true, "44446", "" },
                                             RateCase { 44100.0, 2, true, "88200", "" },
                                             RateCase { 384000.0, 2, true, "768000", "" },
                                             RateCase { 22050.0, 4, true, "88200", "" },
                                             RateCase { 11111.0, 4, false, "44444", "11112" },
                                             RateCase { 11112.0, 4, true, "44448", "" },
                                             RateCase { 8000.0, 8, true, "64000", "" },
                                             RateCase { 5555.0, 8, false, "44440", "5556" },
                                             RateCase { 22050.0, 16, true, "352800", "" },
                                             RateCase { 2777.0, 16, false, "44432", "2778" },
                                             RateCase { 2778.0, 16, true, "44448", "" },
                                             RateCase { 192000.0, 16, true, "3072000", "" }));

// The factor the check is given is the one a render runs at: the render choice, or the live one
// when the render choice is "Same".
TEST (RateCheckFactor, IsTheFactorTheProcessorRendersAt)
{
    // live and render are choice indices. As the rows show, live 0 and 3 mean 2x and 16x, render 0
    // defers to the live choice, and render 1 to 3 mean 4x, 8x and 16x.
    struct FactorCase
    {
        int live, render, factor;
    };

    for (const auto& c : { FactorCase { 0, 0, 2 },
                           FactorCase { 3, 0, 16 },
                           FactorCase { 0, 3, 16 },
                           FactorCase { 3, 1, 4 },
                           FactorCase { 2, 2, 8 } })
    {
        HalvexAudioProcessor processor;
        auto& live = processor.getOversamplingParameter();
        auto& render = processor.getRenderOversamplingParameter();
        // setValueNotifyingHost takes a normalised value, so each index goes through convertTo0to1
        // first.
        live.setValueNotifyingHost (live.convertTo0to1 ((float) c.live));
        render.setValueNotifyingHost (render.convertTo0to1 ((float) c.render));

        EXPECT_EQ (halvex::render::renderingFactor (processor), c.factor)
            << "live index " << c.live << ", render index " << c.render;
    }
}

namespace
{
// One halvex-render run. report is a fragment the output must contain, so a row can pin the whole
// report or only the factor it names.
struct FactorRunCase
{
    const char* name;
    double sampleRate;
    std::vector<const char*> arguments; // {in} and {dir} stand for the input and the test's folder
    bool passes;
    const char* report;

    friend void PrintTo (const FactorRunCase& c, std::ostream* os) { *os << c.name; }
};

class RateCheckedRender : public ::testing::TestWithParam<FactorRunCase>
{
protected:
    render_testing::TempFolder temp;
};
} // namespace

// The command line's factor reaches the check, in single-file and batch mode alike.
TEST_P (RateCheckedRender, ChecksAtTheFactorItRendersAt)
{
    const auto& c = GetParam();
    render_testing::writeAudioFile (
        temp.file ("in.wav"), render_testing::testSignal (2, 2205, c.sampleRate), c.sampleRate, 16);

    juce::StringArray arguments { "--rate-check" };
    for (const auto* argument : c.arguments)
        arguments.add (juce::String (argument)
                           .replace ("{in}", temp.file ("in.wav").getFullPathName())
                           .replace ("{dir}", temp.folder.getFullPathName()));

    const auto run = render_testing::runRenderer (arguments);

    // A pass exits with 0 and a refusal with 1.
    EXPECT_EQ (run.exitCode, c.passes ? 0 : 1) << run.output;
    EXPECT_TRUE (run.output.contains (c.report)) << run.output;
    // A refused render must write nothing. Single-file rows write out.wav and batch rows write
    // out/in.wav, so an output in either place means a render went ahead.
    EXPECT_EQ (temp.file ("out.wav").existsAsFile() || temp.file ("out").getChildFile ("in.wav").existsAsFile(),
               c.passes)
        << run.output;
}

// 22050 Hz is refused at the default 2x but passes at 4x or 16x. The row setting 16x live and 4x
// render expects 4x, matching renderingFactor. Batch rows expect the report prefixed with the
// input's name.
INSTANTIATE_TEST_SUITE_P (
    Render,
    RateCheckedRender,
    ::testing::Values (
        FactorRunCase {
            "DefaultTwoTimesRefuses",
            22050.0,
            { "{in}", "{dir}/out.wav" },
            false,
            "rate check: 22050 Hz, processed at 44100 Hz (2x); the band split's ceiling is 19845 Hz, its highest crossover 20000 Hz: refused (at 2x the file needs 22223 Hz or more)" },
        FactorRunCase {
            "SixteenTimesPasses",
            22050.0,
            { "{in}", "{dir}/out.wav", "--set", "halvexOversampling=16x" },
            true,
            "rate check: 22050 Hz, processed at 352800 Hz (16x); the band split's ceiling is 158760 Hz, its highest crossover 20000 Hz: ok" },
        FactorRunCase { "RenderFactorPasses",
                        22050.0,
                        { "{in}", "{dir}/out.wav", "--set", "halvexRenderOversampling=4x" },
                        true,
                        "rate check: 22050 Hz, processed at 88200 Hz (4x);" },
        FactorRunCase {
            "RenderFactorWinsOverTheLiveOne",
            22050.0,
            { "{in}", "{dir}/out.wav", "--set", "halvexOversampling=16x", "--set", "halvexRenderOversampling=4x" },
            true,
            "processed at 88200 Hz (4x);" },
        FactorRunCase {
            "FourTimesStillTooLow",
            8000.0,
            { "{in}", "{dir}/out.wav", "--set", "halvexOversampling=4x" },
            false,
            "rate check: 8000 Hz, processed at 32000 Hz (4x); the band split's ceiling is 14400 Hz, its highest crossover 20000 Hz: refused (at 4x the file needs 11112 Hz or more)" },
        FactorRunCase { "BatchAtSixteenTimes",
                        22050.0,
                        { "--out-dir", "{dir}/out", "{in}", "--set", "halvexOversampling=16x" },
                        true,
                        "in.wav: rate check: 22050 Hz, processed at 352800 Hz (16x);" },
        FactorRunCase { "BatchAtTwoTimes",
                        22050.0,
                        { "--out-dir", "{dir}/out", "{in}" },
                        false,
                        "in.wav: rate check: 22050 Hz, processed at 44100 Hz (2x);" }),
    render_testing::caseName<FactorRunCase>);
