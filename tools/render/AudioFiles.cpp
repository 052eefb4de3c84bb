/*
 * Reads input audio through libsndfile into stereo float blocks and writes renders through a
 * hidden temporary file beside the target. InputFile::open validates the path, opens the file, and
 * then rejects unsupported channel counts, unusable headers and cut-short data chunks. readNext
 * then delivers exact-length blocks, with mono copied to both channels. PendingOutput is used as
 * open, then write repeatedly, then commit: commit closes the file to finish it and moves or links
 * it onto the target. Its destructor closes any file left open, and the temporary file object then
 * deletes the unfinished file. Every sf_open and sf_close here is taken under one mutex.
 */
#include "AudioFiles.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace halvex::render
{
namespace
{
    // libsndfile reports a failed open through a global error, and the MP3 codecs it opens keep
    // global state of their own; batch renders open and close files from several threads.
    std::mutex& openCloseLock()
    {
        // A function-local static is created once, and C++ makes that creation safe across
        // threads.
        static std::mutex lock;
        return lock;
    }

    juce::String quoted (const juce::File& file) { return "'" + file.getFullPathName() + "'"; }

    juce::String logOf (SNDFILE* handle)
    {
        // The zeroed buffer keeps the log a terminated string even when libsndfile writes nothing.
        char log[16384] = {};
        sf_command (handle, SFC_GET_LOG_INFO, log, sizeof (log));
        return juce::String::fromUTF8 (log);
    }

    // WAV and AIFF readers shorten a data chunk that runs past the end of the file and only
    // log it, as "data : 80000 (should be 39978)"; such a file was cut short.
    bool dataChunkRunsPastTheEnd (SNDFILE* handle)
    {
        // A line such as "data : 80000 (should be 39978)" starts with data and contains the
        // marker, so it matches.
        for (const auto& line : juce::StringArray::fromLines (logOf (handle)))
        {
            const auto trimmed = line.trim();
            if ((trimmed.startsWith ("data") || trimmed.startsWith ("SSND")) && trimmed.contains ("(should be"))
                return true;
        }

        return false;
    }

    // The file is known to exist and be readable here: libsndfile's own texts for the codes other
    // than these (an MP3 that no frame can be found in reads "File does not exist") would mislead.
    juce::String readFailure (const juce::String& reason, int errorCode, const juce::String& errorText)
    {
        switch (errorCode)
        {
            case SF_ERR_MALFORMED_FILE:
                return reason + ": the file is damaged or cut short";
            case SF_ERR_UNSUPPORTED_ENCODING:
                return reason + ": " + errorText.trimCharactersAtEnd (".");
            case SF_ERR_SYSTEM:
                return reason + ": " + errorText.trimCharactersAtEnd (".");
            default:
                return reason
                       + ": not an audio file this build can decode (WAV, AIFF, FLAC, Ogg Vorbis, Opus, MP3), or its header is damaged";
        }
    }

    // With 16 bits, fullScale is 32768: 0.5 becomes 16384, 1.0 rounds to 32768 and is clipped to
    // 32767, and NaN or infinity gives 0. The value is then shifted left by 32 − bits, so 32767
    // becomes 2147418112.
    int toInteger (float sample, int bits) noexcept
    {
        if (! std::isfinite (sample))
            return 0;

        const auto fullScale = std::ldexp (1.0, bits - 1);
        const auto rounded = std::round (static_cast<double> (sample) * fullScale);
        const auto clipped = juce::jlimit (-fullScale, fullScale - 1.0, rounded);

        // libsndfile takes integers at full 32-bit scale and keeps their top bits.
        return static_cast<int> (static_cast<juce::int64> (clipped) * (static_cast<juce::int64> (1) << (32 - bits)));
    }
} // namespace

InputFile::~InputFile()
{
    // The handle is null when open stopped before sf_open. It is still set when open failed on a
    // later check, so those handles are closed here.
    if (handle != nullptr)
    {
        const std::lock_guard<std::mutex> lock (openCloseLock());
        sf_close (handle);
    }
}

juce::Result InputFile::open (const juce::File& fileToOpen)
{
    // The file is stored first so every failure message, including readNext's, can quote it.
    file = fileToOpen;
    const auto reason = "cannot read " + quoted (file);

    if (file.isDirectory())
        return juce::Result::fail (reason + ": it is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail (reason + ": no such file");

    if (! file.hasReadAccess())
        return juce::Result::fail (reason + ": permission denied");

    SF_INFO info {};
    {
        // sf_error(nullptr) reads the global error, so it is read under the same lock as the open.
        // This keeps another thread's open from replacing the error in between.
        const std::lock_guard<std::mutex> lock (openCloseLock());
        handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

        if (handle == nullptr)
            return juce::Result::fail (
                readFailure (reason, sf_error (nullptr), juce::String::fromUTF8 (sf_strerror (nullptr))));
    }

    if (info.channels < 1 || info.channels > 2)
        return juce::Result::fail ("cannot render " + quoted (file) + ": it has " + juce::String (info.channels)
                                   + " channels; halvex-render takes mono or stereo files");

    // A frame count of SF_COUNT_MAX means the length is unknown.
    if (info.samplerate <= 0 || info.frames < 0 || info.frames == SF_COUNT_MAX)
        return juce::Result::fail (reason + ": its header gives no usable sample rate or length");

    if (dataChunkRunsPastTheEnd (handle))
        return juce::Result::fail (reason
                                   + ": it ends before the length its header gives (a cut-short or unfinished file)");

    sampleRate = info.samplerate;
    numChannels = info.channels;
    length = info.frames;
    position = 0;
    encoding = encodingOf (info.format);
    return juce::Result::ok();
}

juce::Result InputFile::readNext (juce::AudioBuffer<float>& buffer, int numFrames)
{
    jassert (buffer.getNumChannels() >= 2 && buffer.getNumSamples() >= numFrames);

    // The caller's buffer must have at least two channels and numFrames samples; the interleaved
    // scratch grows to match each request.
    interleaved.resize (static_cast<size_t> (numFrames * numChannels));
    const auto got = sf_readf_float (handle, interleaved.data(), numFrames);

    // Any short read fails. got may be negative, so the reported sample never drops below the
    // position already reached.
    if (got != numFrames)
    {
        const auto error =
            sf_error (handle) != SF_ERR_NO_ERROR ? juce::String (" (") + sf_strerror (handle) + ")" : juce::String();
        return juce::Result::fail ("cannot read " + quoted (file) + ": it ends at sample "
                                   + juce::String (position + juce::jmax ((sf_count_t) 0, got)) + " of the "
                                   + juce::String (length) + " its header gives; the file is damaged or cut short"
                                   + error);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* destination = buffer.getWritePointer (ch);
        // For mono, both channels read source 0; for stereo, each channel reads its own.
        const auto source = juce::jmin (ch, numChannels - 1);

        for (int i = 0; i < numFrames; ++i)
            destination[i] = interleaved[static_cast<size_t> (i * numChannels + source)];
    }

    position += numFrames;
    return juce::Result::ok();
}

//==============================================================================
juce::Result checkTarget (const juce::File& target)
{
    const auto reason = "cannot write " + quoted (target);

    if (target.isDirectory())
        return juce::Result::fail (reason + ": it is a folder");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail (reason + ": the folder " + quoted (target.getParentDirectory()) + " does not exist");

    if (target.exists() && ! target.hasWriteAccess())
        return juce::Result::fail (reason + ": permission denied");

    return juce::Result::ok();
}

// Different paths can name one file: identical paths match at once, otherwise the device and inode
// numbers are compared. If either stat fails, the answer is false.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    // stat follows symbolic links, so a link to the file has the file's own identity.
    struct stat first = {}, second = {};
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
           && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

PendingOutput::PendingOutput (const juce::File& targetFile) : target (targetFile) {}

PendingOutput::~PendingOutput()
{
    // Closed before the temporary file object deletes the file.
    closeFile();
}

juce::Result PendingOutput::open (const OutputPlan& plan, double sampleRate)
{
    const auto reason = "cannot write " + quoted (target);

    if (auto checked = checkTarget (target); checked.failed())
        return checked;

    // The temporary file is hidden and sits beside the target, where the hard link in commit can
    // reach it.
    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
    encoding = plan.encoding;

    SF_INFO info {};
    // The rate is truncated to a whole number; 44100.9 becomes 44100.
    info.samplerate = static_cast<int> (sampleRate);
    info.channels = 2;
    info.format = plan.soundFileFormat;

    // The format, channel and rate combination is checked before any file is created, giving a
    // clearer message than a failed open.
    if (! sf_format_check (&info))
        return juce::Result::fail (reason + ": " + plan.description + " does not take " + juce::String (sampleRate, 0)
                                   + " Hz");

    {
        const std::lock_guard<std::mutex> lock (openCloseLock());
        handle = sf_open (temporary->getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

        if (handle == nullptr)
        {
            const auto error = juce::String::fromUTF8 (sf_strerror (nullptr));
            return juce::Result::fail (reason + ": "
                                       + (temporary->getFile().getParentDirectory().hasWriteAccess()
                                              ? error.trimCharactersAtEnd (".")
                                              : juce::String ("cannot create a file in its folder")));
        }
    }

    // libsndfile's PEAK chunk in float files carries the time of writing; without it the same
    // render gives the same bytes.
    sf_command (handle, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    // A negative level leaves the codec's own default.
    if (plan.compressionLevel >= 0.0)
    {
        auto level = plan.compressionLevel;
        sf_command (handle, SFC_SET_COMPRESSION_LEVEL, &level, sizeof (level));
    }

    return juce::Result::ok();
}

juce::Result PendingOutput::write (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    const auto samples = static_cast<size_t> (numFrames) * 2;
    sf_count_t written = 0;

    // Lossy and floating-point encodings take floats. Integer PCM is rounded and clipped here at
    // the file's bit depth.
    if (encoding.isLossy() || encoding.floatingPoint)
    {
        interleavedFloats.resize (samples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numFrames; ++i)
                interleavedFloats[static_cast<size_t> (i * 2 + ch)] = buffer.getSample (ch, i);

        written = sf_writef_float (handle, interleavedFloats.data(), numFrames);
    }
    else
    {
        interleavedIntegers.resize (samples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numFrames; ++i)
                interleavedIntegers[static_cast<size_t> (i * 2 + ch)] =
                    toInteger (buffer.getSample (ch, i), encoding.bitsPerSample);

        written = sf_writef_int (handle, interleavedIntegers.data(), numFrames);
    }

    if (written != numFrames)
        return juce::Result::fail (juce::String ("writing the output failed (") + sf_strerror (handle)
                                   + "; is the disk full?)");

    return juce::Result::ok();
}

juce::Result PendingOutput::closeFile()
{
    // A second call, or a call after a failed open, succeeds without doing anything.
    if (handle == nullptr)
        return juce::Result::ok();

    const std::lock_guard<std::mutex> lock (openCloseLock());
    const auto error = sf_close (handle);
    // The handle is cleared even when closing reports an error, so the destructor never closes it
    // twice.
    handle = nullptr;

    if (error != SF_ERR_NO_ERROR)
        return juce::Result::fail (juce::String ("cannot finish ") + quoted (target) + ": " + sf_error_number (error));

    return juce::Result::ok();
}

juce::Result PendingOutput::commit (bool replaceExisting)
{
    // Closing finishes the file's header (and a codec's last frames) before it is moved.
    if (auto closed = closeFile(); closed.failed())
        return closed;

    // No temporary exists when open failed at the target check.
    if (temporary == nullptr)
        return juce::Result::fail ("cannot write " + quoted (target) + ": nothing was written");

    const auto finished = temporary->getFile();

    if (! replaceExisting)
    {
        // A hard link appears only where no file is, so nothing that turned up meanwhile is replaced.
        if (::link (finished.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        {
            // The finished data now also has the target's name, so removing the temporary name
            // leaves only the target.
            finished.deleteFile();
            return juce::Result::ok();
        }

        // Other link failures, with the target still absent, fall through to the replacing move
        // below.
        if (errno == EEXIST || target.exists())
            return juce::Result::fail ("cannot write " + quoted (target)
                                       + ": the file exists (--overwrite replaces it)");
    }

    // Moves the finished temporary file over the target.
    if (! temporary->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + quoted (target)
                                   + ": the finished file could not be moved into place");

    return juce::Result::ok();
}
} // namespace halvex::render
