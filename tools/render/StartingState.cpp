#include "StartingState.h"

#include "presets/FactoryPresets.h"
#include "state/StateRestore.h"
#include "state/StateVersion.h"
#include "state/StateXml.h"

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

juce::Result readPreset (HalvexAudioProcessor& processor,
                         const juce::File& preset,
                         std::unique_ptr<juce::XmlElement>& xml,
                         juce::String* note)
{
    xml.reset();

    if (note != nullptr)
        note->clear();

    if (preset == juce::File())
        return juce::Result::ok();

    if (const auto* factory = factoryPresetNamedBy (preset))
    {
        xml = createFactoryPresetXml (*factory, processor.apvts);
        if (xml == nullptr)
            return juce::Result::fail ("cannot load factory preset '" + factory->name + "'");

        return juce::Result::ok();
    }

    const auto name = "'" + preset.getFullPathName() + "'";

    if (! preset.exists())
        return juce::Result::fail ("cannot read preset " + name
                                   + ": no such file or factory preset (see --list-presets)");

    // Only a regular file, and no more of it than a preset can hold, is read.
    juce::String whyRefused;
    auto parsed = halvex::readStateFile (preset, &whyRefused);
    if (parsed == nullptr)
        return juce::Result::fail ("cannot load preset " + name + ": " + whyRefused);

    // Judged as a restore would judge it, so a preset that reads here also restores.
    if (! halvex::makeRestorableTree (processor.apvts, parsed.get()).isValid())
        return juce::Result::fail ("cannot load preset " + name
                                   + ": not a Halvex preset (an XML file whose root element is PARAMETERS)");

    if (note != nullptr)
        *note = halvex::describeUnknownFormat (halvex::readStateFormat (*parsed));

    xml = std::move (parsed);
    return juce::Result::ok();
}

juce::Result applyStartingState (HalvexAudioProcessor& processor,
                                 const juce::XmlElement* preset,
                                 const std::vector<ResolvedSetting>& settings)
{
    // The whole starting state is one restore, as when a host opens a project: the first block
    // adopts its split mode together with its Poly Control value. A preset's split mode changed
    // by --set is then no user's switch, which would reset the Poly Control given with it.
    return processor.restorer.replace (
        [&]
        {
            if (preset != nullptr && ! processor.restorer.restore (preset))
                return juce::Result::fail ("cannot load the preset: not a Halvex preset");

            applySettings (settings);
            return juce::Result::ok();
        });
}

juce::Result setUpStartingState (HalvexAudioProcessor& processor,
                                 const juce::File& preset,
                                 const std::vector<ResolvedSetting>& settings,
                                 juce::String* note)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (auto read = readPreset (processor, preset, xml, note); read.failed())
        return read;

    return applyStartingState (processor, xml.get(), settings);
}
} // namespace halvex::render
