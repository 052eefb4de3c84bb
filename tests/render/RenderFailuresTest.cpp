/*
 * Checks how halvex-render fails. Each bad command line or unusable file must exit with the
 * expected code and print a line starting "halvex-render: " that says why. It must also leave the
 * test folder, including an earlier out.wav, unchanged. Further tests cover the rate check's
 * refusal and Ctrl+C during single-file and batch renders. interruptRenderer forks and execs the
 * binary with its output sent to a log. It polls a caller's predicate until the render has visibly
 * started, sends SIGINT and reaps the child, so the tests can inspect exit status, log and folder
 * afterwards.
 */
#include "RenderTestHelpers.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace render_testing;

namespace
{
// message may hold the same placeholders as arguments and is expanded the same way before
// matching. exitCode is 2 in the rows for bad options and values, and 1 for files, presets and the
// rate check.
struct FailureCase
{
    const char* name;
    std::vector<const char*> arguments; // {in}, {out} and {dir} stand for paths in the test's folder
    int exitCode;
    const char* message;
};

// Written as out.wav's contents before each case. A failed render that truncated or replaced
// out.wav would change it.
const char* const previousTake = "the previous take, which a failed render must not touch";

// Every case runs beside an output file left by an earlier render: a failure must leave it,
// and the folder, exactly as they were.
class RenderFailures : public ::testing::TestWithParam<FailureCase>
{
protected:
    // Builds every input the rows point to: a valid 44100 Hz file, and a 16000 Hz file below the
    // 22223 Hz the default 2x check needs. It also writes a three-channel file, text files with
    // audio names, a folder named like a WAV, a preset the renderer rejects, and the earlier take
    // at out.wav.
    void SetUp() override
    {
        writeAudioFile (temp.file ("in.wav"), testSignal (2, 4410, 44100.0), 44100.0, 16);
        writeAudioFile (temp.file ("low.wav"), testSignal (2, 1600, 16000.0), 16000.0, 16);
        writeAudioFile (temp.file ("surround.wav"), testSignal (3, 4410, 44100.0), 44100.0, 16);
        temp.file ("notes.txt").replaceWithText ("not audio");
        // 27 characters repeated 4000 times gives 108,000 bytes of text with an .mp3 name and no
        // frame in it.
        temp.file ("notes.mp3").replaceWithText (juce::String::repeatedString ("not an MP3 frame in sight. ", 4000));
        temp.file ("folder.wav").createDirectory();
        temp.file ("bad.hvxpreset")
            .replaceWithText (R"(<?xml version="1.0"?><PRESET><PARAM id="halvexCrossover" value="0.2"/></PRESET>)");
        temp.file ("out.wav").replaceWithText (previousTake);
    }

    // Swaps {in}, {out} and {dir} for full paths. It is applied to expected messages too, so
    // "cannot read '{dir}/missing.wav'" names the real path.
    juce::StringArray expand (const std::vector<const char*>& arguments) const
    {
        juce::StringArray expanded;
        for (const auto* argument : arguments)
            expanded.add (juce::String (argument)
                              .replace ("{in}", temp.file ("in.wav").getFullPathName())
                              .replace ("{out}", temp.file ("out.wav").getFullPathName())
                              .replace ("{dir}", temp.folder.getFullPathName()));
        return expanded;
    }

