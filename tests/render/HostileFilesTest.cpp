#include "RenderTestHelpers.h"

#include "session/EditorSession.h"

using namespace render_testing;

// Files someone else made reach the renderer as presets, and the settings file in the user's
// home is read by every new instance: none of them may crash it or smuggle a value into the
// sound. Each run ends with an exit code and a message, never a signal.
namespace
{
struct HostileRun
{
    juce::String presetText; // written to a preset file; empty: presetPath is used as it is
    juce::String presetPath;
    int expectedExit;
    const char* expectedMessage;
};

class HostileFiles : public ::testing::Test
{
protected:
    void SetUp() override { writeAudioFile (temp.file ("in.wav"), testSignal (2, 9600, 48000.0), 48000.0, 32); }

    ToolRun render (const juce::String& preset, const juce::String& output = "out.wav")
    {
        return runRenderer (
            { temp.file ("in.wav").getFullPathName(), temp.file (output).getFullPathName(), "--preset", preset });
    }

    TempFolder temp;
};
} // namespace

TEST_F (HostileFiles, PresetsThatWouldCrashOrHangTheParserAreRefusedWithAMessage)
{
    const std::vector<std::pair<const char*, HostileRun>> cases {
        { "500 KB of nesting hidden behind self-closing marks in text",
          { "<PARAMETERS>" + juce::String::repeatedString ("<a>/>", 100000), {}, 1, "nest" } },
        { "nesting hidden in attribute values",
          { "<PARAMETERS>" + juce::String::repeatedString ("<a b=\"/>\">", 50000), {}, 1, "nest" } },
        { "a declaration with entities",
          { "<!DOCTYPE PARAMETERS [<!ENTITY e \"<a>\">]><PARAMETERS>&e;</PARAMETERS>", {}, 1, "DOCTYPE" } },
        { "a device that never ends", { {}, "/dev/zero", 1, "not a regular file" } },
    };

    for (const auto& [name, c] : cases)
    {
        auto path = c.presetPath;
        if (c.presetText.isNotEmpty())
        {
            const auto file = temp.file ("hostile.hvxpreset");
            ASSERT_TRUE (file.replaceWithText (c.presetText));
            path = file.getFullPathName();
        }

        const auto run = render (path);
        EXPECT_EQ (run.exitCode, c.expectedExit) << name << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.expectedMessage)) << name << "\n" << run.output;
        EXPECT_FALSE (temp.file ("out.wav").exists()) << name;
    }
}

TEST_F (HostileFiles, ANaNSmuggledInByAnotherElementNeverReachesTheSound)
{
    const auto preset = temp.file ("smuggled.hvxpreset");
    ASSERT_TRUE (preset.replaceWithText (
        R"(<PARAMETERS><PARAM id="halvexCrossover" value="0.5"/><X id="halvexCrossover" value="nan"/><PARAM id="halvexTopShapeAmount" value="0.5"/><Y id="halvexTopShapeAmount" value="1"/></PARAMETERS>)"));

    const auto run = render (preset.getFullPathName());
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readAudioFile (temp.file ("out.wav")).samples;
    const auto expected = renderDirectly (
        readAudioFile (temp.file ("in.wav")).samples, 48000.0, 512, { { "halvexTopShapeAmount", 0.5f } });
    ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
    EXPECT_EQ (largestDifference (rendered, expected), 0.0f) << "only the PARAM elements count";
}

TEST_F (HostileFiles, ADamagedSettingsFileInTheHomeFolderIsIgnored)
{
    // The tests run with HOME in a folder of their own, which the renderer inherits.
    const auto settings = halvex::EditorSession::settingsFile();
    ASSERT_TRUE (settings.getFullPathName().contains ("halvex-test-home"));
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<HALVEX_SETTINGS editorScale=\"2\">"
                                           + juce::String::repeatedString ("<a>/>", 100000)));

    const auto run = runRenderer ({ temp.file ("in.wav").getFullPathName(), temp.file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (temp.file ("out.wav").existsAsFile());

    settings.deleteFile();
}

// Rendering, even with a factory preset by name, writes nothing into the user's documents.
TEST_F (HostileFiles, TheRendererLeavesTheDocumentsFolderAlone)
{
    TempFolder home;
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "env",
                                                  "HOME=" + home.folder.getFullPathName(),
                                                  HALVEX_RENDER_BINARY,
                                                  temp.file ("in.wav").getFullPathName(),
                                                  temp.file ("out.wav").getFullPathName(),
                                                  "--preset",
                                                  "Bus - Tape Glue" }));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (temp.file ("out.wav").existsAsFile());
    EXPECT_EQ (home.names(), juce::StringArray()) << "the home folder stays empty";
}

// A preset from a newer Halvex renders with what this build knows, and the run says so.
TEST_F (HostileFiles, APresetFromANewerHalvexRendersWhatItKnowsWithANote)
{
    const auto preset = temp.file ("newer.hvxpreset");
    ASSERT_TRUE (preset.replaceWithText (
        R"(<PARAMETERS formatVersion="99"><PARAM id="halvexTopShapeAmount" value="0.5"/><PARAM id="halvexFutureKnob" value="3"/></PARAMETERS>)"));

    const auto run = render (preset.getFullPathName());
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("note: newer.hvxpreset")) << run.output;

    const auto expected = renderDirectly (
        readAudioFile (temp.file ("in.wav")).samples, 48000.0, 512, { { "halvexTopShapeAmount", 0.5f } });
    EXPECT_EQ (largestDifference (readAudioFile (temp.file ("out.wav")).samples, expected), 0.0f);

    // A preset of this build's format gives no note.
    ASSERT_TRUE (preset.replaceWithText (
        R"(<PARAMETERS formatVersion="2"><PARAM id="halvexTopShapeAmount" value="0.5"/></PARAMETERS>)"));
    const auto current = render (preset.getFullPathName(), "current.wav");
    ASSERT_EQ (current.exitCode, 0) << current.output;
    EXPECT_FALSE (current.output.contains ("note:")) << current.output;
}
