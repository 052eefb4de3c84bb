#include <gtest/gtest.h>

#include "LookTestHelpers.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/LevelMeterDisplay.h"
#include "look/Palette.h"
#include <juce_audio_basics/juce_audio_basics.h>

using namespace halvex;

namespace
{
constexpr int ticksPerSecond = 30;
const float minus6 = juce::Decibels::decibelsToGain (-6.0f);
const float minus9 = juce::Decibels::decibelsToGain (-9.0f);

// A meter fed from a reading the test sets, with a clip light the test can see cleared.
struct MeterFixture
{
    MeterFixture()
    {
        meter.read = [this] { return reading; };
        meter.clearClip = [this]
        {
            reading.clipped = false;
            ++clears;
        };
        meter.setSize (20, 200);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            meter.tick();
    }

    CRTComboBoxLookAndFeel fonts;
    LevelMeterDisplay meter { "Input", "IN", fonts, ticksPerSecond };
    LevelReading reading;
    int clears = 0;
};

TEST (LevelMeterDisplay, ReadsOutAStereoSineInDecibels)
{
    MeterFixture f;
    EXPECT_EQ (f.meter.getReadoutValue(), "PEAK -INF RMS -INF dB");

    f.reading = { minus6, minus9, false };
    f.ticks (1);
    EXPECT_NEAR (f.meter.getPeakDb(), -6.0f, 0.01f);
    EXPECT_NEAR (f.meter.getRmsDb(), -9.0f, 0.01f);
    EXPECT_EQ (f.meter.getReadoutName(), "INPUT");
    EXPECT_EQ (f.meter.getReadoutValue(), "PEAK -6.0 RMS -9.0 dB");
}

// After a single peak the bar falls at 20 dB a second while the held segment stays two seconds.
TEST (LevelMeterDisplay, ThePeakFallsAndItsHoldStaysTwoSeconds)
{
    MeterFixture f;
    f.reading = { minus6, minus9, false };
    f.ticks (1);
    f.reading = {};

    f.ticks (ticksPerSecond / 2);
    EXPECT_NEAR (f.meter.getPeakDb(), -16.0f, 0.05f);
    EXPECT_NEAR (f.meter.getHeldPeakDb(), -6.0f, 0.01f);

    f.ticks (2 * ticksPerSecond - ticksPerSecond / 2 - 1);
    EXPECT_NEAR (f.meter.getHeldPeakDb(), -6.0f, 0.01f) << "still held just before two seconds";

    f.ticks (3);
    EXPECT_LT (f.meter.getHeldPeakDb(), -40.0f) << "the hold lets go after two seconds";

    // A higher peak takes over the hold at once.
    f.reading = { 0.9f, 0.5f, false };
    f.ticks (1);
    EXPECT_NEAR (f.meter.getHeldPeakDb(), juce::Decibels::gainToDecibels (0.9f), 0.01f);
}

TEST (LevelMeterDisplay, TheClipLightStaysLitUntilClicked)
{
    MeterFixture f;
    f.reading = { 1.2f, 0.7f, true };
    f.ticks (1);
    f.reading.peak = 0.1f;
    f.ticks (5 * ticksPerSecond);
    EXPECT_TRUE (f.meter.isClipLit());

    const auto image = f.meter.createComponentSnapshot (f.meter.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (10, 2), palette::clipRed);

    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(),
                                  { 10.0f, 2.0f },
                                  {},
                                  1.0f,
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  &f.meter,
                                  &f.meter,
                                  juce::Time::getCurrentTime(),
                                  { 10.0f, 2.0f },
                                  juce::Time::getCurrentTime(),
                                  1,
                                  false);
    f.meter.mouseDown (click);
    EXPECT_EQ (f.clears, 1);
    EXPECT_FALSE (f.meter.isClipLit());
    f.ticks (1);
    EXPECT_FALSE (f.meter.isClipLit()) << "the processor's light was cleared too";
}

// The column lights from the bottom up to the level: a segment well under the RMS in the low
// colour, the top one (above 0 dBFS) unlit until the level gets there.
TEST (LevelMeterDisplay, LightsTheSegmentsUpToTheLevel)
{
    MeterFixture f;
    const auto pixelAtDb = [&f] (const juce::Image& image, float db)
    {
        // The segment column runs from below the clip light to above the label.
        const auto top = 6.0f + 3.0f, bottom = 200.0f - 12.0f;
        const auto y = bottom
                       - (db - LevelMeterDisplay::floorDb) / (LevelMeterDisplay::topDb - LevelMeterDisplay::floorDb)
                             * (bottom - top);
        return image.getPixelAt (10, juce::roundToInt (y));
    };

    f.ticks (1);
    auto image = f.meter.createComponentSnapshot (f.meter.getLocalBounds());
    EXPECT_NE (pixelAtDb (image, -40.5f), palette::turquoise) << "silence lights nothing";

    f.reading = { minus6, minus9, false };
    f.ticks (1);
    image = f.meter.createComponentSnapshot (f.meter.getLocalBounds());
    EXPECT_EQ (pixelAtDb (image, -40.5f), palette::turquoise);
    EXPECT_EQ (pixelAtDb (image, -10.5f), palette::glowYellow);
    EXPECT_NE (pixelAtDb (image, 4.5f), palette::clipRed);

    f.reading = { 1.5f, 1.2f, true };
    f.ticks (1);
    image = f.meter.createComponentSnapshot (f.meter.getLocalBounds());
    EXPECT_EQ (pixelAtDb (image, 1.5f), palette::clipRed);
}
} // namespace
