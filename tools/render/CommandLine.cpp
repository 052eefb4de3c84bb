#include "CommandLine.h"

namespace halvex::render
{
namespace
{
    juce::File resolvePath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    bool isWholeNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.length() <= 9 && text.containsOnly ("0123456789");
    }

    juce::Result parseSetting (const juce::String& text, std::vector<ParameterSetting>& settings)
    {
        const auto equals = text.indexOfChar ('=');
        const auto id = text.substring (0, equals).trim();

        if (equals < 0 || id.isEmpty())
            return juce::Result::fail ("--set expects ID=VALUE, got '" + text + "'");

        settings.push_back ({ id, text.substring (equals + 1).trim() });
        return juce::Result::ok();
    }

    juce::Result parseBlockSize (const juce::String& text, int& blockSize)
    {
        if (! isWholeNumber (text) || text.getIntValue() < minimumBlockSize || text.getIntValue() > maximumBlockSize)
            return juce::Result::fail ("--block expects a whole number of samples from " + juce::String (minimumBlockSize)
                                       + " to " + juce::String (maximumBlockSize) + ", got '" + text + "'");

        blockSize = text.getIntValue();
        return juce::Result::ok();
    }
} // namespace

juce::Result parseCommandLine (const juce::StringArray& arguments, Options& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;
    bool presetGiven = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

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

        if (argument == "-h" || argument == "--help")
        {
            options.showHelp = true;
            return juce::Result::ok();
        }

        // Both "--block 256" and "--block=256" are accepted.
        const auto hasInlineValue = argument.startsWith ("--") && argument.containsChar ('=');
        const auto name = hasInlineValue ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;

        if (name == "--list-presets")
        {
            if (hasInlineValue)
                return juce::Result::fail ("--list-presets takes no value");

            options.listPresets = true;
            continue;
        }

        if (name == "--rate-check")
        {
            if (hasInlineValue)
                return juce::Result::fail ("--rate-check takes no value");

            options.rateCheck = true;
            continue;
        }

        if (name != "--preset" && name != "--set" && name != "--block")
            return juce::Result::fail ("unknown option '" + name + "'");

        juce::String value;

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
        else if (auto result = parseBlockSize (value, options.blockSize); result.failed())
        {
            return result;
        }
    }

    if (options.listPresets && positional.isEmpty())
        return juce::Result::ok();

    if (positional.size() != 2)
        return juce::Result::fail ("expected an INPUT and an OUTPUT file, got " + juce::String (positional.size()) + " file name"
                                   + (positional.size() == 1 ? "" : "s"));

    if (positional[0].isEmpty() || positional[1].isEmpty())
        return juce::Result::fail ("file names must not be empty");

    options.input = resolvePath (positional[0]);
    options.output = resolvePath (positional[1]);
    return juce::Result::ok();
}

juce::String usageText (const juce::String& parameterList)
{
    return juce::String (
               "Usage: halvex-render INPUT OUTPUT [--preset FILE|NAME] [--set ID=VALUE ...] [--block N] [--rate-check]\n"
               "       halvex-render --list-presets\n"
               "\n"
               "Runs an audio file through the Halvex processor, exactly as a host plays it, and writes the result.\n"
               "\n"
               "  INPUT              a WAV or AIFF file, mono or stereo (FLAC and Ogg are not supported by this build)\n"
               "  OUTPUT             .wav, .aif or .aiff; written with the input's sample rate and bit depth\n"
               "                     (32-bit WAV is written as float). The output is always stereo: mono input\n"
               "                     is fed to both channels, and the stereo modes can make the two sides differ.\n"
               "                     It is 200 ms longer than the input: the tail carries what the oversampling\n"
               "                     filters delay and what the band crossover rings on. It is written to a\n"
               "                     temporary file beside OUTPUT and moved into place only when complete.\n"
               "  --preset FILE|NAME start from a preset file (.hvxpreset) or a factory preset by name\n"
               "                     (\"Bus - Tape Glue\", any case) instead of the defaults\n"
               "  --list-presets     print the factory presets' names and exit\n"
               "  --set ID=VALUE     set one parameter (repeatable; applied after the preset, the last one wins).\n"
               "                     Plain values: numbers within the parameter's range, choices by index or\n"
               "                     by name (\"Mid/Side\", any case), switches as 0/1, on/off or true/false\n"
               "  --block N          process in blocks of N samples (")
           + juce::String (minimumBlockSize) + " to " + juce::String (maximumBlockSize) + ", default 512)\n"
           + "  --rate-check       refuse input whose sample rate is too low for the band split to reach the\n"
             "                     top of its crossover range (20 kHz), and print what was checked\n"
             "  -h, --help         show this text\n"
             "\n"
             "Exit status: 0 on success, 1 when a file cannot be read or written, the rate check refuses\n"
             "the input or the render is interrupted, 2 for a wrong command line, parameter ID or value.\n"
             "\n"
             "Parameters (halvexCrossover is Poly Control: the crossover frequency in Band mode, from 20 Hz at 0\n"
             "to 20 kHz at 1 on a log scale, and the exciter amount in the other modes):\n"
           + parameterList;
}
} // namespace halvex::render
