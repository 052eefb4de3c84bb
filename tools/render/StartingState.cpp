#include "StartingState.h"

#include "presets/FactoryPresets.h"
#include "processor/StateRestore.h"

namespace halvex::render
{
namespace
{
    // The command line resolves every --preset value against the working directory, so a bare
    // name arrives as a missing file there; the compiled-in preset is used, even one the user
    // deleted from the factory folder.
    const FactoryPreset* factoryPresetNamedBy (const juce::File& preset)
    {
        if (preset.exists() || preset.getParentDirectory() != juce::File::getCurrentWorkingDirectory())
            return nullptr;

        return findFactoryPreset (preset.getFileName());
    }
} // namespace

juce::String listFactoryPresets()
{
    juce::String text;
    for (const auto& preset : getFactoryPresets())
        text << preset.name << "\n";
    return text;
}

juce::Result setUpStartingState (HalvexAudioProcessor& processor, const juce::File& preset, const std::vector<ResolvedSetting>& settings)
{
    if (preset != juce::File())
    {
        const auto name = "'" + preset.getFullPathName() + "'";

        if (const auto* factory = factoryPresetNamedBy (preset))
        {
            const auto xml = createFactoryPresetXml (*factory, processor.apvts);
            if (! restoreParameterState (processor.apvts, xml.get()))
                return juce::Result::fail ("cannot load factory preset '" + factory->name + "'");
        }
        else if (! preset.existsAsFile())
        {
            return juce::Result::fail ("cannot read preset " + name + ": no such file or factory preset (see --list-presets)");
        }
        else if (! processor.presetManager.loadPreset (preset))
        {
            return juce::Result::fail ("cannot load preset " + name + ": not a Halvex preset (an XML file whose root element is PARAMETERS)");
        }
    }

    applySettings (settings);

    // The whole starting state counts as restored, as when a host opens a project: the first
    // block then adopts its split mode together with its Poly Control value. Without this, a
    // preset's split mode changed by --set would look like a user's switch, and the first
    // block would reset the Poly Control value given with it.
    const auto current = processor.apvts.copyState().createXml();
    halvex::restoreParameterState (processor.apvts, current.get());

    return juce::Result::ok();
}
} // namespace halvex::render
