/*
 * Renders many input files through the processor into one output folder, several at a time.
 * planBatch expands folders into their audio files, names each output and marks entries that
 * cannot be rendered. renderBatch first resolves the settings and reads the preset with a
 * throwaway processor. It then starts one worker thread per file, up to the job limit, in entry
 * order. The main thread alone creates and frees processors and prints; it wakes at least every 50
 * ms to join finished workers, report them and redraw one shared progress bar.
 */
#include "BatchRender.h"

#include "AudioFiles.h"
#include "FileRender.h"
#include "ParameterValues.h"
#include "ProgressBar.h"
#include "RenderJob.h"
#include "StartingState.h"

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

namespace halvex::render
{
namespace
{
    juce::Array<juce::File> audioFilesIn (const juce::File& folder)
    {
        juce::Array<juce::File> files;

        // With false, only the folder's own files are listed and subfolders are not descended;
        // hidden files are skipped even with an audio extension.
        for (const auto& child : folder.findChildFiles (juce::File::findFiles, false))
            if (isAudioFileName (child) && ! child.isHidden())
                files.add (child);

        // Natural order puts "take2.wav" before "take10.wav", so files start and report in that
        // order.
        std::sort (files.begin(),
                   files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });
        return files;
    }

    // A Task holds atomics and cannot be moved, so each one sits behind a unique_ptr, keeping
    // fixed the address its worker captured. The worker writes progress and finished; outcome and
    // notes are read only after finished is seen and the thread joined.
    struct Task
    {
        BatchEntry entry;
        std::unique_ptr<HalvexAudioProcessor> processor;
        std::thread thread;
        std::atomic<double> progress { 0.0 };
        std::atomic<bool> finished { false };
        FileOutcome outcome;
        juce::StringArray notes;
    };

    // Results go to stdout and failures to stderr, as in the single-file render; the bar is
    // cleared first so a line never lands in the middle of it.
    void report (ProgressBar& bar, Task& task)
    {
        bar.clear();

        for (const auto& note : task.notes)
            std::cout << task.entry.input.getFileName() << ": " << note << std::endl;

        if (task.outcome.result.wasOk())
            std::cout << task.outcome.summary << std::endl;
        else
            std::cerr << "halvex-render: " << task.outcome.result.getErrorMessage() << std::endl;
    }
} // namespace

std::vector<BatchEntry>
    planBatch (const juce::Array<juce::File>& inputs, const juce::File& outputFolder, const juce::String& suffix)
{
    std::vector<BatchEntry> entries;

    for (const auto& input : inputs)
    {
        if (! input.isDirectory())
        {
            // A non-folder is added as given, whatever its extension; whether it exists is not
            // checked here.
            entries.push_back ({ input, {}, {} });
            continue;
        }

        const auto files = audioFilesIn (input);
        // An empty folder still gets an entry carrying its problem, so it counts as a failed file
        // in the summary.
        if (files.isEmpty())
            entries.push_back ({ input,
                                 {},
                                 "cannot read '" + input.getFullPathName() + "': the folder holds no audio files ("
                                     + writableExtensions() + ")" });

        for (const auto& file : files)
            entries.push_back ({ file, {}, {} });
    }

    juce::Array<juce::File> taken;

    for (auto& entry : entries)
    {
        if (entry.problem.isNotEmpty())
            continue;

        // For example, "kick.wav" with the suffix "_wet" becomes kick_wet.wav in the output
        // folder; keeping the extension also keeps the format.
        entry.output = outputFolder.getChildFile (entry.input.getFileNameWithoutExtension() + suffix
                                                  + entry.input.getFileExtension());
        const auto target = "cannot write '" + entry.output.getFullPathName() + "': ";

        if (isSameFile (entry.output, entry.input))
            entry.problem = target + "it would replace its own input (use another folder or a --suffix)";
        else if (taken.contains (entry.output))
            entry.problem = target + "another input of this batch is written there";

        // Outputs are recorded even when they already have a problem, so a later entry with the
        // same name is still flagged: a file given twice fails the second time as written by
        // another input.
        taken.add (entry.output);
    }

    return entries;
}

