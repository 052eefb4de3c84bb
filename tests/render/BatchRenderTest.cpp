/*
 * Runs the command-line renderer in batch mode and checks what it writes, prints and returns. The
 * fixture builds stems in four readable formats at different rates, plus one truncated WAV and a
 * text file. renderStems passes the same fixed --set options every time, with per-test flags
 * appended. The tests check that good files land in the output folder under their own names and
 * that the damaged file is named and makes the exit code 1. They also check that renders match
 * single-file and single-job renders, that existing or colliding outputs are refused, and that a
 * preset changed mid-batch does not reach later files.
 */
#include "RenderTestHelpers.h"

using namespace halvex;

using namespace render_testing;

namespace
{
// A folder of stems in several formats and rates, one of them damaged.
class BatchRender : public ::testing::Test
{
protected:
    // The stems differ in channel count, length, sample rate and encoding; FLAC and Ogg Vorbis are
    // written through libsndfile format flags.
    void SetUp() override
    {
        stems.createDirectory();
        writeAudioFile (stems.getChildFile ("drums.wav"), testSignal (2, 30000, 44100.0, 1), 44100.0, 32);
        writeAudioFile (stems.getChildFile ("bass.aiff"), testSignal (1, 20000, 48000.0, 2), 48000.0, 16);
        writeSoundFile (stems.getChildFile ("keys.flac"),
                        testSignal (2, 25000, 96000.0, 3),
                        96000.0,
                        SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
        writeSoundFile (stems.getChildFile ("vocal.ogg"),
                        testSignal (2, 22050, 44100.0, 4),
                        44100.0,
                        SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        writeAudioFile (stems.getChildFile ("broken.wav"), testSignal (2, 20000, 44100.0, 5), 44100.0, 16);
        // A non-audio file in the folder; the first test expects it never to be mentioned in the
        // output.
        stems.getChildFile ("notes.txt").replaceWithText ("not picked up from a folder");

        // Cutting broken.wav to half its bytes keeps its header but drops much of the sample data
        // it announces; the tests expect reading it to fail.
        juce::MemoryBlock bytes;
        stems.getChildFile ("broken.wav").loadFileAsData (bytes);
        bytes.setSize (bytes.getSize() / 2);
        stems.getChildFile ("broken.wav").replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Every batch render in this fixture uses the same split, crossover and warp settings, so
    // outputs from different runs can be compared byte for byte.
    ToolRun renderStems (const juce::File& outputFolder, juce::StringArray extra)
    {
        juce::StringArray arguments { "--out-dir",
                                      outputFolder.getFullPathName(),
                                      stems.getFullPathName(),
                                      "--set",
                                      "halvexSplitMode=Mid/Side",
                                      "--set",
                                      "halvexCrossover=0.7",
                                      "--set",
                                      "halvexTopWarpType=Ripple",
                                      "--set",
                                      "halvexTopWarpAmount=0.5" };
        arguments.addArray (extra);
        return runRenderer (arguments);
    }

    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (child.getFileName());
        // Sorted, so comparisons with goodStems, which is listed alphabetically, do not depend on
        // directory order.
        names.sort (false);
        return names;
    }

    TempFolder temp;
    const juce::File stems = temp.file ("stems");
    // The four stems expected to render; broken.wav is left out because reading it fails.
    const juce::StringArray goodStems { "bass.aiff", "drums.wav", "keys.flac", "vocal.ogg" };
};
} // namespace

TEST_F (BatchRender, RendersEveryGoodFileAndReportsTheDamagedOne)
{
    const auto out = temp.file ("out");
    const auto run = renderStems (out, { "--jobs", "2" });

    // One unreadable input out of five makes the whole run exit with 1 even though four files were
    // written.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_EQ (namesIn (out), goodStems) << "a failed file left something behind, or a good one is missing";

    for (const auto& name : goodStems)
        EXPECT_TRUE (run.output.contains ("wrote " + out.getChildFile (name).getFullPathName() + ": ")) << name << "\n"
                                                                                                        << run.output;

    EXPECT_TRUE (run.output.contains ("halvex-render: cannot read '"
                                      + stems.getChildFile ("broken.wav").getFullPathName() + "'"))
        << run.output;
    EXPECT_TRUE (
        run.output.contains ("rendered 4 of 5 files; failed: " + stems.getChildFile ("broken.wav").getFullPathName()))
        << run.output;
    // notes.txt is skipped while listing the folder, so it is neither rendered nor reported as a
    // failure.
    EXPECT_FALSE (run.output.contains ("notes.txt")) << run.output;

    // Each file sounds exactly as when it is rendered alone.
    for (const auto& name : { "drums.wav", "keys.flac" })
    {
        // Renders the same stem in single-file mode, input then output path, with the batch's four
        // settings.
        const auto alone = temp.file (juce::String ("alone-") + name);
        const auto single = runRenderer ({ stems.getChildFile (name).getFullPathName(),
                                           alone.getFullPathName(),
                                           "--set",
                                           "halvexSplitMode=Mid/Side",
                                           "--set",
                                           "halvexCrossover=0.7",
                                           "--set",
                                           "halvexTopWarpType=Ripple",
                                           "--set",
                                           "halvexTopWarpAmount=0.5" });
        ASSERT_EQ (single.exitCode, 0) << single.output;

        juce::MemoryBlock batchBytes, aloneBytes;
        out.getChildFile (name).loadFileAsData (batchBytes);
        alone.loadFileAsData (aloneBytes);
        // Equal bytes show that rendering inside a batch changes nothing in the written file,
        // header included.
        EXPECT_TRUE (batchBytes == aloneBytes) << name;
    }
}

TEST_F (BatchRender, TwoJobsWriteTheSameBitsAsOne)
{
    const auto one = temp.file ("one");
    const auto two = temp.file ("two");

    // Exit codes are not checked here: broken.wav makes both runs return 1, and only the four good
    // outputs are compared.
    renderStems (one, { "--jobs", "1" });
    renderStems (two, { "--jobs", "2" });

    ASSERT_EQ (namesIn (one), goodStems);
    ASSERT_EQ (namesIn (two), goodStems);

    for (const auto& name : goodStems)
    {
        const auto a = readAudioFile (one.getChildFile (name)).samples;
        const auto b = readAudioFile (two.getChildFile (name)).samples;
        // More than 20000 samples, the shortest stem's input length, rules out empty or truncated
        // outputs that would still compare equal.
        EXPECT_GT (a.getNumSamples(), 20000) << name;
        EXPECT_EQ (a.getNumSamples(), b.getNumSamples()) << name;
        EXPECT_EQ (largestDifference (a, b), 0.0f) << name << " sounds different with one job and two";

        // Every Ogg stream carries a random serial number; the other files are equal byte for byte
        // (a float WAV holds no time of writing).
        if (! name.endsWith (".ogg"))
        {
            juce::MemoryBlock bytesA, bytesB;
            one.getChildFile (name).loadFileAsData (bytesA);
            two.getChildFile (name).loadFileAsData (bytesB);
            EXPECT_TRUE (bytesA == bytesB) << name << " differs between one job and two";
        }
    }
}

TEST_F (BatchRender, KeepsExistingOutputsUnlessToldToOverwrite)
{
    const auto out = temp.file ("out");
    out.createDirectory();
    // The -hx suffix goes before the extension, so drums.wav is written as drums-hx.wav, the file
    // created here.
    const auto kept = out.getChildFile ("drums-hx.wav");
    kept.replaceWithText ("an earlier take");

    const auto first = runRenderer ({ "--out-dir",
                                      out.getFullPathName(),
                                      stems.getChildFile ("drums.wav").getFullPathName(),
                                      stems.getChildFile ("vocal.ogg").getFullPathName(),
                                      "--suffix",
                                      "-hx" });

    // The run still renders vocal.ogg but exits 1 because drums-hx.wav is not replaced without
    // --overwrite.
    EXPECT_EQ (first.exitCode, 1) << first.output;
    EXPECT_EQ (kept.loadFileAsString(), "an earlier take");
    EXPECT_TRUE (first.output.contains ("cannot write '" + kept.getFullPathName()
                                        + "': the file exists (--overwrite replaces it)"))
        << first.output;
    // Only the earlier file and the new vocal output are present; nothing else is left behind for
    // the refused drums output.
    EXPECT_EQ (namesIn (out), juce::StringArray ({ "drums-hx.wav", "vocal-hx.ogg" }));

    const auto second = runRenderer ({ "--out-dir",
                                       out.getFullPathName(),
                                       stems.getChildFile ("drums.wav").getFullPathName(),
                                       "--suffix",
                                       "-hx",
                                       "--overwrite" });

    EXPECT_EQ (second.exitCode, 0) << second.output;
    // With --overwrite the text file is replaced by a real render: the 30000 input samples plus
    // the renderer's tail at 44.1 kHz.
    EXPECT_EQ (readAudioFile (kept).samples.getNumSamples(), 30000 + documentedTail (44100.0));
    EXPECT_TRUE (second.output.contains ("rendered 1 of 1 files")) << second.output;
}

TEST_F (BatchRender, RefusesOutputsThatWouldCollideOrReplaceTheirInput)
{
    const auto other = temp.file ("other");
    other.createDirectory();
    // A second drums.wav in another folder, so both inputs map to the same output name.
    writeAudioFile (other.getChildFile ("drums.wav"), testSignal (2, 1000, 44100.0), 44100.0, 16);

    // Two drums.wav from different folders would land on one name.
    const auto run = runRenderer ({ "--out-dir",
                                    temp.file ("out").getFullPathName(),
                                    stems.getChildFile ("drums.wav").getFullPathName(),
                                    other.getChildFile ("drums.wav").getFullPathName() });
    // The collision fails the batch, yet one drums.wav is still written.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("another input of this batch is written there")) << run.output;
    EXPECT_EQ (namesIn (temp.file ("out")), juce::StringArray ({ "drums.wav" }));

    // Into the stems' own folder without a suffix, the output would be its input.
    const auto intoItself = runRenderer (
        { "--out-dir", stems.getFullPathName(), stems.getChildFile ("drums.wav").getFullPathName(), "--overwrite" });
    EXPECT_EQ (intoItself.exitCode, 1) << intoItself.output;
    EXPECT_TRUE (intoItself.output.contains ("it would replace its own input")) << intoItself.output;
    // The input still has its 30000 samples, so nothing was written over it.
    EXPECT_EQ (readAudioFile (stems.getChildFile ("drums.wav")).samples.getNumSamples(), 30000);
}

TEST (BatchRenderFolders, AFolderWithoutAudioFilesIsReported)
{
    TempFolder temp;
    temp.file ("empty").createDirectory();

    // An empty folder is accepted as an input but yields no files, which the renderer reports as
    // an error with exit code 1.
    const auto run =
        runRenderer ({ "--out-dir", temp.file ("out").getFullPathName(), temp.file ("empty").getFullPathName() });

    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("the folder holds no audio files")) << run.output;
}

namespace
{
// One way of altering the preset file while a batch runs, named for test output.
struct PresetChange
{
    const char* name;
    std::function<void (const juce::File&)> change;

