#include "PresetManager.h"

#include "processor/StateRestore.h"

const juce::String PresetManager::PRESET_FOLDER { "Corvane/Halvex/Presets" };
const juce::String PresetManager::PRESET_EXTENSION { ".hvxpreset" };

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    presetDirectory = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (PRESET_FOLDER);

    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    refreshPresetList();
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    return presetDirectory.getChildFile (name + PRESET_EXTENSION);
}

juce::String PresetManager::makeSafePresetName (const juce::String& presetName)
{
    // createLegalFileName drops separators and the characters Windows and macOS refuse;
    // control characters and leading dots (hidden files, "..") go as well.
    auto name = juce::File::createLegalFileName (presetName.trim());
    name = name.removeCharacters (juce::String::charToString (0x7f));

    juce::String printable;
    for (auto c : name)
        if (c >= 0x20)
            printable += juce::String::charToString (c);

    return printable.trimCharactersAtStart (".").trim();
}

bool PresetManager::savePreset (const juce::String& presetName)
{
    const auto safeName = makeSafePresetName (presetName);
    if (safeName.isEmpty())
        return false;

    const auto file = getPresetFile (safeName);
    if (file.getParentDirectory() != presetDirectory)
        return false;

    const auto xml = valueTreeState.copyState().createXml();
    if (xml == nullptr)
        return false;

    if (! presetDirectory.isDirectory() && ! presetDirectory.createDirectory())
        return false;

    // replaceWithText writes a temporary file first, so a failed write keeps the old preset.
    if (! file.replaceWithText (xml->toString()))
        return false;

    currentPresetName = safeName;
    currentPresetFile = file;
    refreshPresetList();
    return true;
}

bool PresetManager::loadPreset (const juce::File& presetFile)
{
    if (! presetFile.existsAsFile())
        return false;

    // Any other root would replace the parameter tree by one the host state cannot restore.
    // A preset is a few kilobytes; anything far larger is not one of ours.
    juce::MemoryBlock bytes;
    if (presetFile.getSize() > 4 * 1024 * 1024 || ! presetFile.loadFileAsData (bytes)
        || ! halvex::restoreParameterState (valueTreeState, halvex::parseStateXml (bytes.getData(), bytes.getSize()).get()))
        return false;

    currentPresetName = presetFile.getFileNameWithoutExtension();
    currentPresetFile = presetFile;
    return true;
}

bool PresetManager::loadNextPreset()
{
    const auto n = presetList.size();
    if (n == 0)
        return false;

    currentPresetIndex = (currentPresetIndex + 1) % n;
    return loadPreset (getPresetFile (presetList[currentPresetIndex]));
}

bool PresetManager::loadPreviousPreset()
{
    const auto n = presetList.size();
    if (n == 0)
        return false;

    currentPresetIndex = (currentPresetIndex - 1 + n) % n;
    return loadPreset (getPresetFile (presetList[currentPresetIndex]));
}

void PresetManager::refreshPresetList()
{
    presetList.clear();

    for (const auto& file : presetDirectory.findChildFiles (juce::File::findFiles, false, "*" + PRESET_EXTENSION))
        presetList.add (file.getFileNameWithoutExtension());

    presetList.sort (true);
}