    TempFolder temp;
};

// Filled in by interruptRenderer. All three defaults stand if fork fails, so the caller's check on
// waited catches it.
struct Interruption
{
    bool started = false; // the render was under way when interrupted
    bool waited = false; // the process was reaped
    int status = 0; // as waitpid gives it
};

// Runs halvex-render with its output going to log, sends it Ctrl+C (SIGINT) as soon as started()
// holds (or after 20 s), and waits for it to end.
Interruption
    interruptRenderer (const juce::StringArray& arguments, const juce::File& log, const std::function<bool()>& started)
{
    // argv[0] is the binary's own path, as execv expects. words owns the strings and argv points
    // into them, ending in a null, so words must outlive execv.
    std::vector<std::string> words { HALVEX_RENDER_BINARY };
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    Interruption result;
    const auto pid = fork();
    if (pid < 0)
        return result;

    if (pid == 0)
    {
        // O_TRUNC without O_CREAT means the log must already exist, so both interrupt tests create
        // it first. Standard output and error both go to it, so the log holds everything the
        // renderer printed.
        const auto fd = open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
        dup2 (fd, STDOUT_FILENO);
        dup2 (fd, STDERR_FILENO);
        execv (HALVEX_RENDER_BINARY, argv.data());
        // Reached only if execv fails. _exit ends the child without running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit (127);
    }

    // Polls once a millisecond for up to 20000 tries, about 20 s. If started() never holds, SIGINT
    // is still sent and the caller sees started as false.
    for (int i = 0; i < 20000 && ! result.started; ++i)
    {
        result.started = started();
        if (! result.started)
            juce::Thread::sleep (1);
    }

    // One SIGINT, as Ctrl+C sends. waitpid then blocks until the child ends, and status records
    // whether it exited or was killed by a signal.
    kill (pid, SIGINT);
    result.waited = waitpid (pid, &result.status, 0) == pid;
    return result;
}
} // namespace

TEST_P (RenderFailures, ExplainAndLeaveNoOutput)
{
    const auto& c = GetParam();
    // Snapshot of the folder's names after SetUp. A failure at any point must leave them as they
    // are.
    const auto before = temp.names();

    const auto run = runRenderer (expand (c.arguments));

    EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
    const auto message = expand ({ c.message })[0];
    const auto lines = juce::StringArray::fromLines (run.output);
    // Any one output line will do, as long as it carries the program's prefix and the expected
    // text.
    EXPECT_TRUE (std::any_of (lines.begin(),
                              lines.end(),
                              [&message] (const auto& line)
                              { return line.startsWith ("halvex-render: ") && line.contains (message); }))
        << run.output;
    EXPECT_EQ (temp.names(), before) << "the failed render left a file behind";
    EXPECT_EQ (temp.file ("out.wav").loadFileAsString(), previousTake);
}