int renderBatch (const Options& options, const std::atomic<bool>& stopRequested)
{
    // Settings and preset are checked, and the preset read, once before anything is rendered:
    // every file starts from this state, whatever happens to the preset file meanwhile.
    std::unique_ptr<juce::XmlElement> preset;
    {
        HalvexAudioProcessor check;
        std::vector<ResolvedSetting> settings;
        if (auto resolved = resolveSettings (check, options.settings, settings); resolved.failed())
        {
            std::cerr << "halvex-render: " << resolved.getErrorMessage() << "\nRun 'halvex-render --help' for usage."
                      << std::endl;
            // A bad --set is a command-line error, while a preset that cannot be read or applied
            // gives exitFailed below.
            return exitBadCommandLine;
        }

        juce::String presetNote;
        auto state = readPreset (check, options.preset, preset, &presetNote);
        if (state.wasOk())
            state = applyStartingState (check, preset.get(), settings);

        if (state.wasOk() && presetNote.isNotEmpty())
            std::cout << "note: " << options.preset.getFileName() << ": " << presetNote << std::endl;

        if (state.failed())
        {
            std::cerr << "halvex-render: " << state.getErrorMessage() << std::endl;
            return exitFailed;
        }
    }

    // If the call reports no error but the path is still not a folder, the message blames a file
    // with that name.
    if (auto created = options.outputFolder.createDirectory(); created.failed() || ! options.outputFolder.isDirectory())
    {
        std::cerr << "halvex-render: cannot create the folder '" << options.outputFolder.getFullPathName()
                  << "': " << (created.failed() ? created.getErrorMessage() : juce::String ("a file has that name"))
                  << std::endl;
        return exitFailed;
    }

    std::vector<std::unique_ptr<Task>> tasks;
    for (auto& entry : planBatch (options.inputs, options.outputFolder, options.suffix))
    {
        tasks.push_back (std::make_unique<Task>());
        tasks.back()->entry = entry;
    }

    // A jobs value of 0 means one per CPU, and the result is never below one.
    const auto jobs =
        static_cast<size_t> (options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus()));
    const FileSettings settings { options.blockSize, options.quality,   options.rateCheck,
                                  options.overwrite, options.sidechain, options.tempo };

    std::mutex lock;
    std::condition_variable wake;
    ProgressBar bar (stderr);
    // next is the first task not yet started, running counts live workers and ended counts
    // reported tasks; only this thread touches them.
    size_t next = 0, running = 0, ended = 0;

    // Processors are made and set up here, on the message thread, as a host makes its instances;
    // a worker only renders. A file whose processor cannot be set up fails without rendering.
    const auto start = [&] (Task& task)
    {
        task.processor = std::make_unique<HalvexAudioProcessor>();
        std::vector<ResolvedSetting> resolved;
        auto setUp = resolveSettings (*task.processor, options.settings, resolved);
        if (setUp.wasOk())
            setUp = applyStartingState (*task.processor, preset.get(), resolved);

        if (setUp.failed())
        {
            task.processor.reset();
            task.outcome.result = juce::Result::fail (
                "cannot set up the render of " + task.entry.input.getFullPathName() + ": " + setUp.getErrorMessage());
            return false;
        }

        // The worker captures the task and locals by reference; renderBatch cannot return before
        // each started thread is joined, because ended reaches the total only through those joins.
        task.thread = std::thread (
            [&task, &settings, &stopRequested, &lock, &wake]
            {
                task.outcome = renderFile (
                    *task.processor,
                    task.entry.input,
                    task.entry.output,
                    settings,
                    [&task] (double fraction) { task.progress = fraction; },
                    [&task] (const juce::String& note) { task.notes.add (note); },
                    stopRequested);

                // finished is set and the notify sent under the lock the main thread waits with;
                // the join later publishes the outcome and notes.
                const std::lock_guard<std::mutex> guard (lock);
                task.finished = true;
                wake.notify_one();
            });
        return true;
    };

    while (ended < tasks.size())
    {
        while (running < jobs && next < tasks.size())
        {
            auto& task = *tasks[next++];

            // Once a stop is requested, tasks not yet started fail as interrupted and get no
            // processor; running ones see the same flag inside renderFile.
            if (task.entry.problem.isNotEmpty() || stopRequested.load())
                task.outcome.result = juce::Result::fail (task.entry.problem.isNotEmpty()
                                                              ? task.entry.problem
                                                              : "interrupted; " + task.entry.input.getFullPathName()
                                                                    + " was not rendered");
            else if (start (task))
            {
                ++running;
                continue;
            }

            // A task that never started counts as complete for the bar and is reported at once.
            task.progress = 1.0;
            report (bar, task);
            ++ended;
        }

        {
            std::unique_lock<std::mutex> guard (lock);
            // The wait ends when a worker finishes or after 50 ms, so the bar is redrawn even when
            // nothing ends and a notify that came too early costs at most that long.
            wake.wait_for (guard, std::chrono::milliseconds (50));
        }

        for (auto& task : tasks)
        {
            // Requiring finished keeps join from blocking on a worker that is still rendering.
            if (task->thread.joinable() && task->finished.load())
            {
                task->thread.join();
                task->processor.reset();
                task->progress = 1.0;
                report (bar, *task);
                --running;
                ++ended;
            }
        }

        double done = 0.0;
        for (auto& task : tasks)
            done += task->progress.load();
        // Example: with 4 files, one done and one halfway, the bar shows (1 + 0.5) / 4 = 0.375.
        bar.update (done / static_cast<double> (tasks.size()));
    }

    bar.finish();

    juce::StringArray failures;
    for (auto& task : tasks)
        if (task->outcome.result.failed())
            failures.add (task->entry.input.getFullPathName());

    // Failures include entries refused while planning or setting up, so "rendered" counts only
    // files whose render succeeded.
    std::cout << "rendered " << (tasks.size() - (size_t) failures.size()) << " of " << tasks.size() << " files";
    if (! failures.isEmpty())
        std::cout << "; failed: " << failures.joinIntoString (", ");
    std::cout << std::endl;

    return failures.isEmpty() ? exitSuccess : exitFailed;
}
} // namespace halvex::render
