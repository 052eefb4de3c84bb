#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Every 16 ms sends one cycle of a clean sine through the current shaping and draws what the
// shaping adds to it (the residual) as a glowing trace that widens and ripples with the amount.
class HalvexVisualizer : public juce::Component,
                         public juce::Timer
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

    // Optional, installed together with the probe: writes everything the probe's values depend on
    // into key, and returns false while the probe carries state of its own (its values then move
    // from tick to tick). While the key repeats, a tick keeps the last trace instead of probing.
    std::function<bool (std::vector<float>& key)> probeKey;

private:
    bool traceIsCurrent();

    std::vector<float> sineTable;
    std::vector<float> displayBuffer;
    std::vector<float> key, lastKey; // kept to reuse their storage
    bool traceReusable = false;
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
