/*
 * Runs the renderer binary under a pseudo-terminal and checks what it draws there. The progress
 * bar must be redrawn in place with carriage returns and must reach a full bar at 100%. Each
 * summary and per-file line must start at the beginning of a line. runOnTerminal forks with
 * forkpty, runs the binary in the child, collects every byte the child writes until the terminal
 * closes, and then reaps the child to get its exit status.
 */
#include "RenderTestHelpers.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace render_testing;

namespace
{
// Runs the renderer with a pseudo-terminal as its stdout and stderr, as from an interactive shell.
juce::String runOnTerminal (const juce::StringArray& arguments, int& exitStatus)
{
    // Receives the master side of the pseudo-terminal; forkpty makes the slave side the child's
    // stdin, stdout and stderr.
    int terminal = -1;
    const auto pid = forkpty (&terminal, nullptr, nullptr, nullptr);
    // When the fork fails, the result is an empty string and exitStatus keeps the caller's -1,
    // which the tests' ASSERT_EQ then rejects.
    if (pid < 0)
        return {};

    if (pid == 0)
    {
        // argv[0] is the binary's own path; the UTF-8 pointers stay valid because arguments
        // outlives the execv call.
        std::vector<const char*> argv { HALVEX_RENDER_BINARY };
        for (const auto& argument : arguments)
            argv.push_back (argument.toRawUTF8());
        argv.push_back (nullptr);
        execv (HALVEX_RENDER_BINARY, const_cast<char* const*> (argv.data()));
        // Reached only if execv fails; _exit skips the stdio flushes and atexit handlers copied
        // from the parent, and 127 is the shell's code for a command that could not be run.
        _exit (127);
    }

    juce::MemoryOutputStream seen;
    char chunk[4096];
    for (;;)
    {
        // Reads until the terminal reports an end or an error, so all the output is collected
        // before waitpid.
        const auto n = read (terminal, chunk, sizeof (chunk));
        if (n <= 0) // EIO once the child has closed the terminal
            break;
        seen.write (chunk, (size_t) n);
    }

    close (terminal);
    int status = 0;
    waitpid (pid, &status, 0);
    // A child ended by a signal reports -1, which no test accepts.
    exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    // The bytes are kept as the terminal delivered them, carriage returns included, since the
    // tests look for "\r" before each redraw.
    return seen.toString();
}
} // namespace

TEST (RenderProgress, IsDrawnInPlaceOnATerminalAndEndsAtAHundredPercent)
{
    TempFolder temp;
    writeAudioFile (temp.file ("in.wav"), testSignal (2, 44100, 44100.0), 44100.0, 16);

    int exitStatus = -1;
    const auto seen =
        runOnTerminal ({ temp.file ("in.wav").getFullPathName(), temp.file ("out.wav").getFullPathName() }, exitStatus);

    ASSERT_EQ (exitStatus, 0) << seen;
    EXPECT_TRUE (seen.contains ("\rrendering [")) << seen;
    // Forty '#' marks form the full bar.
    EXPECT_TRUE (seen.contains ("\rrendering [########################################] 100%")) << seen;
    // The summary starts on a line of its own rather than after the bar.
    EXPECT_TRUE (seen.fromLastOccurrenceOf ("100%", false, false).trimStart().startsWith ("wrote ")) << seen;
    // Checked without trimming: something must separate the bar from the summary, or the text
    // after "100%" would start with "wrote".
    EXPECT_FALSE (seen.fromLastOccurrenceOf ("100%", false, false).startsWith ("wrote")) << seen;
}

TEST (RenderProgress, OneBarCoversABatchAndFileLinesNeverLandInsideIt)
{
    TempFolder temp;
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
        writeAudioFile (temp.file (name), testSignal (2, 44100, 44100.0), 44100.0, 16);

    int exitStatus = -1;
    const auto seen = runOnTerminal ({ "--out-dir",
                                       temp.file ("out").getFullPathName(),
                                       "--jobs",
                                       "2",
                                       temp.file ("a.wav").getFullPathName(),
                                       temp.file ("b.wav").getFullPathName(),
                                       temp.file ("c.wav").getFullPathName() },
                                     exitStatus);

    ASSERT_EQ (exitStatus, 0) << seen;
    EXPECT_TRUE (seen.contains ("\rrendering [########################################] 100%")) << seen;

    // Visits every occurrence of "wrote ", one for each file's line, even with two jobs writing at
    // once.
    for (auto at = seen.indexOf ("wrote "); at >= 0; at = seen.indexOf (at + 1, "wrote "))
    {
        // A match at the very start of the output counts as following a newline.
        const auto before = at > 0 ? seen[at - 1] : '\n';
        EXPECT_TRUE (before == '\n' || before == '\r') << "a file's line starts inside the bar:\n" << seen;
    }

    // The last "100%" is the end of the batch bar, and the batch summary must be the first thing
    // after it.
    EXPECT_TRUE (seen.fromLastOccurrenceOf ("100%", false, false).trimStart().startsWith ("rendered 3 of 3 files"))
        << seen;
}
