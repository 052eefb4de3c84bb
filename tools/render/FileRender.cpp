/*
 * Renders one input file through the processor to one output path, checking every precondition
 * before the output is opened. The input must open and must not be the output, and it may have to
 * pass the rate check. The output format is then planned from the input's encoding, rate and
 * quality, and an existing file blocks the render unless replacing is allowed. A sidechain, when
 * one is given, must open and match the input's rate. Only then is a pending output opened,
 * rendered into and committed; each failure returns through failed.
 */
#include "FileRender.h"

#include "AudioFiles.h"
#include "RateCheck.h"
#include "RenderLoop.h"

namespace halvex::render
{
namespace
{
    // The reported length is the input's plus the tail the render adds at that rate: a
    // 48000-sample input at 48 kHz with a 4800-sample tail reports 52800 samples, 1.100 s, 4800 of
    // them tail.
    juce::String summary (const juce::File& output, const OutputPlan& plan, const InputFile& input)
    {
        const auto tail = tailLength (input.getSampleRate());
        const auto total = input.getLength() + tail;
        const auto seconds = static_cast<double> (total) / input.getSampleRate();

        return "wrote " + output.getFullPathName() + ": " + plan.description + ", stereo, "
               + juce::String (input.getSampleRate(), 0) + " Hz, " + juce::String (total) + " samples ("
               + juce::String (seconds, 3) + " s, " + juce::String (tail) + " of them tail)";
    }

    // A failed outcome always carries an empty summary, so a caller reads the summary only when
    // the result is ok.
    FileOutcome failed (const juce::String& message) { return { juce::Result::fail (message), {} }; }
} // namespace

FileOutcome renderFile (HalvexAudioProcessor& processor,
                        const juce::File& input,
                        const juce::File& output,
                        const FileSettings& settings,
                        const std::function<void (double)>& progress,
                        const std::function<void (const juce::String&)>& note,
                        const std::atomic<bool>& stopRequested)
{
    InputFile source;
    if (auto opened = source.open (input); opened.failed())
        return failed (opened.getErrorMessage());

    // Checked before anything is written: the render would replace the very file it reads.
    if (isSameFile (input, output))
        return failed ("cannot write '" + output.getFullPathName() + "': it would replace its own input '"
                       + input.getFullPathName() + "'");

    // The factor comes from the processor's current parameters, so the check reflects the starting
    // state it was given. The report goes to note whether the check passes or not.
    if (settings.rateCheck)
    {
        const auto check = checkSampleRate (source.getSampleRate(), renderingFactor (processor));
        note (check.report);

        if (! check.passed)
            return failed ("the rate check refused " + input.getFullPathName());
    }

    OutputPlan plan;
    if (auto planned = planOutput (output, source.getEncoding(), source.getSampleRate(), settings.quality, plan);
        planned.failed())
        return failed ("cannot write '" + output.getFullPathName() + "': " + planned.getErrorMessage());

    // Tested after planning, so an output name the planner refuses is reported before any clash
    // with an existing file.
    if (! settings.replaceExisting && output.exists())
        return failed ("cannot write '" + output.getFullPathName() + "': the file exists (--overwrite replaces it)");

    InputFile sidechain;
    if (settings.sidechain != juce::File())
    {
        if (auto opened = sidechain.open (settings.sidechain); opened.failed())
            return failed ("the sidechain: " + opened.getErrorMessage());

        // The rates must be exactly equal: a 44100 Hz sidechain with a 48000 Hz input fails here,
        // before the output is opened.
        if (sidechain.getSampleRate() != source.getSampleRate())
            return failed ("the sidechain " + settings.sidechain.getFullPathName() + " runs at "
                           + juce::String (sidechain.getSampleRate(), 0) + " Hz, the input " + input.getFullPathName()
                           + " at " + juce::String (source.getSampleRate(), 0) + " Hz: they must match");
    }

    PendingOutput destination (output);
    if (auto opened = destination.open (plan, source.getSampleRate()); opened.failed())
        return failed (opened.getErrorMessage());

    // A null sidechain pointer means none was given. The pointer refers to the local InputFile,
    // which outlives the renderAudio call.
    const RenderSources sources { source, settings.sidechain != juce::File() ? &sidechain : nullptr, settings.tempo };
    // When rendering fails or is stopped, commit is never reached, so the pending output is not
    // moved into place.
    if (auto rendered = renderAudio (processor, sources, destination, settings.blockSize, progress, stopRequested);
        rendered.failed())
        return failed (rendered.getErrorMessage() + "; " + output.getFullPathName() + " was not written");

    // The replace flag is passed again here, so --overwrite also governs the final move and not
    // only the earlier exists test.
    if (auto committed = destination.commit (settings.replaceExisting); committed.failed())
        return failed (committed.getErrorMessage());

    return { juce::Result::ok(), summary (output, plan, source) };
}
} // namespace halvex::render
