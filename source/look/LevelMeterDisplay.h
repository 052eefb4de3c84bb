#pragma once

#include "look/CRTComboBoxLookAndFeel.h"
#include "look/ReadoutText.h"

#include <functional>

namespace halvex
{
// What a level meter shows, read from the audio side: linear peak since the last look, running
// RMS, and whether the signal went above 0 dBFS since the clip light was cleared.
struct LevelReading
{
    float peak = 0.0f;
    float rms = 0.0f;
    bool clipped = false;
};

// A vertical column of segments in the CRT look: solid up to the RMS, dimmer up to the peak,
// one bright segment at the peak held for two seconds, and a clip light on top that stays lit
// until the meter is clicked. The owner steps it (tick) on the editor's clock, so it holds and
// falls by ticks, not by wall time.
class LevelMeterDisplay : public juce::Component, public ReadoutText
{
public:
    static constexpr float floorDb = -60.0f, topDb = 6.0f, segmentDb = 3.0f;
    static constexpr float holdSeconds = 2.0f, fallDbPerSecond = 20.0f;

    // name is the readout's ("Input"), label the few letters printed under the column ("IN").
    LevelMeterDisplay (juce::String name,
                       juce::String label,
                       const CRTComboBoxLookAndFeel& pixelFontSource,
                       int ticksPerSecond);

    // Where readings come from, and what a click on the clip light clears there.
    std::function<LevelReading()> read;
    std::function<void()> clearClip;

    void tick();

    // What is shown, in dB (floorDb or below for silence).
    float getPeakDb() const noexcept { return peakDb; }
    float getHeldPeakDb() const noexcept { return heldDb; }
    float getRmsDb() const noexcept { return rmsDb; }
    bool isClipLit() const noexcept { return clipLit; }

    // The hover readout's two lines: the meter's name and its levels in dB.
    juce::String getReadoutName() const override { return name.toUpperCase(); }
    juce::String getReadoutValue() const override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Rectangle<float> clipLightArea() const;
    juce::Rectangle<float> segmentArea() const;
    juce::Rectangle<float> labelArea() const;

    const juce::String name, label;
    const CRTComboBoxLookAndFeel& fonts;
    const int holdTicks;
    const float fallDbPerTick;
    float peakDb = floorDb - segmentDb, heldDb = floorDb - segmentDb, rmsDb = floorDb - segmentDb;
    int ticksHeld = 0;
    bool clipLit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterDisplay)
};
} // namespace halvex
