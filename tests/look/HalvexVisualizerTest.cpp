#include <gtest/gtest.h>

#include "LookTestHelpers.h"
#include "look/HalvexVisualizer.h"

#include <cmath>

using namespace halvex;

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

juce::Image paintVisualizer (HalvexVisualizer& visualizer)
{
    return look_testing::render (
        visualizer.getWidth(), visualizer.getHeight(), [&] (juce::Graphics& g) { visualizer.paint (g); });
}

bool allZero (const std::vector<float>& values)
{
    return std::all_of (values.begin(), values.end(), [] (float v) { return v == 0.0f; });
}

// The rows of one column of the picture that are brighter than the display's background.
std::vector<int> litRows (const juce::Image& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y) != juce::Colour (0xFF0A0F14))
            rows.push_back (y);
    return rows;
}
} // namespace

TEST (HalvexVisualizer, RunsItsSixteenMillisecondTimerFromConstruction)
{
    HalvexVisualizer visualizer;
    EXPECT_TRUE (visualizer.isTimerRunning());
    EXPECT_EQ (visualizer.getTimerInterval(), 16);
    EXPECT_EQ (visualizer.getDisplayBuffer().size(), 2048u);
    EXPECT_TRUE (allZero (visualizer.getDisplayBuffer()));
    EXPECT_EQ (visualizer.getLevel(), 0.0f);
}

TEST (HalvexVisualizer, WithoutATransferFunctionBufferAndLevelStayZero)
{
    HalvexVisualizer visualizer;

    for (int i = 0; i < 5; ++i)
        visualizer.timerCallback();

    EXPECT_TRUE (allZero (visualizer.getDisplayBuffer()));
    EXPECT_EQ (visualizer.getLevel(), 0.0f);

    // Removing a function clears what it left behind at once.
    visualizer.transferFunction = [] (float x) { return 3.0f * x; };
    visualizer.timerCallback();
    ASSERT_GT (visualizer.getLevel(), 0.0f);

    visualizer.transferFunction = nullptr;
    visualizer.timerCallback();
    EXPECT_TRUE (allZero (visualizer.getDisplayBuffer()));
    EXPECT_EQ (visualizer.getLevel(), 0.0f);
}

TEST (HalvexVisualizer, DoublingProbeGivesTheSineAsResidual)
{
    HalvexVisualizer visualizer;
    int calls = 0;
    visualizer.transferFunction = [&calls] (float x)
    {
        ++calls;
        return 2.0f * x;
    };

    visualizer.timerCallback();

    EXPECT_EQ (calls, 2048);
    const auto& residual = visualizer.getDisplayBuffer();
    for (size_t i = 0; i < residual.size(); i += 97)
        EXPECT_NEAR (residual[i], std::sin ((double) i * twoPi / 2048.0), 1.0e-5) << i;

    // rms of a sine is 0.7071; the smoother takes 0.15 of it on the first tick.
    EXPECT_NEAR (visualizer.getLevel(), 0.15 * 0.70710678, 1.0e-5);

    for (int i = 0; i < 200; ++i)
        visualizer.timerCallback();
    EXPECT_NEAR (visualizer.getLevel(), 0.70710678, 1.0e-4);
}

TEST (HalvexVisualizer, LevelDecaysByEightyFivePercentPerTickOnceTheShapingAddsNothing)
{
    HalvexVisualizer visualizer;
    visualizer.transferFunction = [] (float x) { return 2.0f * x; };
    visualizer.timerCallback();
    const auto first = visualizer.getLevel();

    visualizer.transferFunction = [] (float x) { return x; };
    visualizer.timerCallback();
    EXPECT_NEAR (visualizer.getLevel(), first * 0.85f, 1.0e-6);
    visualizer.timerCallback();
    EXPECT_NEAR (visualizer.getLevel(), first * 0.85f * 0.85f, 1.0e-6);
    EXPECT_TRUE (allZero (visualizer.getDisplayBuffer()));
}

