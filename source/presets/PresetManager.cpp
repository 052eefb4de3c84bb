/*
 * Saves the processor's state as XML preset files and loads them back through the restorer,
 * keeping one list of the user's files followed by the factory folder's. Every rescan first
 * prepares the folder, which creates it and writes the factory presets when the factory subfolder
 * is missing. The current preset is remembered along with the restorer's count at the moment it
 * was set, so any later restore that moves the count makes it read as empty. A successful save or
 * load ends by marking its file as current.
 */
#include "PresetManager.h"

#include "FactoryPresets.h"
#include "state/StateRestore.h"
#include "state/StateVersion.h"

namespace halvex
{
const juce::String PresetManager::PRESET_FOLDER { "Corvane/Halvex/Presets" };
const juce::String PresetManager::PRESET_EXTENSION { ".hvxpreset" };
const juce::String PresetManager::FACTORY_FOLDER { "Factory" };

namespace
{
    juce::Array<juce::File> sortedPresetFiles (const juce::File& folder)
    {
        // Not recursive: only files directly in the folder with the preset extension, so the
        // factory subfolder's files are not picked up from the user's folder.
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + PresetManager::PRESET_EXTENSION);

        // Sorted by the name without its extension, ignoring case, so "Bass.hvxpreset" comes
        // before "bright.hvxpreset".
        std::sort (files.begin(),
                   files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
        return files;
    }
} // namespace

juce::File PresetManager::defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (PRESET_FOLDER);
}

// Nothing is read or written here: an instance a host makes to scan its plug-ins, or a
// renderer, leaves the user's folders alone until presets are asked for.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state,
                              StateRestorer& stateRestorer,
                              const juce::File& folder)
    : valueTreeState (state), restorer (stateRestorer), presetDirectory (folder)
{
}

void PresetManager::prepareFolder()
{
    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    // Only a missing factory folder means a first run: a user who deleted some factory presets
    // keeps them deleted until asking for them back.
    if (! getFactoryDirectory().exists())
        restoreFactoryPresets();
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
    // DEL (0x7f) lies above the 0x20 cut below, so it has to be removed on its own.
    name = name.removeCharacters (juce::String::charToString (0x7f));

    juce::String printable;
    for (auto c : name)
        if (c >= 0x20)
            printable += juce::String::charToString (c);

    // Leading dots go after the other filtering, so "  ..hidden " ends as "hidden", and a name of
    // only dots ends empty, which callers refuse.
    return printable.trimCharactersAtStart (".").trim();
}

juce::String PresetManager::getCurrentPresetName() const
{
    // Any restore since setCurrentPreset has moved the count, so the name reads empty until the
    // next save or load.
    return restorer.getCount() == restoreCountAtCurrent ? currentPresetName : juce::String();
}

juce::File PresetManager::getCurrentPresetFile() const
{
    return restorer.getCount() == restoreCountAtCurrent ? currentPresetFile : juce::File();
}

void PresetManager::setCurrentPreset (const juce::File& file)
{
    currentPresetName = file.getFileNameWithoutExtension();
    currentPresetFile = file;
    // Taken after the restore in loadPreset, so the preset's own restore does not count against
    // it.
    restoreCountAtCurrent = restorer.getCount();
}

bool PresetManager::wouldReplaceAnotherFile (const juce::String& presetName) const
{
    const auto safeName = makeSafePresetName (presetName);
    if (safeName.isEmpty())
        return false;

    const auto file = getPresetFile (safeName);
    // The current preset's own file is excluded, so saving the current preset again under its name
    // is not reported as a replacement.
    return file.existsAsFile() && file != getCurrentPresetFile();
}

bool PresetManager::savePreset (const juce::String& presetName)
{
    const auto safeName = makeSafePresetName (presetName);
    if (safeName.isEmpty())
        return false;

    const auto file = getPresetFile (safeName);
    // Refuses any name whose file would not sit directly in the preset folder.
    if (file.getParentDirectory() != presetDirectory)
        return false;

    const auto xml = valueTreeState.copyState().createXml();
    if (xml == nullptr)
        return false;

    // The format written here is what loadPreset reads back to describe a format this build does
    // not know.
    writeStateFormat (*xml);

    if (! presetDirectory.isDirectory() && ! presetDirectory.createDirectory())
        return false;

    // replaceWithText writes a temporary file first, so a failed write keeps the old preset.
    if (! file.replaceWithText (xml->toString()))
        return false;

    // Marked current before the rescan, so the new file is in the list and step can find it.
    setCurrentPreset (file);
    rescanPresets();
    return true;
}

bool PresetManager::loadPreset (const juce::File& presetFile, juce::String* whyFailed, juce::String* note)
{
    // Read before anything is marked: a file that is not one of ours changes nothing.
    const auto xml = readStateFile (presetFile, whyFailed);
    if (xml == nullptr)
        return false;

    // The callbacks bracket the restore even when it fails, so an undo history always sees a
    // matching pair.
    if (onLoadStarting != nullptr)
        onLoadStarting();

    const auto restored = restorer.restore (xml.get());

    if (onLoadFinished != nullptr)
        onLoadFinished();

    if (! restored)
    {
        if (whyFailed != nullptr)
            *whyFailed = "it is not a Halvex preset (an XML file whose root element is PARAMETERS)";
        return false;
    }

    if (note != nullptr)
        *note = describeUnknownFormat (readStateFormat (*xml));

    setCurrentPreset (presetFile);
    return true;
}

bool PresetManager::loadNextPreset() { return step (1); }

bool PresetManager::loadPreviousPreset() { return step (-1); }

bool PresetManager::step (int direction)
{
    rescanPresets();

    const auto n = presetFiles.size();
    if (n == 0)
        return false;

    // With no current file in the list, the start sits just outside it: for n = 5, "next" goes
    // from -1 to 0 and "previous" goes from 5 to (5 - 1 + 5) % 5 = 4.
    auto index = presetFiles.indexOf (getCurrentPresetFile());
    if (index < 0)
        index = direction > 0 ? -1 : n;

    // At most n tries, so a list where nothing loads ends instead of looping; the current file
    // itself comes last.
    for (int attempt = 0; attempt < n; ++attempt)
    {
        index = (index + direction + n) % n;

        if (loadPreset (presetFiles[index]))
            return true;
    }

    return false;
}

int PresetManager::restoreFactoryPresets()
{
    const auto folder = getFactoryDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return -1;

    int written = 0;

    for (const auto& preset : getFactoryPresets())
    {
        const auto file = folder.getChildFile (preset.name + PRESET_EXTENSION);
        // Existing files are kept as they are, even when the user has edited them.
        if (file.exists())
            continue;

        const auto xml = createFactoryPresetXml (preset, valueTreeState);
        // Stops at the first failure, leaving the files already written in place.
        if (xml == nullptr || ! file.replaceWithText (xml->toString()))
            return -1;

        ++written;
    }

    rescanPresets();
    return written;
}

void PresetManager::rescanPresets()
{
    // prepareFolder may call restoreFactoryPresets, which rescans again; by then the factory
    // folder exists, so the recursion ends there.
    prepareFolder();
    presetFiles = sortedPresetFiles (presetDirectory);
    // Factory presets follow the user's, so stepping passes through all the user's presets first.
    presetFiles.addArray (sortedPresetFiles (getFactoryDirectory()));
}
} // namespace halvex