// Exit 2 rows reject the command line itself: unknown options, IDs, choices or switch values,
// values out of range, bad --block, --jobs or --quality, and batch-only options without --out-dir.
// Exit 1 rows fail on a file: missing or undecodable input, three channels, a bad output path or
// extension, Opus at 44100 Hz, a bad preset, or the rate check.
INSTANTIATE_TEST_SUITE_P (
    Render,
    RenderFailures,
    ::testing::Values (
        FailureCase { "UnknownOption", { "{in}", "{out}", "--fast" }, 2, "unknown option '--fast'" },
        FailureCase { "UnknownParameter",
                      { "{in}", "{out}", "--set", "halvexNope=1" },
                      2,
                      "unknown parameter ID 'halvexNope'" },
        FailureCase { "ValueOutOfRange",
                      { "{in}", "{out}", "--set", "halvexCrossover=0.5", "--set", "halvexTopOutputLevel=2.5" },
                      2,
                      "2.5 is out of range for halvexTopOutputLevel: 0 to 2" },
        FailureCase { "UnknownChoice",
                      { "{in}", "{out}", "--set", "halvexSplitMode=Stereo" },
                      2,
                      "'Stereo' is not a choice of halvexSplitMode" },
        FailureCase { "NotASwitchValue",
                      { "{in}", "{out}", "--set", "halvexLinkBands=maybe" },
                      2,
                      "'maybe' is not a value of halvexLinkBands" },
        FailureCase { "BadBlockSize", { "{in}", "{out}", "--block", "0" }, 2, "--block expects" },
        FailureCase { "MissingInput",
                      { "{dir}/missing.wav", "{out}" },
                      1,
                      "cannot read '{dir}/missing.wav': no such file" },
        FailureCase { "InputNotAudio",
                      { "{dir}/notes.txt", "{out}" },
                      1,
                      "cannot read '{dir}/notes.txt': not an audio file this build can decode" },
        FailureCase { "InputNamedMp3WithoutAFrame",
                      { "{dir}/notes.mp3", "{out}" },
                      1,
                      "cannot read '{dir}/notes.mp3': not an audio file this build can decode" },
        FailureCase { "InputIsAFolder", { "{dir}/folder.wav", "{out}" }, 1, "it is a folder" },
        FailureCase { "InputWithThreeChannels",
                      { "{dir}/surround.wav", "{out}" },
                      1,
                      "it has 3 channels; halvex-render takes mono or stereo files" },
        FailureCase { "OutputFolderMissing",
                      { "{in}", "{dir}/nowhere/out.wav" },
                      1,
                      "the folder '{dir}/nowhere' does not exist" },
        FailureCase { "OutputUnderAFile", { "{in}", "{dir}/notes.txt/out.wav" }, 1, "does not exist" },
        FailureCase { "OutputIsAFolder", { "{in}", "{dir}/folder.wav" }, 1, "it is a folder" },
        FailureCase { "OutputAsOpusAtARateOpusLacks",
                      { "{in}", "{dir}/out.opus" },
                      1,
                      "Opus takes only 8000, 12000, 16000, 24000, 48000 Hz, and the input is 44100 Hz" },
        FailureCase { "OutputWithoutExtension",
                      { "{in}", "{dir}/out" },
                      1,
                      "the file name must end in one of .wav, .aif, .aiff, .flac, .ogg, .oga, .opus, .mp3" },
        FailureCase { "OutputWithUnknownExtension",
                      { "{in}", "{dir}/out.m4a" },
                      1,
                      "cannot write '{dir}/out.m4a': the file name must end in one of" },
        FailureCase { "NoJobs",
                      { "--out-dir", "{dir}", "{in}", "--jobs", "0" },
                      2,
                      "--jobs expects a whole number from 1 to 256, got '0'" },
        FailureCase { "QualityAboveTen",
                      { "{in}", "{out}", "--quality", "11" },
                      2,
                      "--quality expects a number from 0 to 10, got '11'" },
        FailureCase { "SuffixWithoutOutputFolder",
                      { "{in}", "{out}", "--suffix", "-x" },
                      2,
                      "--suffix applies to rendering into a folder (--out-dir)" },
        FailureCase { "OverwriteWithoutOutputFolder",
                      { "{in}", "{out}", "--overwrite" },
                      2,
                      "--overwrite applies to rendering into a folder" },
        FailureCase { "BatchWithABadSetting",
                      { "--out-dir", "{dir}/batch", "{in}", "--set", "halvexNope=1" },
                      2,
                      "unknown parameter ID 'halvexNope'" },
        FailureCase { "MissingPreset",
                      { "{in}", "{out}", "--preset", "{dir}/none.hvxpreset" },
                      1,
                      "cannot read preset '{dir}/none.hvxpreset': no such file" },
        FailureCase { "NotAPreset", { "{in}", "{out}", "--preset", "{dir}/bad.hvxpreset" }, 1, "not a Halvex preset" },
        FailureCase { "RateCheckRefusesALowRate",
                      { "{dir}/low.wav", "{out}", "--rate-check" },
                      1,
                      "the rate check refused" }),
    render_testing::caseName<FailureCase>);

// 16000 Hz at the default 2x is processed at 32000 Hz, whose ceiling of 14400 Hz is below the
// 20000 Hz crossover. The lowest accepted rate is 20000 / 0.45 / 2 = 22222.2, reported as 22223.
TEST (RenderRateCheck, ReportsTheLowestRateItWouldAccept)
{
    TempFolder temp;
    writeAudioFile (temp.file ("low.wav"), testSignal (1, 1600, 16000.0), 16000.0, 16);

    const auto run = runRenderer (
        { temp.file ("low.wav").getFullPathName(), temp.file ("out.wav").getFullPathName(), "--rate-check" });

    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains (
        "rate check: 16000 Hz, processed at 32000 Hz (2x); the band split's ceiling is 14400 Hz, its highest crossover 20000 Hz: refused (at 2x the file needs 22223 Hz or more)"))
        << run.output;
    EXPECT_FALSE (temp.file ("out.wav").exists());

    // Without the check the same file renders, as a host running at 16 kHz would play it.
    EXPECT_EQ (
        runRenderer ({ temp.file ("low.wav").getFullPathName(), temp.file ("out.wav").getFullPathName() }).exitCode, 0);
}

