/*
 * Turns linear peak and RMS readings into dB and paints them as a column of 3 dB segments with a
 * clip light above and a label below. Each tick pulls one reading through read, lets the shown
 * peak fall at a fixed rate per tick, keeps a held peak for holdTicks ticks, and repaints only
 * when something shown may move. Paint reads only the stored dB values. A click clears the clip
 * light here and through clearClip, and restarts the hold at the current peak.
 */
#include "LevelMeterDisplay.h"

#include "Palette.h"

#include <cmath>

namespace halvex
{
namespace
{
    // One segment below the floor, -60 - 3 = -63 dB, stands for silence: no segment's lower edge
    // is passed at this level.
    constexpr float silentDb = LevelMeterDisplay::floorDb - LevelMeterDisplay::segmentDb;
    // (6 - -60) / 3 gives 22 segments.
    constexpr int numSegments =
        static_cast<int> ((LevelMeterDisplay::topDb - LevelMeterDisplay::floorDb) / LevelMeterDisplay::segmentDb);

    // Zero and negative readings, and anything quieter than silentDb, become silentDb; a linear
    // 0.5 gives about -6.0 dB.
    float toDb (float linear) { return linear > 0.0f ? juce::jmax (silentDb, 20.0f * std::log10 (linear)) : silentDb; }

    // A value at silentDb prints as -INF, and anything louder prints with one decimal.
    juce::String dbText (float db) { return db <= silentDb ? juce::String ("-INF") : juce::String (db, 1); }

    // Green-blue up to -12 dB, yellow up to 0 dB, red above.
    juce::Colour segmentColour (float segmentTopDb)
    {
        if (segmentTopDb > 0.0f)
            return palette::clipRed;

        return segmentTopDb > -12.0f ? palette::glowYellow : palette::turquoise;
    }
} // namespace

// At 60 ticks per second the hold lasts 120 ticks and the peak falls 20 / 60 ≈ 0.33 dB per tick;
// the jmax keeps the fall rate's divisor at 1 or more.
LevelMeterDisplay::LevelMeterDisplay (juce::String meterName,
                                      juce::String meterLabel,
                                      const CRTComboBoxLookAndFeel& pixelFontSource,
                                      int ticksPerSecond)
    : name (std::move (meterName))
    , label (std::move (meterLabel))
    , fonts (pixelFontSource)
    , holdTicks (juce::roundToInt (holdSeconds * (float) ticksPerSecond))
    , fallDbPerTick (fallDbPerSecond / (float) juce::jmax (1, ticksPerSecond))
{
    // The ID is the lowercased name plus Meter, so a name of Input gives inputMeter.
    setComponentID (name.toLowerCase() + "Meter");
}

void LevelMeterDisplay::tick()
{
    // With no source installed the meter keeps its last values and never repaints from here.
    if (read == nullptr)
        return;

    const auto reading = read();
    const auto newPeakDb = toDb (reading.peak);
    const auto newRmsDb = toDb (reading.rms);
    // A louder reading shows at once, but a quieter one lowers the peak by at most fallDbPerTick,
    // and never below silence. For example, a shown -10 dB with a new -30 dB reading at 0.33 dB
    // per tick becomes -10.33 dB.
    peakDb = juce::jmax (newPeakDb, peakDb - fallDbPerTick, silentDb);

    // The held peak follows any peak at or above it. Otherwise it stays until ticksHeld passes
    // holdTicks, then drops to the current, already fallen peak. Because || short-circuits,
    // ticksHeld counts only while the peak is below the hold.
    if (peakDb >= heldDb || ++ticksHeld > holdTicks)
    {
        heldDb = peakDb;
        ticksHeld = 0;
    }

    // This is compared before the stores below. A silent meter with no peak and an unchanged RMS
    // skips the repaint, while a peak still falling above silence keeps repainting.
    const bool changed = newRmsDb != rmsDb || reading.clipped != clipLit || reading.peak > 0.0f || peakDb > silentDb;
    rmsDb = newRmsDb;
    clipLit = reading.clipped;

    if (changed)
        repaint();
}

juce::String LevelMeterDisplay::getReadoutValue() const
{
    return "PEAK " + dbText (peakDb) + " RMS " + dbText (rmsDb) + " dB";
}

juce::Rectangle<float> LevelMeterDisplay::clipLightArea() const
{
    return getLocalBounds().toFloat().removeFromTop (6.0f);
}

juce::Rectangle<float> LevelMeterDisplay::labelArea() const
{
    return getLocalBounds().toFloat().removeFromBottom (10.0f);
}

juce::Rectangle<float> LevelMeterDisplay::segmentArea() const
{
    auto area = getLocalBounds().toFloat();
    area.removeFromTop (clipLightArea().getHeight() + 3.0f);
    area.removeFromBottom (labelArea().getHeight() + 2.0f);
    return area;
}

void LevelMeterDisplay::paint (juce::Graphics& g)
{
    g.setColour (clipLit ? palette::clipRed : palette::unlitSegment);
    g.fillRect (clipLightArea());

    const auto area = segmentArea();
    // The segments share the height equally. The gap is at most 2 px and at most 30% of a
    // segment's pitch.
    const auto pitch = area.getHeight() / (float) numSegments;
    const auto gap = juce::jmin (2.0f, pitch * 0.3f);

    for (int s = 0; s < numSegments; ++s)
    {
        // Segment 0 is the lowest; it lights once the level passes its lower edge.
        const auto lowDb = floorDb + segmentDb * (float) s;
        // Rows stack upward, and segment s ends pitch × (s + 1) above the bottom edge.
        const auto segment = juce::Rectangle<float> (
            area.getX(), area.getBottom() - pitch * (float) (s + 1), area.getWidth(), pitch - gap);
        // The colour is chosen by the segment's upper edge. Segments 20 and 21 (0 to 6 dB) are
        // red, 16 to 19 (-12 to 0 dB) are yellow, and those below are turquoise.
        const auto colour = segmentColour (lowDb + segmentDb);

        // The order of checks is RMS, then peak, then held peak, so the held marker shows only
        // above both. It lights the single segment whose range (lowDb, lowDb + 3] contains the
        // held value.
        if (rmsDb > lowDb)
            g.setColour (colour);
        else if (peakDb > lowDb)
            g.setColour (colour.withAlpha (0.45f));
        else if (heldDb > lowDb && heldDb <= lowDb + segmentDb)
            g.setColour (palette::lightGrey);
        else
            g.setColour (palette::unlitSegment);

        g.fillRect (segment);
    }

    g.setFont (fonts.getPixelFont (6.0f));
    g.setColour (palette::teal);
    g.drawText (label, labelArea(), juce::Justification::centred, false);
}

// The clip is cleared at the source and here, and the hold restarts from the present peak so a
// stale held marker goes out at once.
void LevelMeterDisplay::mouseDown (const juce::MouseEvent&)
{
    if (clearClip != nullptr)
        clearClip();

    clipLit = false;
    heldDb = peakDb;
    ticksHeld = 0;
    repaint();
}
} // namespace halvex
