/*
 * Maps an output file's extension to a libsndfile format code and the sample encoding it will
 * hold, and maps an input's libsndfile format code back to an encoding. planOutput looks the
 * extension up in one fixed table. For WAV, AIFF and FLAC it keeps the input's bit depth where the
 * container can hold it. For Ogg Vorbis, Opus and MP3 it turns the 0 to 10 quality into
 * libsndfile's compression level and, for Opus and MP3, checks the sample rate. The same table
 * supplies the extension list used by messages and folder scans.
 */
#include "AudioFormats.h"

#include <sndfile.h>

#include <algorithm>
#include <array>

namespace halvex::render
{
namespace
{
    enum class Container
    {
        wav,
        aiff,
        flac,
        vorbis,
        opus,
        mp3
    };

    struct Extension
    {
        const char* extension;
        Container container;
    };

    // The table's order is the order writableExtensions lists them in; AIFF and Ogg Vorbis each
    // have two names for one container.
    constexpr std::array<Extension, 8> extensions { { { ".wav", Container::wav },
                                                      { ".aif", Container::aiff },
                                                      { ".aiff", Container::aiff },
                                                      { ".flac", Container::flac },
                                                      { ".ogg", Container::vorbis },
                                                      { ".oga", Container::vorbis },
                                                      { ".opus", Container::opus },
                                                      { ".mp3", Container::mp3 } } };

    const Extension* findExtension (const juce::File& file)
    {
        // The extension is lower-cased first, so "Take.WAV" matches ".wav"; the returned pointer
        // points into the static table and stays valid.
        const auto extension = file.getFileExtension().toLowerCase();

        for (const auto& e : extensions)
            if (extension == e.extension)
                return &e;

        return nullptr;
    }

    int pcmSubtype (SampleEncoding encoding, Container container)
    {
        // Floats wider than 32 bits, such as the 64 that encodingOf gives for double input, keep
        // double precision.
        if (encoding.floatingPoint)
            return encoding.bitsPerSample > 32 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT;

        switch (encoding.bitsPerSample)
        {
            case 8:
                // WAV keeps 8-bit samples unsigned, the others signed.
                return container == Container::wav ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8;
            case 16:
                return SF_FORMAT_PCM_16;
            case 32:
                return SF_FORMAT_PCM_32;
            // Any other depth, 24 included, is written as 24-bit PCM.
            default:
                return SF_FORMAT_PCM_24;
        }
    }

    // A lossless output of lossy input gets 24 bits; FLAC holds at most 24.
    SampleEncoding losslessEncoding (SampleEncoding input, Container container)
    {
        if (input.isLossy())
            return { 24, false };

        // For example, a 32-bit float input written to FLAC becomes 24-bit integer, while the same
        // input written to WAV or AIFF stays 32-bit float.
        if (container == Container::flac && (input.floatingPoint || input.bitsPerSample > 24))
            return { 24, false };

        return input;
    }

    juce::String qualityText (double quality)
    {
        // Whole values print without decimals and others with two decimal places, so "quality 8"
        // reads as typed.
        return juce::String (quality, quality == std::floor (quality) ? 0 : 2);
    }

    juce::Result checkRate (const char* codec, double sampleRate, std::initializer_list<int> rates)
    {
        // The cast alone would let 44100.5 match 44100, so the floor test rejects any fractional
        // rate; 44100 Hz for Opus fails because it is not in Opus's list.
        if (std::find (rates.begin(), rates.end(), static_cast<int> (sampleRate)) != rates.end()
            && sampleRate == std::floor (sampleRate))
            return juce::Result::ok();

        juce::StringArray names;
        for (auto rate : rates)
            names.add (juce::String (rate));

        return juce::Result::fail (juce::String (codec) + " takes only " + names.joinIntoString (", ")
                                   + " Hz, and the input is " + juce::String (sampleRate, 0) + " Hz");
    }
} // namespace

SampleEncoding encodingOf (int soundFileFormat)
{
    // Only the subtype bits count, so 24-bit PCM gives {24, false} in WAV and FLAC alike; the
    // lossy codecs give a depth of 0, which isLossy reads.
    switch (soundFileFormat & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return { 8, false };
        case SF_FORMAT_PCM_24:
            return { 24, false };
        case SF_FORMAT_PCM_32:
            return { 32, false };
        case SF_FORMAT_FLOAT:
            return { 32, true };
        case SF_FORMAT_DOUBLE:
            return { 64, true };
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return { 0, false };
        default:
            // 16-bit PCM, and the companded and ADPCM codecs, which hold less than that.
            return { 16, false };
    }
}

juce::String writableExtensions()
{
    juce::StringArray names;
    for (const auto& e : extensions)
        names.add (e.extension);
    return names.joinIntoString (", ");
}

bool isAudioFileName (const juce::File& file) { return findExtension (file) != nullptr; }

juce::Result
    planOutput (const juce::File& target, SampleEncoding input, double sampleRate, double quality, OutputPlan& plan)
{
    const auto* extension = findExtension (target);

    if (extension == nullptr)
        return juce::Result::fail ("the file name must end in one of " + writableExtensions());

    const auto container = extension->container;
    // The plan is reset first, so compressionLevel stays at -1 for the lossless containers, which
    // return before it is set.
    plan = {};

    if (container == Container::wav || container == Container::aiff || container == Container::flac)
    {
        plan.encoding = losslessEncoding (input, container);
        const auto major = container == Container::wav    ? SF_FORMAT_WAV
                           : container == Container::aiff ? SF_FORMAT_AIFF
                                                          : SF_FORMAT_FLAC;
        plan.soundFileFormat = major | pcmSubtype (plan.encoding, container);
        plan.description = juce::String (container == Container::wav    ? "WAV"
                                         : container == Container::aiff ? "AIFF"
                                                                        : "FLAC")
                           + ", " + describeEncoding (plan.encoding);
        return juce::Result::ok();
    }

    plan.encoding = { 0, false };
    // Quality maps linearly and inversely: 8 gives 1 - 8/10 = 0.2, and 12 is clamped to 10, which
    // gives 0, libsndfile's best.
    plan.compressionLevel = 1.0 - juce::jlimit (0.0, maximumQuality, quality) / maximumQuality;

    if (container == Container::opus)
    {
        if (auto rate = checkRate ("Opus", sampleRate, { 8000, 12000, 16000, 24000, 48000 }); rate.failed())
            return rate;

        plan.soundFileFormat = SF_FORMAT_OGG | SF_FORMAT_OPUS;
        plan.description = "Opus, quality " + qualityText (quality);
    }
    else if (container == Container::mp3)
    {
        if (auto rate = checkRate ("MP3", sampleRate, { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 });
            rate.failed())
            return rate;

        plan.soundFileFormat = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        plan.description = "MP3, quality " + qualityText (quality);
    }
    else
    {
        plan.soundFileFormat = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        plan.description = "Ogg Vorbis, quality " + qualityText (quality);
    }

    return juce::Result::ok();
}

juce::String describeEncoding (SampleEncoding encoding)
{
    if (encoding.isLossy())
        return "lossy";

    // For example, a 64-bit float encoding prints "64 bit float".
    return juce::String (encoding.bitsPerSample) + " bit" + (encoding.floatingPoint ? " float" : "");
}
} // namespace halvex::render
