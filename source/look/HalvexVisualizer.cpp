#include "HalvexVisualizer.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace halvex
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

HalvexVisualizer::TraceStyle HalvexVisualizer::TraceStyle::forLevel (float level) noexcept
{
    TraceStyle style;
    style.rippleAmplitude = juce::jlimit (0.3f, 3.0f, level * 8.0f);
    style.rippleFrequency = juce::jlimit (2.0f, 10.0f, level * 40.0f);
    style.glowStrength = juce::jlimit (0.0f, 1.0f, level * 4.0f);
    style.glowAlpha = style.glowStrength * 0.5f + 0.35f;
    style.glowThickness = style.glowStrength * 4.0f + 2.5f;
    return style;
}

HalvexVisualizer::HalvexVisualizer()
    : sineTable ((size_t) tableSize), displayBuffer ((size_t) tableSize, 0.0f), glowColour (palette::glowYellow)
{
    for (int i = 0; i < tableSize; ++i)
        sineTable[(size_t) i] = std::sin ((float) i * twoPi * (1.0f / (float) tableSize));

    trace.preallocateSpace (3 * tableSize + 4);

    // paint() covers every pixel with the opaque display colour, so whatever lies behind the
    // display need not be painted again on each of its 16 ms repaints.
    setOpaque (true);
    startTimer (16);
}

HalvexVisualizer::~HalvexVisualizer() { stopTimer(); }

bool HalvexVisualizer::traceIsCurrent()
{
    if (! takeProbeSettings)
        return false;

    const bool probeMayDiffer = takeProbeSettings();
    return traceProbed && ! probeMayDiffer;
}

void HalvexVisualizer::timerCallback()
{
    if (! transferFunction)
    {
        traceChangedSincePaint |=
            ! std::all_of (displayBuffer.begin(), displayBuffer.end(), [] (float v) { return v == 0.0f; });
        std::fill (displayBuffer.begin(), displayBuffer.end(), 0.0f);
        level = 0.0f;
        traceProbed = false;
    }
    else
    {
        // The probes cost far more than the rest of the editor's tick; the trace they would give
        // again is the one already held, and the level keeps easing toward its loudness.
        if (! traceIsCurrent())
        {
            float sum = 0.0f;

            for (size_t i = 0; i < displayBuffer.size(); ++i)
            {
                const auto x = sineTable[i];
                const auto residual = transferFunction (x) - x;
                traceChangedSincePaint |= displayBuffer[i] != residual;
                displayBuffer[i] = residual;
                sum += residual * residual;
            }

            traceRms = std::sqrt (sum / (float) tableSize);
            traceProbed = true;
        }

        level = traceRms * smoothing + (1.0f - smoothing) * level;
    }

    // At level 0 the ripple stands still: with the same trace the next frame would be the last
    // one again, so the display is left as it is.
    const bool frameIsStill = level == 0.0f && paintedLevel == 0.0f && ! traceChangedSincePaint;

    if (! frameIsStill)
        repaint();
}

void HalvexVisualizer::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = (int) displayBuffer.size();

    g.fillAll (palette::displayBackground);
    paintedLevel = level;
    traceChangedSincePaint = false;

    // The ripple moves once per paint, and stands still when nothing is added.
    phase += level * 0.4f;
    if (phase > twoPi)
        phase -= twoPi;

    const auto style = TraceStyle::forLevel (level);

    trace.clear();
    for (int i = 0; i < n; ++i)
    {
        const auto x = (float) i * w / (float) n;
        const auto y = h * 0.5f - h * 0.35f * displayBuffer[(size_t) i]
                       + style.rippleAmplitude * std::sin ((float) i * 0.03f * style.rippleFrequency + phase);

        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }

    if (glowEnabled)
    {
        g.setColour (glowColour.withAlpha (style.glowAlpha));
        g.strokePath (
            trace,
            juce::PathStrokeType (style.glowThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (palette::softWhite);
    g.strokePath (trace, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace halvex
