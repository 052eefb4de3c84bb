#pragma once

#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "editor/PresetManagerComponent.h"

using namespace halvex;

namespace preset_bar_testing
{
using testing_helpers::presetFolder;
using testing_helpers::runsInTestHome;

// A preset file that sets only the Top shape amount, so each preset is recognisable by that value.
inline juce::String presetText (float topShapeAmount)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><PARAMETERS><PARAM id="halvexTopShapeAmount" value=")"
           + juce::String (topShapeAmount) + R"("/></PARAMETERS>)";
}

inline void writePreset (const juce::String& name, float topShapeAmount)
{
    presetFolder().createDirectory();
    presetFolder().getChildFile (name + ".hvxpreset").replaceWithText (presetText (topShapeAmount));
}

template <typename ComponentType>
ComponentType& child (juce::Component& parent, const juce::String& name = {})
{
    for (auto* c : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (c))
            if (name.isEmpty() || typed->getName() == name)
                return *typed;

    throw std::runtime_error ("no child " + name.toStdString());
}

// Delivers whatever the bar's controls posted (the box's change notifications above all).
inline void deliverPendingMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

// A processor and its preset bar over a preset folder that each test fills itself. The folder
// exists before the processor is made, as after a first run of the plug-in, with an empty factory
// folder (a user who deleted the factory presets), so the lists hold only the test's presets.
class PresetBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (runsInTestHome()) << "the tests must not run against the real documents folder";
        presetFolder().deleteRecursively();
        presetFolder().getChildFile ("Factory").createDirectory();
        outsideFolder.createDirectory();
    }

    void TearDown() override
    {
        presetBar.reset();
        processor.reset();
        presetFolder().deleteRecursively();
        outsideFolder.deleteRecursively();
    }

    // Made on demand, after the test has written the presets the manager should list.
    PresetManagerComponent& makeBar()
    {
        presetBar.reset();
        processor = std::make_unique<HalvexAudioProcessor>();
        presetBar = std::make_unique<PresetManagerComponent> (processor->presetManager);
        presetBar->setSize (420, 46);
        return *presetBar;
    }

    PresetManager& presets() { return processor->presetManager; }
    float topShape() { return testing_helpers::getPlain (*processor, "halvexTopShapeAmount"); }
    void setTopShape (float value) { testing_helpers::setPlain (*processor, "halvexTopShapeAmount", value); }

    juce::ComboBox& box() { return child<juce::ComboBox> (*presetBar); }

    // The presets the box lists, without its headings and its restore action.
    juce::StringArray boxPresets()
    {
        juce::StringArray names;
        for (int i = 0; i < box().getNumItems(); ++i)
            if (box().getItemId (i) != PresetManagerComponent::restoreFactoryItemId)
                names.add (box().getItemText (i));
        return names;
    }
    juce::Button& button (const juce::String& text) { return child<juce::Button> (*presetBar, text); }
    void click (const juce::String& text) { button (text).onClick(); }

    // Inside the temporary home, so tests running side by side never share it.
    juce::File outsideFolder =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    std::unique_ptr<HalvexAudioProcessor> processor;
    std::unique_ptr<PresetManagerComponent> presetBar;
};
} // namespace preset_bar_testing
