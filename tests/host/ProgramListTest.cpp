/*
 * Loads the plug-in through the fixture's VST3 host and reaches past the JUCE wrapper to the raw
 * component. It then checks, through IUnitInfo, that the component publishes exactly one program
 * list holding exactly one program named Default.
 */
#include "PluginHostFixture.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

// JUCE's own host hides a list of one program; a DAW asks the plug-in's unit info directly.
TEST_F (PluginHostFixture, PublishesOneNamedProgram)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // component stays null unless getExtensions calls visitVST3Client, which the assertion after
    // the call checks.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }

        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    instance->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    // On success queryInterface hands back a counted reference, which the release at the end of
    // the test gives up.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)),
               Steinberg::kResultOk);
    ASSERT_NE (unitInfo, nullptr);

    ASSERT_EQ (unitInfo->getProgramListCount(), 1);

    Steinberg::Vst::ProgramListInfo listInfo {};
    ASSERT_EQ (unitInfo->getProgramListInfo (0, listInfo), Steinberg::kResultOk);
    EXPECT_EQ (listInfo.programCount, 1);

    // The zero-initialised String128 guarantees a terminator, so the UTF-16 conversion below stops
    // inside the array.
    Steinberg::Vst::String128 name {};
    ASSERT_EQ (unitInfo->getProgramName (listInfo.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (
        juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
        "Default");

    unitInfo->release();
}
