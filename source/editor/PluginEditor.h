#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorArtwork.h"
#include "EditorSurface.h"
#include "ParameterWatcher.h"
#include "TransferProbe.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/HalvexKnobLookAndFeel.h"
#include "look/SegmentMeterLookAndFeel.h"
#include "processor/PluginProcessor.h"

namespace halvex
{
// The plug-in window: the bitmap surface with the Bottom band's panel on the left, the Top
// band's on the right, the centre column and the preset bar on top. Every control is bound to
// its parameter; the editor keeps no parameter values of its own.
class HalvexAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit HalvexAudioProcessorEditor (HalvexAudioProcessor&);
    ~HalvexAudioProcessorEditor() override;

    void resized() override;

    // Ctrl+Z undoes (Cmd on a Mac), Ctrl+Shift+Z or Ctrl+Y redoes.
    bool keyPressed (const juce::KeyPress&) override;

    // The surface's scale for the window's width: 1 at 1000 x 400.
    float getScale() const noexcept;

private:
    // The corner grip draws itself only under the mouse, so the resting window looks as it did
    // when it could not be resized.
    struct CornerGripLookAndFeel : public juce::LookAndFeel_V4
    {
        void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    };

    // On the watcher's tick: the session's buttons, the scale and the restores of other parts.
    void tick();
    int splitModeIndex() const;
    void showLink (bool linked);

    HalvexAudioProcessor& audioProcessor;

    HalvexKnobLookAndFeel knobLookAndFeel;
    CRTComboBoxLookAndFeel comboLookAndFeel;
    // Each band's output slider has a look-and-feel object of its own; both dry/wet sliders share one.
    SegmentMeterLookAndFeel topOutputLookAndFeel { SegmentMeterLookAndFeel::Style::output };
    SegmentMeterLookAndFeel bottomOutputLookAndFeel { SegmentMeterLookAndFeel::Style::output };
    SegmentMeterLookAndFeel dryWetLookAndFeel { SegmentMeterLookAndFeel::Style::dryWet };
    EditorArtwork artwork;

    TransferProbe transferProbe { audioProcessor };
    EditorSurface surface;
    CornerGripLookAndFeel cornerGripLookAndFeel;
    float rememberedScale = 0.0f; // the scale last written for new instances

    // The processor's restore count as the last tick saw it.
    std::uint32_t lastSeenRestoreCount = 0;
    juce::SharedResourcePointer<ParameterWatcher> watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexAudioProcessorEditor)
};
} // namespace halvex