TEST (RenderInterrupt, CtrlCStopsTheRenderAndRemovesTheTemporaryFile)
{
    TempFolder temp;
    const auto log = temp.file ("log.txt");
    // Single-sample blocks make a minute of audio take long enough to interrupt.
    writeAudioFile (temp.file ("long.wav"), testSignal (1, 44100 * 60, 44100.0), 44100.0, 16);
    // out.wav already exists, so its arrival cannot be mistaken for the start. The interrupted
    // render must leave this content.
    temp.file ("out.wav").replaceWithText (previousTake);
    // Created before the snapshot in before, so the log is not a new name that would satisfy the
    // predicate. It must also exist for the child's open, which has no O_CREAT.
    log.create();
    const auto before = temp.names();

    // Interrupted once the temporary file exists, so the render is under way.
    const auto run = interruptRenderer (
        { temp.file ("long.wav").getFullPathName(), temp.file ("out.wav").getFullPathName(), "--block", "1" },
        log,
        [&] { return temp.names().size() > before.size(); });
    ASSERT_TRUE (run.waited);

    ASSERT_TRUE (run.started) << "halvex-render never created its temporary file";
    // Passes only if the renderer catches SIGINT and exits on its own. Dying of the signal fails
    // here.
    ASSERT_TRUE (WIFEXITED (run.status)) << "killed by signal " << WTERMSIG (run.status);
    EXPECT_EQ (WEXITSTATUS (run.status), 1);
    EXPECT_TRUE (log.loadFileAsString().contains ("halvex-render: interrupted; "
                                                  + temp.file ("out.wav").getFullPathName() + " was not written"))
        << log.loadFileAsString();
    // Same names as before, so the temporary file that marked the start was removed.
    EXPECT_EQ (temp.names(), before);
    EXPECT_EQ (temp.file ("out.wav").loadFileAsString(), previousTake);
}

TEST (RenderInterrupt, CtrlCStopsABatchAndLeavesNoPartialOutputs)
{
    TempFolder temp;
    const auto log = temp.file ("log.txt");
    const auto out = temp.file ("out");
    for (const auto* name : { "first.wav", "second.wav" })
        writeAudioFile (temp.file (name), testSignal (1, 44100 * 60, 44100.0), 44100.0, 16);
    // The log lives outside out, so only a file the renderer creates in out satisfies the
    // predicate.
    out.createDirectory();
    log.create();

    // --jobs 1 renders the inputs one at a time, so the interrupt lands during first.wav before
    // second.wav has begun.
    const auto run =
        interruptRenderer ({ "--out-dir",
                             out.getFullPathName(),
                             "--jobs",
                             "1",
                             "--block",
                             "1",
                             temp.file ("first.wav").getFullPathName(),
                             temp.file ("second.wav").getFullPathName() },
                           log,
                           [&] { return ! out.findChildFiles (juce::File::findFiles, false, "*").isEmpty(); });
    ASSERT_TRUE (run.waited);

    ASSERT_TRUE (run.started) << "halvex-render never created its temporary file";
    ASSERT_TRUE (WIFEXITED (run.status)) << "killed by signal " << WTERMSIG (run.status);
    EXPECT_EQ (WEXITSTATUS (run.status), 1);

    const auto text = log.loadFileAsString();
    // The file under way is reported by its output path as not written. The one still waiting is
    // reported by its input path as not rendered.
    EXPECT_TRUE (text.contains ("halvex-render: interrupted; " + out.getChildFile ("first.wav").getFullPathName()
                                + " was not written"))
        << text;
    EXPECT_TRUE (text.contains ("halvex-render: interrupted; " + temp.file ("second.wav").getFullPathName()
                                + " was not rendered"))
        << text;
    // Neither file counts as rendered.
    EXPECT_TRUE (text.contains ("rendered 0 of 2 files")) << text;
    // findFilesAndDirectories makes any leftover folder count as a partial output too.
    EXPECT_EQ (out.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 0)
        << "a partial output was left";
}