    // Lets googletest print a case by its name instead of its raw bytes.
    friend void PrintTo (const PresetChange& c, std::ostream* os) { *os << c.name; }
};

// A preset edited or deleted while a long batch runs must not reach the files still to come:
// every file starts from the preset as it was when the batch started.
class BatchPresetChange : public ::testing::TestWithParam<PresetChange>
{
protected:
    // At 48 kHz, eight seconds is 384000 samples per file, so each file takes long enough at 16x
    // oversampling for the preset to be changed while the batch runs.
    static constexpr double rate = 48000.0;
    static constexpr int length = 48000 * 8;

    TempFolder temp;
    // The settings stored in the preset; each case then alters or removes the file mid-batch.
    const std::vector<PlainValue> presetValues { { "halvexSplitMode", 0.0f },     { "halvexCrossover", 0.3f },
                                                 { "halvexTopShapeType", 1.0f },  { "halvexTopShapeAmount", 0.7f },
                                                 { "halvexBottomSatType", 3.0f }, { "halvexBottomSatAmount", 0.8f } };
};

// Copies the first numSamples of every channel; numSamples must not exceed the buffer's length,
// since copyFrom reads that many samples from it.
juce::AudioBuffer<float> firstSamples (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    juce::AudioBuffer<float> start (buffer.getNumChannels(), numSamples);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        start.copyFrom (ch, 0, buffer, ch, 0, numSamples);
    return start;
}
} // namespace

TEST_P (BatchPresetChange, LeavesTheFilesStillToComeAsTheyWouldHaveBeen)
{
    // All three inputs hold the same signal, so all three outputs must match if each starts from
    // the same settings.
    const auto input = testSignal (2, length, rate);
    const juce::StringArray names { "a.wav", "b.wav", "c.wav" };
    for (const auto& name : names)
        writeAudioFile (temp.file (name), input, rate, 32);

    // Writes the preset as the parameter state, in XML, of a processor with only presetValues
    // changed.
    const auto preset = temp.file ("warm.hvxpreset");
    {
        HalvexAudioProcessor source;
        for (const auto& v : presetValues)
            testing_helpers::setPlain (source, v.id, v.value);
        ASSERT_TRUE (source.apvts.copyState().createXml()->writeTo (preset));
    }

    // One file at a time at 16x, so the batch runs long enough to change the preset under it.
    const auto out = temp.file ("out");
    // The binary is started directly as a child process rather than through runRenderer, so the
    // test can act while the batch is still running.
    juce::StringArray command {
        HALVEX_RENDER_BINARY,     "--out-dir", out.getFullPathName(),   "--jobs", "1", "--preset",
        preset.getFullPathName(), "--set",     "halvexOversampling=16x"
    };
    for (const auto& name : names)
        command.add (temp.file (name).getFullPathName());

    juce::ChildProcess child;
    // Both output streams are captured so the failure messages below can show them.
    ASSERT_TRUE (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // The first file's temporary output shows that it has started; while the second has not
    // finished, the third has not started.
    for (int i = 0; i < 60000 && out.findChildFiles (juce::File::findFiles, false, "*").isEmpty(); ++i)
        juce::Thread::sleep (1);
    // Recorded before the change; if b.wav already exists the change came too late to test
    // anything, which the assertion after the run reports.
    const auto changedInTime = ! out.getChildFile ("b.wav").exists();
    // Applies this case's change to the preset file while the batch is still running.
    GetParam().change (preset);

    // Reads all output until the process closes it, then waits up to two minutes for it to finish.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));
    ASSERT_TRUE (changedInTime)
        << "the batch ended its second file before the preset was changed; make its files longer";

    // Every file still renders even when the preset became unreadable or was deleted.
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("rendered 3 of 3 files")) << output;

    // The first file started before the change, from the preset.
    const auto first = readAudioFile (out.getChildFile ("a.wav")).samples;
    // The output is the input length plus the tail the renderer adds at 48 kHz.
    ASSERT_EQ (first.getNumSamples(), length + documentedTail (rate));

    // Adds the oversampling setting to the preset values so the direct render uses the batch's
    // settings.
    auto values = presetValues;
    values.push_back ({ "halvexOversampling", 3.0f });
    // Only the first 4800 input samples are rendered directly, and only the first 4000 outputs are
    // compared, which keeps the end of the shortened render out of the comparison.
    const auto opening = firstSamples (input, 4800);
    EXPECT_EQ (largestDifference (firstSamples (first, 4000),
                                  firstSamples (renderDirectly (opening, rate, 512, values), 4000)),
               0.0f);
    // The same opening without the preset differs by more than 0.01, so the exact match above
    // cannot come from settings with no effect on the sound.
    EXPECT_GT (largestDifference (
                   firstSamples (first, 4000),
                   firstSamples (renderDirectly (opening, rate, 512, { { "halvexOversampling", 3.0f } }), 4000)),
               0.01f);

    // The files rendered after the change must equal a.wav sample for sample.
    for (const auto& name : { "b.wav", "c.wav" })
        EXPECT_EQ (largestDifference (readAudioFile (out.getChildFile (name)).samples, first), 0.0f)
            << name << " did not start from the preset";
}

// Three changes: the file rewritten with cut-off XML, the file deleted, and a valid preset with
// other split mode and crossover values.
INSTANTIATE_TEST_SUITE_P (
    Render,
    BatchPresetChange,
    ::testing::Values (
        PresetChange { "RewrittenWithGarbage",
                       [] (const juce::File& preset) { preset.replaceWithText ("<PARAMETERS><PARAM id="); } },
        PresetChange { "Deleted", [] (const juce::File& preset) { preset.deleteFile(); } },
        PresetChange {
            "ReplacedByAnotherPreset",
            [] (const juce::File& preset)
            {
                preset.replaceWithText (
                    R"(<PARAMETERS><PARAM id="halvexSplitMode" value="1"/><PARAM id="halvexCrossover" value="0.9"/></PARAMETERS>)");
            } }),
    render_testing::caseName<PresetChange>);
