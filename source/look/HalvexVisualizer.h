#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace halvex
{
// Every 16 ms sends one cycle of a clean sine through the current shaping and draws what the
// shaping adds to it (the residual) as a glowing trace that widens and ripples with the amount.
class HalvexVisualizer : public juce::Component, public juce::Timer
{
public:
    static constexpr int tableSize = 2048;

    // How the trace looks for a given smoothed residual level.
    struct TraceStyle
    {
        float rippleAmplitude; // pixels
        float rippleFrequency;
        float glowStrength; // 0 ... 1
        float glowAlpha;
        float glowThickness;

        static TraceStyle forLevel (float level) noexcept;
    };

    HalvexVisualizer();
    ~HalvexVisualizer() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    const std::vector<float>& getDisplayBuffer() const noexcept { return displayBuffer; }
    float getLevel() const noexcept { return level; }
    float getPhase() const noexcept { return phase; }

    // The shaping probe, installed by the editor; until then the residual is zero and the trace flat.
    std::function<float (float)> transferFunction;

    // Optional, installed together with the probe: called once a tick before any probing, it has
    // the probe take the settings it reads and returns whether its values may now differ from the
    // trace held (the settings changed, or they carry state of their own). While it says no, a
    // tick keeps the last trace instead of probing.
    std::function<bool()> takeProbeSettings;

private:
    bool traceIsCurrent();

    std::vector<float> sineTable;
    std::vector<float> displayBuffer;
    bool traceProbed = false; // the trace held is the probe's, not the flat one
    float traceRms = 0.0f;
    float level = 0.0f;
    float smoothing = 0.15f;
    bool glowEnabled = true;
    float phase = 0.0f;
    float paintedLevel = -1.0f; // the level of the last frame painted; none yet
    bool traceChangedSincePaint = true;
    juce::Colour glowColour;

    juce::Path trace; // rebuilt on every paint, kept to reuse its storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexVisualizer)
};
} // namespace halvex
