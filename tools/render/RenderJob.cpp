#include "RenderJob.h"

#include "AudioFiles.h"
#include "CommandLine.h"
#include "ParameterValues.h"
#include "ProgressBar.h"
#include "RateCheck.h"
#include "RenderLoop.h"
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

    int commandLineError (const juce::String& message)
    {
        fail (message, exitBadCommandLine);
        std::cerr << "Run 'halvex-render --help' for usage." << std::endl;
        return exitBadCommandLine;
    }

    juce::String summary (const juce::File& output, const juce::AudioFormatReader& reader, int bitsPerSample)
    {
        const auto tail = tailLength (reader.sampleRate);
        const auto seconds = static_cast<double> (reader.lengthInSamples + tail) / reader.sampleRate;

        return "wrote " + output.getFullPathName() + ": stereo, " + juce::String (reader.sampleRate, 0) + " Hz, "
               + juce::String (bitsPerSample) + " bit, " + juce::String (reader.lengthInSamples + tail) + " samples ("
               + juce::String (seconds, 3) + " s, " + juce::String (tail) + " of them tail)";
    }
} // namespace

int runCommandLine (const juce::StringArray& arguments, const std::atomic<bool>& stopRequested)
{
    Options options;

    if (auto parsed = parseCommandLine (arguments, options); parsed.failed())
        return commandLineError (parsed.getErrorMessage());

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
    if (auto resolved = resolveSettings (processor, options.settings, settings); resolved.failed())
        return commandLineError (resolved.getErrorMessage());

    if (auto state = setUpStartingState (processor, options.preset, settings); state.failed())
        return fail (state.getErrorMessage(), exitFailed);

    juce::AudioFormatManager formats;
    registerFormats (formats);

    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto opened = openInput (formats, options.input, reader); opened.failed())
        return fail (opened.getErrorMessage(), exitFailed);

    if (options.rateCheck)
    {
        const auto check = checkSampleRate (reader->sampleRate);
        std::cout << check.report << std::endl;

        if (! check.passed)
            return fail ("the rate check refused " + options.input.getFullPathName(), exitFailed);
    }

    const auto bitsPerSample = static_cast<int> (reader->bitsPerSample);
    PendingOutput output (options.output);

    if (auto opened = output.open (formats, reader->sampleRate, bitsPerSample); opened.failed())
        return fail (opened.getErrorMessage(), exitFailed);

    {
        ProgressBar progressBar (stderr);
        const auto showProgress = [&progressBar] (double fraction)
        { progressBar.update (fraction); };
        const auto rendered = renderAudio (processor, *reader, output.getWriter(), options.blockSize, showProgress, stopRequested);
        progressBar.finish();

        if (rendered.failed())
            return fail (rendered.getErrorMessage() + "; " + options.output.getFullPathName() + " was not written", exitFailed);
    }

    if (auto committed = output.commit(); committed.failed())
        return fail (committed.getErrorMessage(), exitFailed);

    std::cout << summary (options.output, *reader, bitsPerSample) << std::endl;
    return exitSuccess;
}
} // namespace halvex::render
