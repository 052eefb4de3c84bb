/*
 * Turns the argument list into Options, checking each option's value as it is read and failing on
 * the first problem with a message that names the option. Arguments that do not start with a dash
 * become file names. After the loop, the flags and the number of names choose between listing
 * presets, the batch form and the single INPUT OUTPUT form. usageText builds the help from the
 * same limit constants the parsers check, so the ranges it prints match what is accepted.
 */
#include "CommandLine.h"

namespace halvex::render
{
namespace
{
    juce::File resolvePath (const juce::String& path)
    {
        // A relative name is taken from the current directory; an absolute one stays as it is.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    bool isWholeNumber (const juce::String& text)
    {
        // At most nine digits keeps getIntValue within an int, since 999999999 is below 2^31;
        // signs, spaces and points are refused, so "-4", "+4" and "4.0" fail.
        return text.isNotEmpty() && text.length() <= 9 && text.containsOnly ("0123456789");
    }

    juce::Result parseSetting (const juce::String& text, std::vector<ParameterSetting>& settings)
    {
        // The text is split at the first '=', so the value may itself contain one: "mode=a=b"
        // gives the ID "mode" and the value "a=b"; "drive = 3" is trimmed to "drive" and "3".
        const auto equals = text.indexOfChar ('=');
        const auto id = text.substring (0, equals).trim();

        // This fails "drive" (no '=') and "=3" (empty ID); an empty value, as in "drive=", is
        // passed on.
        if (equals < 0 || id.isEmpty())
            return juce::Result::fail ("--set expects ID=VALUE, got '" + text + "'");

        // Settings are kept in the order given.
        settings.push_back ({ id, text.substring (equals + 1).trim() });
        return juce::Result::ok();
    }

    juce::Result parseBlockSize (const juce::String& text, int& blockSize)
    {
        // A leading zero is accepted: "0512" passes isWholeNumber and reads as 512.
        if (! isWholeNumber (text) || text.getIntValue() < minimumBlockSize || text.getIntValue() > maximumBlockSize)
            return juce::Result::fail ("--block expects a whole number of samples from "
                                       + juce::String (minimumBlockSize) + " to " + juce::String (maximumBlockSize)
                                       + ", got '" + text + "'");

        blockSize = text.getIntValue();
        return juce::Result::ok();
    }

    juce::Result parseJobs (const juce::String& text, int& jobs)
    {
        // 0 is refused here, although renderBatch reads a jobs count of 0 as one per core.
        if (! isWholeNumber (text) || text.getIntValue() < 1 || text.getIntValue() > maximumJobs)
            return juce::Result::fail ("--jobs expects a whole number from 1 to " + juce::String (maximumJobs)
                                       + ", got '" + text + "'");

        jobs = text.getIntValue();
        return juce::Result::ok();
    }

    juce::Result parseQuality (const juce::String& text, double& quality)
    {
        const auto trimmed = text.trim();
        // Only digits and one point pass: "8", "7.5", ".5" and "8." do, "-1", "1e1" and "7.5.1" do
        // not. With no minus sign possible the value is never below 0, so only the upper bound is
        // checked.
        const auto isNumber = trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.")
                              && trimmed.indexOfChar ('.') == trimmed.lastIndexOfChar ('.');

        if (! isNumber || trimmed == "." || trimmed.getDoubleValue() > maximumQuality)
            return juce::Result::fail ("--quality expects a number from 0 to " + juce::String (maximumQuality, 0)
                                       + ", got '" + text + "'");

        quality = trimmed.getDoubleValue();
        return juce::Result::ok();
    }

    juce::Result parseTempo (const juce::String& text, double& tempo)
    {
        const auto trimmed = text.trim();
        // The same test as for quality, with a lone "." ruled out here and a lower bound as well.
        const auto isNumber = trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.")
                              && trimmed.indexOfChar ('.') == trimmed.lastIndexOfChar ('.') && trimmed != ".";

        if (! isNumber || trimmed.getDoubleValue() < minimumTempo || trimmed.getDoubleValue() > maximumTempo)
            return juce::Result::fail ("--tempo expects beats per minute from " + juce::String (minimumTempo, 0)
                                       + " to " + juce::String (maximumTempo, 0) + ", got '" + text + "'");

        tempo = trimmed.getDoubleValue();
        return juce::Result::ok();
    }

    juce::Result parseSuffix (const juce::String& text, juce::String& suffix)
    {
        // An empty suffix is allowed and leaves output names equal to the inputs'; refusing
        // separators keeps every output directly inside the output folder.
        if (text.containsAnyOf ("/\\") || text.containsChar (0))
            return juce::Result::fail ("--suffix must not contain a path separator, got '" + text + "'");

        suffix = text;
        return juce::Result::ok();
    }
} // namespace

juce::Result parseCommandLine (const juce::StringArray& arguments, Options& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;
    bool presetGiven = false;

    // Arguments are read in one pass from left to right. A later --out-dir, --jobs, --block,
    // --quality, --tempo or --suffix replaces an earlier one. --preset and --sidechain fail when
    // repeated, and --set accumulates.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // A lone "-" counts as a file name, as does every argument after "--", so a file named
        // "-x.wav" can be given as "-- -x.wav".
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Help returns at once: later arguments are not checked, while an error in an earlier one
        // has already been returned.
        if (argument == "-h" || argument == "--help")
        {
            options.showHelp = true;
            return juce::Result::ok();
        }

        // Both "--block 256" and "--block=256" are accepted.
        const auto hasInlineValue = argument.startsWith ("--") && argument.containsChar ('=');
        // Only long options can take "=": "--block=256" splits into "--block" and "256", while
        // "-b=1" is looked up whole and fails as unknown.
        const auto name = hasInlineValue ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;

        if (name == "--list-presets")
        {
            if (hasInlineValue)
                return juce::Result::fail ("--list-presets takes no value");

            // Without file names, this returns after the loop without needing an input or output.
            options.listPresets = true;
            continue;
        }

        if (name == "--rate-check" || name == "--overwrite")
        {
            if (hasInlineValue)
                return juce::Result::fail (name + " takes no value");

            (name == "--rate-check" ? options.rateCheck : options.overwrite) = true;
            continue;
        }

        static const juce::StringArray withValues { "--preset", "--set",     "--block", "--out-dir",  "--jobs",
                                                    "--suffix", "--quality", "--tempo", "--sidechain" };
        // Unknown names are refused before a value is looked for, so a misspelt option never
        // consumes the next argument.
        if (! withValues.contains (name))
            return juce::Result::fail ("unknown option '" + name + "'");

        juce::String value;

        // Without "=", the next argument is taken whatever it looks like: "--preset --overwrite"
        // makes "--overwrite" the preset name.
        if (hasInlineValue)
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return juce::Result::fail (name + " needs a value");

        if (name == "--preset")
        {
            if (presetGiven)
                return juce::Result::fail ("--preset given more than once");

            if (value.isEmpty())
                return juce::Result::fail ("--preset needs a file or factory preset name");

            presetGiven = true;
            options.preset = resolvePath (value);
        }
        else if (name == "--set")
        {
            if (auto result = parseSetting (value, options.settings); result.failed())
                return result;
        }
        else if (name == "--sidechain")
        {
            if (value.isEmpty())
                return juce::Result::fail ("--sidechain needs a file name");

            // A default juce::File marks the sidechain as not given yet.
            if (options.sidechain != juce::File())
                return juce::Result::fail ("--sidechain given more than once");

            options.sidechain = resolvePath (value);
        }
        else if (name == "--out-dir")
        {
            if (value.isEmpty())
                return juce::Result::fail ("--out-dir needs a folder name");

            options.outputFolder = resolvePath (value);
        }
        else
        {
            // The only name left in withValues is "--block", so the last branch parses the block
            // size.
            const auto result = name == "--jobs"      ? parseJobs (value, options.jobs)
                                : name == "--suffix"  ? parseSuffix (value, options.suffix)
                                : name == "--quality" ? parseQuality (value, options.quality)
                                : name == "--tempo"   ? parseTempo (value, options.tempo)
                                                      : parseBlockSize (value, options.blockSize);
            if (result.failed())
                return result;
        }
    }

