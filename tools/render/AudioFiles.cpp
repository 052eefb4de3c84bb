#include "AudioFiles.h"

namespace halvex::render
{
namespace
{
    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFullPathName() + "'";
    }

    juce::String writableExtensions (juce::AudioFormatManager& formats)
    {
        juce::StringArray extensions;
        for (auto* format : formats)
            extensions.addArray (format->getFileExtensions());
        return extensions.joinIntoString (", ");
    }
} // namespace

void registerFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
}

juce::Result openInput (juce::AudioFormatManager& formats, const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    if (file.isDirectory())
        return juce::Result::fail ("cannot read " + quoted (file) + ": it is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + quoted (file) + ": no such file");

    if (! file.hasReadAccess())
        return juce::Result::fail ("cannot read " + quoted (file) + ": permission denied");

    reader.reset (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + quoted (file) + ": not a WAV or AIFF file this build can decode"
                                                                    " (FLAC and Ogg are not supported)");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("cannot render " + quoted (file) + ": it has " + juce::String (reader->numChannels)
                                   + " channels; halvex-render takes mono or stereo files");

    if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        return juce::Result::fail ("cannot read " + quoted (file) + ": its header gives no usable sample rate or length");

    return juce::Result::ok();
}

PendingOutput::PendingOutput (const juce::File& targetFile)
    : target (targetFile)
{
}

PendingOutput::~PendingOutput()
{
    // The writer holds the temporary file's stream open; close it so the file can be deleted.
    writer.reset();
}

juce::Result PendingOutput::open (juce::AudioFormatManager& formats, double sampleRate, int bitsPerSample)
{
    auto* format = formats.findFormatForFileExtension (target.getFileExtension());

    if (format == nullptr)
        return juce::Result::fail ("cannot write " + quoted (target) + ": the file name must end in one of "
                                   + writableExtensions (formats) + " (FLAC and Ogg are not supported by this build)");

    if (target.isDirectory())
        return juce::Result::fail ("cannot write " + quoted (target) + ": it is a folder");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + quoted (target) + ": the folder " + quoted (target.getParentDirectory()) + " does not exist");

    if (target.exists() && ! target.hasWriteAccess())
        return juce::Result::fail ("cannot write " + quoted (target) + ": permission denied");

    if (! format->getPossibleBitDepths().contains (bitsPerSample))
        return juce::Result::fail ("cannot write " + quoted (target) + ": " + format->getFormatName() + " cannot hold "
                                   + juce::String (bitsPerSample) + "-bit samples");

    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);

    auto stream = temporary->getFile().createOutputStream();

    if (stream == nullptr || stream->failedToOpen())
        return juce::Result::fail ("cannot write " + quoted (target) + ": "
                                   + (stream != nullptr ? stream->getStatus().getErrorMessage() : juce::String ("cannot create a file in its folder")));

    writer.reset (format->createWriterFor (stream.get(), sampleRate, 2, bitsPerSample, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + quoted (target) + ": " + format->getFormatName() + " does not take "
                                   + juce::String (sampleRate) + " Hz at " + juce::String (bitsPerSample) + " bits");

    // The writer owns the stream from here on.
    stream.release();
    return juce::Result::ok();
}

juce::Result PendingOutput::commit()
{
    // Deleting the writer finishes the file's header and closes it before it is moved.
    writer.reset();

    if (temporary == nullptr || ! temporary->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + quoted (target) + ": the finished file could not be moved into place");

    return juce::Result::ok();
}
} // namespace halvex::render
