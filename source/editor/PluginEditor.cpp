#include "PluginEditor.h"

namespace halvex
{
HalvexAudioProcessorEditor::HalvexAudioProcessorEditor (HalvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    ,
    // Bottom band first; both output meters light from the left.
    surface (p.apvts,
             p.presetManager,
             p.editorSession,
             artwork,
             BandPanel::Looks { knobLookAndFeel, comboLookAndFeel, dryWetLookAndFeel, bottomOutputLookAndFeel },
             BandPanel::Looks { knobLookAndFeel, comboLookAndFeel, dryWetLookAndFeel, topOutputLookAndFeel })
{
    setName ("Halvex");
    addAndMakeVisible (surface);
    setWantsKeyboardFocus (true);

    auto& centre = surface.centre;
    centre.onSplitModeShown = [this] (int mode)
    {
        surface.bottomPanel.showLetterFor (mode);
        surface.topPanel.showLetterFor (mode);
    };
    centre.onLinkShown = [this] (bool linked) { showLink (linked); };

    centre.onSplitModeShown (splitModeIndex());
    showLink (centre.bandLinkButton.getToggleState());

    // The display probes one snapshot of the settings a tick, and skips its 2048 probes while
    // the snapshot stays the same.
    centre.visualizer.takeProbeSettings = [this] { return transferProbe.takeSnapshot(); };
    centre.visualizer.transferFunction = [this] (float x) { return transferProbe.valueAt (x); };

    surface.addOversamplingSelector ({ audioProcessor.getOversamplingParameter(),
                                       audioProcessor.parameters.oversamplingOff,
                                       audioProcessor.getRenderOversamplingParameter(),
                                       audioProcessor.parameters.oversamplingFilter,
                                       audioProcessor.parameters.antiAliasing });
    surface.addLevelMeters (audioProcessor.inputMeter, audioProcessor.outputMeter);
    surface.modulationRings.currentOffset = [this] (int target)
    { return audioProcessor.getModulationOffset ((ModTarget) target); };

    // Read first: setting the limits already lays the window out at some size.
    const auto scale = audioProcessor.editorSession.getScale();

    // Host or corner, the window keeps its 5:2 shape from 75 % to 300 % of the design size.
    constexpr auto w = EditorSurface::designWidth;
    constexpr auto h = EditorSurface::designHeight;
    setResizable (true, true);
    setResizeLimits (juce::roundToInt (w * EditorSession::minimumScale),
                     juce::roundToInt (h * EditorSession::minimumScale),
                     juce::roundToInt (w * EditorSession::maximumScale),
                     juce::roundToInt (h * EditorSession::maximumScale));
    getConstrainer()->setFixedAspectRatio ((double) w / (double) h);

    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (&cornerGripLookAndFeel);

    rememberedScale = scale;
    setSize (juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale));
    lastSeenRestoreCount = audioProcessor.restorer.getCount();
    watcher->add (this, [this] { tick(); });
}

HalvexAudioProcessorEditor::~HalvexAudioProcessorEditor()
{
    watcher->remove (this);

    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (nullptr);

    if (rememberedScale != audioProcessor.editorSession.getScale())
        audioProcessor.editorSession.rememberScaleForNewInstances();
}

float HalvexAudioProcessorEditor::getScale() const noexcept
{
    return (float) getWidth() / (float) EditorSurface::designWidth;
}

// The whole drawing scales with the window: one transform on the surface.
void HalvexAudioProcessorEditor::resized()
{
    surface.setBounds (0, 0, EditorSurface::designWidth, EditorSurface::designHeight);
    surface.setTransform (juce::AffineTransform::scale (getScale()));
    audioProcessor.editorSession.setScale (getScale());

    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
}

void HalvexAudioProcessorEditor::CornerGripLookAndFeel::drawCornerResizer (juce::Graphics& g,
                                                                           int w,
                                                                           int h,
                                                                           bool isMouseOver,
                                                                           bool isMouseDragging)
{
    if (isMouseOver || isMouseDragging)
        juce::LookAndFeel_V4::drawCornerResizer (g, w, h, isMouseOver, isMouseDragging);
}

bool HalvexAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    if (letter == 'Z' && ! mods.isShiftDown())
        surface.sessionButtons.undo();
    else if (letter == 'Z' || letter == 'Y')
        surface.sessionButtons.redo();
    else
        return false;

    return true;
}

void HalvexAudioProcessorEditor::tick()
{
    surface.sessionButtons.update();
    surface.modulationRings.update();
    if (surface.modPage.isVisible())
        surface.modPage.update();

    // A restored project brings a scale of its own; a scale the user settled on (no button held)
    // becomes the one new instances start at.
    if (const auto wanted = audioProcessor.editorSession.getScale(); std::abs (wanted - getScale()) > 0.002f)
    {
        setSize (juce::roundToInt ((float) EditorSurface::designWidth * wanted),
                 juce::roundToInt ((float) EditorSurface::designHeight * wanted));
        rememberedScale = audioProcessor.editorSession.getScale();
    }
    else if (getScale() != rememberedScale && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        rememberedScale = getScale();
        audioProcessor.editorSession.rememberScaleForNewInstances();
    }

    // Any restore but a preset load ends the current preset: the bar shows that.
    if (const auto restores = audioProcessor.restorer.getCount(); restores != lastSeenRestoreCount)
    {
        lastSeenRestoreCount = restores;
        surface.presetBar.refreshPresetBox();
    }
}

int HalvexAudioProcessorEditor::splitModeIndex() const { return audioProcessor.parameters.splitMode.getIndex(); }

// Linked, the Bottom band plays the Top band's settings, so its controls (the right panel holds
// its circuitry selector) show those.
void HalvexAudioProcessorEditor::showLink (bool linked)
{
    surface.bottomPanel.setLinked (linked);
    surface.topPanel.setLinked (linked);
}

// Defined here, beside the editor, so that the processor's code never depends on the editor's.
juce::AudioProcessorEditor* HalvexAudioProcessor::createEditor() { return new HalvexAudioProcessorEditor (*this); }
} // namespace halvex
