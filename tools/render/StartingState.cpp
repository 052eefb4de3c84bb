#include "StartingState.h"

#include "processor/StateRestore.h"

namespace halvex::render
{
juce::Result setUpStartingState (HalvexAudioProcessor& processor, const juce::File& preset, const std::vector<ResolvedSetting>& settings)
{
    if (preset != juce::File())
    {
        const auto name = "'" + preset.getFullPathName() + "'";

        if (! preset.existsAsFile())
            return juce::Result::fail ("cannot read preset " + name + ": no such file");

        if (! processor.presetManager.loadPreset (preset))
            return juce::Result::fail ("cannot load preset " + name + ": not a Halvex preset (an XML file whose root element is PARAMETERS)");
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