    // With file names as well, --list-presets does not skip the checks below.
    if (options.listPresets && positional.isEmpty())
        return juce::Result::ok();

    // An empty argument would resolve to the current folder, so it is refused.
    if (positional.contains (""))
        return juce::Result::fail ("file names must not be empty");

    if (options.isBatch())
    {
        if (positional.isEmpty())
            return juce::Result::fail ("--out-dir needs at least one input file or folder");

        for (const auto& name : positional)
            options.inputs.add (resolvePath (name));

        return juce::Result::ok();
    }

    // These two only shape how batch outputs are named and kept, so the single-file form refuses
    // them.
    if (options.suffix.isNotEmpty() || options.overwrite)
        return juce::Result::fail (juce::String (options.overwrite ? "--overwrite" : "--suffix")
                                   + " applies to rendering into a folder (--out-dir)");

    // With one name the message reads "got 1 file name", with three "got 3 file names".
    if (positional.size() != 2)
        return juce::Result::fail ("expected an INPUT and an OUTPUT file, got " + juce::String (positional.size())
                                   + " file name" + (positional.size() == 1 ? "" : "s")
                                   + " (--out-dir DIR renders several files into a folder)");

    options.input = resolvePath (positional[0]);
    options.output = resolvePath (positional[1]);
    return juce::Result::ok();
}

juce::String usageText (const juce::String& parameterList)
{
    // Only the first piece needs juce::String: the compiler joins adjacent literals, and each +
    // then appends to a juce::String.
    return juce::String (
               "Usage: halvex-render INPUT OUTPUT [options]\n"
               "       halvex-render --out-dir DIR INPUT... [--suffix TEXT] [--overwrite] [--jobs N] [options]\n"
               "       halvex-render --list-presets\n"
               "Options: [--preset FILE|NAME] [--set ID=VALUE ...] [--block N] [--quality Q] [--rate-check]\n"
               "         [--sidechain FILE] [--tempo BPM]\n"
               "\n"
               "Runs audio files through the Halvex processor, exactly as a host plays them, and writes the results.\n"
               "\n"
               "  INPUT              a mono or stereo WAV, AIFF, FLAC, Ogg Vorbis, Opus or MP3 file\n"
               "  OUTPUT             its format follows the extension: ")
           + writableExtensions() + ".\n"
           + "                     Written with the input's sample rate, and its bit depth where the format\n"
             "                     holds it (32-bit float stays float; FLAC takes up to 24 bits; a lossy input\n"
             "                     gives 24 bits). Opus takes 8, 12, 16, 24 or 48 kHz, MP3 up to 48 kHz.\n"
             "                     The output is always stereo: mono input is fed to both channels, and the\n"
             "                     stereo modes can make the two sides differ. The plug-in's latency (the\n"
             "                     oversampling filters' delay) is taken off, as a host's offline bounce\n"
             "                     does: output sample n lines up with input sample n, so a render mixes\n"
             "                     with its original without combing. It is 200 ms longer than the input:\n"
             "                     the tail carries what the band crossover rings on. It is written to a\n"
             "                     temporary file beside OUTPUT and moved into place only when complete.\n"
             "  --out-dir DIR      render every INPUT (a file, or a folder whose audio files are all taken)\n"
             "                     into DIR, created if needed, under the input's name and extension\n"
             "  --suffix TEXT      with --out-dir: added to each output's name before the extension\n"
             "  --overwrite        with --out-dir: replace outputs that exist (otherwise they are kept and\n"
             "                     reported as failed)\n"
             "  --jobs N           with --out-dir: render N files at a time (default: one per core)\n"
             "  --preset FILE      start from a preset (.hvxpreset) instead of the defaults\n"
             "  --set ID=VALUE     set one parameter (repeatable; applied after the preset, the last one wins).\n"
             "                     Plain values: numbers within the parameter's range, choices by index or\n"
             "                     by name (\"Mid/Side\", any case), switches as 0/1, on/off or true/false\n"
             "  --block N          process in blocks of N samples ("
           + juce::String (minimumBlockSize) + " to " + juce::String (maximumBlockSize) + ", default 512)\n"
           + "  --quality Q        Ogg Vorbis, Opus and MP3 output: 0 (smallest) to 10 (best), default "
           + juce::String (defaultQuality, 0) + "\n"
           + "  --rate-check       refuse input whose sample rate, at the oversampling factor the render runs\n"
             "                     at, is too low for the band split to reach the top of its crossover range\n"
             "                     (20 kHz), and print what was checked\n"
             "  --sidechain FILE   a second audio file (mono or stereo, at the input's rate) played into the\n"
             "                     sidechain input, for the envelope followers set to listen to it; it\n"
             "                     is silence after its end. Without it a follower set to the sidechain\n"
             "                     follows its band, as in a host with nothing connected\n"
             "  --tempo BPM        the song's tempo for the synced LFO ("
           + juce::String (minimumTempo, 0) + " to " + juce::String (maximumTempo, 0) + ", default "
           + juce::String (defaultTempo, 0)
           + "); the render plays from the song's start, so\n"
             "                     every render of a file wobbles alike\n"
             "  -h, --help         show this text\n"
             "\n"
             "Exit status: 0 on success, 1 when a file cannot be read or written, the rate check refuses\n"
             "the input or the render is interrupted (with --out-dir: when any file failed; the others are\n"
             "still rendered), 2 for a wrong command line, parameter ID or value.\n"
             "\n"
             "Parameters (halvexCrossover is Poly Control: the crossover frequency in Band mode, from 20 Hz at 0\n"
             "to 20 kHz at 1 on a log scale, and the exciter amount in the other modes):\n"
           + parameterList;
}
} // namespace halvex::render
