#pragma once

#include "CompareSlots.h"
#include "EditHistory.h"

#include <atomic>

namespace halvex
{
class PresetManager;

// What the editor keeps beside the parameters, owned by the processor so that it outlives any
// one window: the window's scale, the A/B slots and the undo history. The scale and the slots
// are saved with the host state (never with presets); a new instance starts at the scale the
// user last chose, kept in a small settings file beside the presets folder.
class EditorSession
{
public:
    EditorSession (juce::AudioProcessorValueTreeState&, StateRestorer&, PresetManager&, std::function<void()> settle);
    ~EditorSession();

    static constexpr float minimumScale = 0.75f;
    static constexpr float maximumScale = 3.0f;

    float getScale() const noexcept { return scale.load(); }
    void setScale (float newScale) noexcept;

    // Writes the scale as the one new instances start at. False when the file could not be
    // written; the old file is then left as it was.
    bool rememberScaleForNewInstances() const;
    static juce::File settingsFile();

    // A/B; a switch is one step of the history.
    int getActiveSlot() const { return slots.getActiveSlot(); }
    void switchSlot();
    void copyActiveToOther();

    EditHistory history;

    // The element a saved state carries; detach takes it out of a state's XML before the
    // parameters are restored, restore applies it afterwards. A state without one (nullptr)
    // restores A active, B empty and leaves the scale as it is.
    void addTo (juce::XmlElement& stateXml) const;
    static std::unique_ptr<juce::XmlElement> detach (juce::XmlElement& stateXml);
    void restore (const juce::XmlElement*);

    static constexpr const char* tag = "EDITOR";

private:
    static float clampScale (float) noexcept;

    PresetManager& presets;
    CompareSlots slots;
    std::atomic<float> scale { 1.0f };
};
} // namespace halvex