TEST (HalvexVisualizer, TraceStyleFollowsTheLevelWithinItsLimits)
{
    const struct
    {
        float level;
        float amplitude, frequency, glow, alpha, thickness;
    } cases[] {
        { 0.0f, 0.3f, 2.0f, 0.0f, 0.35f, 2.5f }, // nothing added: minimal ripple and glow
        { 0.10607f, 0.8485f, 4.2426f, 0.4243f, 0.5621f, 4.197f }, // one tick of the doubling probe
        { 0.25f, 2.0f, 10.0f, 1.0f, 0.85f, 6.5f }, // full glow, highest ripple frequency
        { 0.375f, 3.0f, 10.0f, 1.0f, 0.85f, 6.5f }, // largest ripple
        { 5.0f, 3.0f, 10.0f, 1.0f, 0.85f, 6.5f },
        { 0.01f, 0.3f, 2.0f, 0.04f, 0.37f, 2.66f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto style = HalvexVisualizer::TraceStyle::forLevel (c.level);
        EXPECT_NEAR (style.rippleAmplitude, c.amplitude, 1.0e-3);
        EXPECT_NEAR (style.rippleFrequency, c.frequency, 1.0e-3);
        EXPECT_NEAR (style.glowStrength, c.glow, 1.0e-3);
        EXPECT_NEAR (style.glowAlpha, c.alpha, 1.0e-3);
        EXPECT_NEAR (style.glowThickness, c.thickness, 1.0e-3);
    }
}

TEST (HalvexVisualizer, PhaseAdvancesOncePerPaintAndWraps)
{
    HalvexVisualizer visualizer;
    visualizer.setSize (110, 110);

    paintVisualizer (visualizer);
    EXPECT_EQ (visualizer.getPhase(), 0.0f); // stands still while nothing is added

    visualizer.transferFunction = [] (float x) { return 2.0f * x; };
    for (int i = 0; i < 100; ++i)
        visualizer.timerCallback();

    const auto level = visualizer.getLevel();
    paintVisualizer (visualizer);
    EXPECT_NEAR (visualizer.getPhase(), level * 0.4f, 1.0e-6);

    // Ticks alone do not move it.
    visualizer.timerCallback();
    EXPECT_NEAR (visualizer.getPhase(), level * 0.4f, 1.0e-4);

    float previous = visualizer.getPhase();
    bool wrapped = false;
    for (int i = 0; i < 60; ++i)
    {
        paintVisualizer (visualizer);
        const auto phase = visualizer.getPhase();
        EXPECT_GT (phase, 0.0f);
        EXPECT_LE (phase, juce::MathConstants<float>::twoPi);
        wrapped = wrapped || phase < previous;
        previous = phase;
    }
    EXPECT_TRUE (wrapped);
}

TEST (HalvexVisualizer, FlatTraceRunsAcrossTheMiddleWithAFaintYellowGreenGlow)
{
    HalvexVisualizer visualizer;
    visualizer.setSize (110, 110);
    visualizer.timerCallback();
    const auto image = paintVisualizer (visualizer);

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFF0A0F14));
    EXPECT_EQ (image.getPixelAt (109, 109), juce::Colour (0xFF0A0F14));

    for (const auto x : { 5, 55, 100 })
    {
        SCOPED_TRACE (x);
        const auto rows = litRows (image, x);
        ASSERT_FALSE (rows.empty());
        // The 2.5-pixel glow and 0.3-pixel ripple keep the trace within a few rows of 55.
        EXPECT_GE (rows.front(), 52);
        EXPECT_LE (rows.back(), 58);

        // The white trace in the middle, the glow's yellow-green at the rim.
        EXPECT_GT (look_testing::brightness (image.getPixelAt (x, 55)), 180);
        const auto rim = image.getPixelAt (x, rows.front());
        EXPECT_GT (rim.getGreen(), rim.getBlue());
    }
}

TEST (HalvexVisualizer, PositiveResidualMovesTheTraceUp)
{
    HalvexVisualizer visualizer;
    visualizer.setSize (110, 110);
    visualizer.transferFunction = [] (float x) { return 2.0f * x; };
    for (int i = 0; i < 200; ++i)
        visualizer.timerCallback();

    const auto image = paintVisualizer (visualizer);

    // A quarter of the way along the residual is +1: the trace is centred 0.35 x 110 = 38.5
    // pixels above the middle. At this level the ripple turns several times within one pixel
    // column, so the trace is a band a few pixels either side of that.
    const auto centreOf = [] (const std::vector<int>& rows) { return (rows.front() + rows.back()) / 2.0; };

    const auto peak = litRows (image, 27);
    ASSERT_FALSE (peak.empty());
    EXPECT_NEAR (centreOf (peak), 16.5, 3.0);
    EXPECT_LT (peak.back(), 40);

    // Three quarters along it is -1: below the middle.
    const auto trough = litRows (image, 82);
    ASSERT_FALSE (trough.empty());
    EXPECT_NEAR (centreOf (trough), 93.5, 3.0);
    EXPECT_GT (trough.front(), 70);

    // A strong residual gives the full glow: alpha 0.85, 6.5 pixels wide.
    EXPECT_GE (peak.size(), 6u);
}

// The display tells the editor it is opaque, so nothing behind it is painted on its repaints:
// that holds only while every pixel it paints is opaque, at every level of the trace.
TEST (HalvexVisualizer, DeclaredOpaqueAndPaintsEveryPixelOpaque)
{
    HalvexVisualizer visualizer;
    visualizer.stopTimer();
    visualizer.setSize (110, 110);
    ASSERT_TRUE (visualizer.isOpaque());

    for (const auto gain : { 1.0f, 2.0f, 12.0f })
    {
        visualizer.transferFunction = [gain] (float x) { return gain * x; };

        for (int tick = 0; tick < 30; ++tick)
            visualizer.timerCallback();

        const auto image = paintVisualizer (visualizer);
        int translucent = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                translucent += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

        EXPECT_EQ (translucent, 0) << "gain " << gain;
    }
}
