/*
 * Holds the editor's per-instance state beside the parameters: the scale, the A/B slots and the
 * undo history. It wires preset loads and slot switches into history steps. The scale starts from
 * a settings file read at construction and is written back there only on request. It travels with
 * the host state inside the EDITOR element, which addTo writes and detach and restore read back,
 * with the slots nested inside it.
 */
#include "EditorSession.h"

#include "presets/PresetManager.h"
#include "state/StateXml.h"

#include <cmath>

namespace halvex
{
namespace
{
    constexpr const char* settingsTag = "HALVEX_SETTINGS";
}

EditorSession::EditorSession (juce::AudioProcessorValueTreeState& stateToUse,
                              StateRestorer& restorer,
                              PresetManager& presetManager,
                              std::function<void()> settle)
    : history (stateToUse, restorer, std::move (settle)), presets (presetManager), slots (stateToUse, restorer)
{
    // A damaged settings file is ignored here and replaced by the next save.
    if (const auto xml = readStateFile (settingsFile()); xml != nullptr && xml->hasTagName (settingsTag))
        scale = clampScale ((float) xml->getDoubleAttribute ("editorScale", 1.0));

    // A preset load, however many parameters it changes, becomes one undo step.
    presets.onLoadStarting = [this] { history.beginAction(); };
    presets.onLoadFinished = [this] { history.endAction(); };
}

EditorSession::~EditorSession()
{
    // Leaves the preset manager with no callbacks into this destroyed session.
    presets.onLoadStarting = nullptr;
    presets.onLoadFinished = nullptr;
}

float EditorSession::clampScale (float value) noexcept
{
    // A non-finite value gives 1. Others are held to the range, so 5 gives 3 and 0.5 gives 0.75.
    return std::isfinite (value) ? juce::jlimit (minimumScale, maximumScale, value) : 1.0f;
}

void EditorSession::setScale (float newScale) noexcept { scale = clampScale (newScale); }

juce::File EditorSession::settingsFile()
{
    // getSiblingFile puts Settings.xml beside the presets folder, not inside it.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (PresetManager::PRESET_FOLDER)
        .getSiblingFile ("Settings.xml");
}

bool EditorSession::rememberScaleForNewInstances() const
{
    const auto file = settingsFile();
    auto xml = readStateFile (file);

    // An unreadable or foreign file is replaced whole. An existing settings element keeps its
    // other attributes.
    if (xml == nullptr || ! xml->hasTagName (settingsTag))
        xml = std::make_unique<juce::XmlElement> (settingsTag);

    xml->setAttribute ("editorScale", (double) getScale());

    // replaceWithText writes a temporary file first, so a failed write keeps the old settings.
    return file.getParentDirectory().createDirectory() && file.replaceWithText (xml->toString());
}

void EditorSession::switchSlot()
{
    history.beginAction();
    slots.switchSlot();
    history.endAction();
}

void EditorSession::copyActiveToOther() { slots.copyActiveToOther(); }

void EditorSession::addTo (juce::XmlElement& stateXml) const
{
    auto* element = stateXml.createNewChildElement (tag);
    element->setAttribute ("scale", (double) getScale());
    element->addChildElement (slots.toXml().release());
}

std::unique_ptr<juce::XmlElement> EditorSession::detach (juce::XmlElement& stateXml)
{
    auto* element = stateXml.getChildByName (tag);

    // Removed without deleting: ownership passes to the returned pointer, and the caller holds it
    // across the parameter restore.
    if (element != nullptr)
        stateXml.removeChildElement (element, false);

    return std::unique_ptr<juce::XmlElement> (element);
}

void EditorSession::restore (const juce::XmlElement* element)
{
    // A missing scale attribute leaves the current scale.
    if (element != nullptr && element->hasAttribute ("scale"))
        setScale ((float) element->getDoubleAttribute ("scale", getScale()));

    // A missing element gives the slots a null, which resets them to A active with B empty.
    slots.restoreFrom (element != nullptr ? element->getChildByName (CompareSlots::tag) : nullptr);
}
} // namespace halvex
