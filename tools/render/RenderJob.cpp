/*
 * Drives one invocation from the arguments to an exit status. Parse errors and bad --set values
 * exit with exitBadCommandLine and a pointer to --help; failures after that exit with exitFailed.
 * A batch run goes to renderBatch before a processor is built here, and help and the preset list
 * return before any file is read. Otherwise the settings are resolved, the processor is put in its
 * starting state, and one file is rendered with a progress bar on stderr.
 */
#include "RenderJob.h"

#include "BatchRender.h"
#include "CommandLine.h"
#include "FileRender.h"
#include "ParameterValues.h"
#include "ProgressBar.h"
#include "StartingState.h"

#include <iostream>

namespace halvex::render
{
namespace
{
    int fail (const juce::String& message, int exitCode)
    {
        std::cerr << "halvex-render: " << message << std::endl;
        return exitCode;
    }

    // The error line and the usage hint both go to stderr.
    int commandLineError (const juce::String& message)
    {
        fail (message, exitBadCommandLine);
        std::cerr << "Run 'halvex-render --help' for usage." << std::endl;
        return exitBadCommandLine;
    }
} // namespace

int runCommandLine (const juce::StringArray& arguments, const std::atomic<bool>& stopRequested)
{
    Options options;

    if (auto parsed = parseCommandLine (arguments, options); parsed.failed())
        return commandLineError (parsed.getErrorMessage());

    // --help wins over --out-dir, because the batch branch requires showHelp to be false.
    if (options.isBatch() && ! options.showHelp)
        return renderBatch (options, stopRequested);

    // The processor is built for --help as well, since the usage text lists its parameters.
    HalvexAudioProcessor processor;

    if (options.showHelp)
    {
        std::cout << usageText (describeParameters (processor));
        return exitSuccess;
    }

    if (options.listPresets)
    {
        std::cout << listFactoryPresets();
        return exitSuccess;
    }

    // Everything the command line says is checked before any file is touched.
    std::vector<ResolvedSetting> settings;
    // The settings are resolved against the fresh processor, before any preset or setting is
    // applied to it.
    if (auto resolved = resolveSettings (processor, options.settings, settings); resolved.failed())
        return commandLineError (resolved.getErrorMessage());

    juce::String presetNote;
    if (auto state = setUpStartingState (processor, options.preset, settings, &presetNote); state.failed())
        return fail (state.getErrorMessage(), exitFailed);

    // setUpStartingState may leave a note about the preset, which is printed on stdout before
    // rendering starts.
    if (presetNote.isNotEmpty())
        std::cout << "note: " << options.preset.getFileName() << ": " << presetNote << std::endl;

    // The output named on the command line is replaced, as a file a user names always was (never
    // the input itself: renderFile refuses that).
    const FileSettings fileSettings { options.blockSize, options.quality, options.rateCheck, true,
                                      options.sidechain, options.tempo };
    ProgressBar progressBar (stderr);

    const auto outcome = renderFile (
        processor,
        options.input,
        options.output,
        fileSettings,
        [&progressBar] (double fraction) { progressBar.update (fraction); },
        [] (const juce::String& note) { std::cout << note << std::endl; },
        stopRequested);
    // The bar's line is ended before the summary or the error is printed, whether or not the
    // render succeeded.
    progressBar.finish();

    if (outcome.result.failed())
        return fail (outcome.result.getErrorMessage(), exitFailed);

    std::cout << outcome.summary << std::endl;
    return exitSuccess;
}
} // namespace halvex::render
