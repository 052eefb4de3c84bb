#include "StartingState.h"

#include "presets/FactoryPresets.h"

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

namespace
{
    juce::Result loadPreset (HalvexAudioProcessor& processor, const juce::File& preset)
    {
        if (preset == juce::File())
            return juce::Result::ok();

        const auto name = "'" + preset.getFullPathName() + "'";

        if (const auto* factory = factoryPresetNamedBy (preset))
        {
            const auto xml = createFactoryPresetXml (*factory, processor.apvts);
            if (! processor.restorer.restore (xml.get()))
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

        return juce::Result::ok();
    }
} // namespace

juce::Result setUpStartingState (HalvexAudioProcessor& processor, const juce::File& preset, const std::vector<ResolvedSetting>& settings)
{
    // The whole starting state is one restore, as when a host opens a project: the first block
    // adopts its split mode together with its Poly Control value. A preset's split mode changed
    // by --set is then no user's switch, which would reset the Poly Control given with it.
    return processor.restorer.replace ([&]
                                       {
                                           auto loaded = loadPreset (processor, preset);
                                           if (loaded.wasOk())
                                               applySettings (settings);
                                           return loaded; });
}
} // namespace halvex::render
