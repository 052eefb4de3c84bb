/*
 * Checks that the renderer keeps sample rate, length, bit depth and sound across input and output
 * formats, by comparing each output with the processor driven directly on the same decoded input.
 * Each FormatCase row writes an input either through JUCE (WAV, AIFF) or through libsndfile (FLAC,
 * Ogg, Opus, MP3). It then runs the renderer with the three fixed settings and reads the result
 * back. Lossless outputs must lie within about one quantisation step of the reference, and lossy
 * outputs must reach a minimum signal-to-noise ratio. A separate test checks that --quality
 * changes how much an Ogg Vorbis output keeps.
 */
#include "RenderTestHelpers.h"

using namespace render_testing;

namespace
{
// One table row. inputBits and inputFormat are alternatives, chosen by whether inputBits is above
// zero. tolerance and minimumSnr are chosen the same way by whether outputBits is above zero, so a
// row needs only one value of each pair.
struct FormatCase
{
    const char* name;
    const char* inputName;
    int inputBits; // WAV and AIFF inputs: written by JUCE with this bit depth
    int inputFormat; // other inputs: written by libsndfile in this format
    double sampleRate;
    int channels;
    const char* outputName;
    // Also the depth the read-back output must report; readSoundFile reports 0 for any subtype it
    // does not map to PCM or float, which is how lossy outputs come back.
    int outputBits; // 0: a lossy codec
    bool outputFloat;
    float tolerance; // lossless outputs: the largest difference from the processor driven directly
    double minimumSnr; // lossy outputs: how close to it, in dB
};

class FormatRoundTrips : public ::testing::TestWithParam<FormatCase>
{
protected:
    TempFolder temp;
    // The same three settings as the arguments below, given as plain numbers for the direct run;
    // the two lists must be kept in step, with the choice name Tape paired with 3.
    const std::vector<PlainValue> values { { "halvexTopShapeAmount", 0.6f },
                                           { "halvexBottomSatType", 3.0f },
                                           { "halvexBottomSatAmount", 0.5f } };
    const juce::StringArray arguments { "--set", "halvexTopShapeAmount=0.6", "--set", "halvexBottomSatType=Tape",
                                        "--set", "halvexBottomSatAmount=0.5" };
};
} // namespace

TEST_P (FormatRoundTrips, KeepRateLengthAndDepthAndSoundAsTheProcessor)
{
    const auto& c = GetParam();
    const auto input = temp.file (c.inputName);
    const auto output = temp.file (c.outputName);
    // 24000 samples is half a second at 48 kHz; the renderer's tail comes on top of this.
    constexpr int length = 24000;

    if (c.inputBits > 0)
        writeAudioFile (input, testSignal (c.channels, length, c.sampleRate), c.sampleRate, c.inputBits);
    else
        writeSoundFile (input, testSignal (c.channels, length, c.sampleRate), c.sampleRate, c.inputFormat);

    const auto decoded = readAudioFile (input); // the input as any decoder hears it
    // A decoder that yields nothing would make every later comparison empty, so the test stops
    // here.
    ASSERT_GT (decoded.samples.getNumSamples(), 0);

    // Both paths go in front of the settings: inserting the output at 0 and then the input at 0
    // leaves the order input, output, --set and so on.
    auto command = arguments;
    command.insert (0, output.getFullPathName());
    command.insert (0, input.getFullPathName());
    const auto run = runRenderer (command);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // names() returns its list sorted, so the expected pair must be in sorted order; every row's
    // in.* name sorts before its out.* name.
    EXPECT_EQ (temp.names(), juce::StringArray ({ c.inputName, c.outputName }))
        << "only the output may be left beside the input";

    const auto rendered = readAudioFile (output);
    EXPECT_EQ (rendered.sampleRate, c.sampleRate);
    EXPECT_EQ (rendered.bitsPerSample, c.outputBits);
    EXPECT_EQ (rendered.floatingPoint, c.outputFloat);
    ASSERT_EQ (rendered.samples.getNumChannels(), 2);
    // The length is measured against the decoded input, not the 24000 samples written, so it
    // follows whatever the decoder gives; for example, 24000 decoded samples at 44100 Hz must come
    // back as 24000 + ceil(0.2 * 44100) = 32820.
    ASSERT_EQ (rendered.samples.getNumSamples(), decoded.samples.getNumSamples() + documentedTail (c.sampleRate));

    // The reference starts from the decoded input, so any loss already in a lossy input is shared
    // by both sides and only the output encoding is measured; asStereo copies a mono row's channel
    // to both sides, as the renderer does.
    const auto reference = renderDirectly (asStereo (decoded.samples), c.sampleRate, 512, values);

    // For example, Wav16 allows 1.01/32768, one 16-bit step with 1% slack, and Wav32Float allows
    // 0, an exact match; rows with outputBits 0 are judged by minimumSnr instead.
    if (c.outputBits > 0)
        EXPECT_LE (largestDifference (rendered.samples, reference), c.tolerance);
    else
        EXPECT_GE (signalToNoise (rendered.samples, reference), c.minimumSnr);
}

// caseName turns each row's name into the test name. A new row keeps inputBits at 0 whenever it
// uses inputFormat. A lossy output row sets outputBits to 0 and gives a minimum SNR instead of a
// tolerance.
INSTANTIATE_TEST_SUITE_P (
    Render,
    FormatRoundTrips,
    ::testing::Values (
        FormatCase { "Wav16", "in.wav", 16, 0, 44100.0, 2, "out.wav", 16, false, 1.01f / 32768.0f, 0.0 },
        FormatCase { "Wav24", "in.wav", 24, 0, 48000.0, 2, "out.wav", 24, false, 1.01f / 8388608.0f, 0.0 },
        FormatCase { "Wav32Float", "in.wav", 32, 0, 96000.0, 2, "out.wav", 32, true, 0.0f, 0.0 },
        FormatCase { "Aiff16Mono", "in.aiff", 16, 0, 44100.0, 1, "out.aiff", 16, false, 1.01f / 32768.0f, 0.0 },
        FormatCase { "Flac16",
                     "in.flac",
                     0,
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                     44100.0,
                     2,
                     "out.flac",
                     16,
                     false,
                     1.01f / 32768.0f,
                     0.0 },
        FormatCase { "Flac24",
                     "in.flac",
                     0,
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                     88200.0,
                     2,
                     "out.flac",
                     24,
                     false,
                     1.01f / 8388608.0f,
                     0.0 },
        FormatCase { "FloatWavToFlacTakes24Bits",
                     "in.wav",
                     32,
                     0,
                     44100.0,
                     2,
                     "out.flac",
                     24,
                     false,
                     1.01f / 8388608.0f,
                     0.0 },
        FormatCase { "OggVorbisToWavIsExactAt24Bits",
                     "in.ogg",
                     0,
                     SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                     44100.0,
                     2,
                     "out.wav",
                     24,
                     false,
                     1.01f / 8388608.0f,
                     0.0 },
        FormatCase { "OggVorbisMono",
                     "in.ogg",
                     0,
                     SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                     44100.0,
                     1,
                     "out.ogg",
                     0,
                     false,
                     0.0f,
                     22.0 },
        FormatCase { "Opus",
                     "in.opus",
                     0,
                     SF_FORMAT_OGG | SF_FORMAT_OPUS,
                     48000.0,
                     2,
                     "out.opus",
                     0,
                     false,
                     0.0f,
                     20.0 },
        FormatCase { "Mp3",
                     "in.mp3",
                     0,
                     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                     44100.0,
                     2,
                     "out.mp3",
                     0,
                     false,
                     0.0f,
                     18.0 }),
    render_testing::caseName<FormatCase>);

// Renders one 24-bit input to Ogg Vorbis at qualities 1 and 10 and checks that the renderer
// reports each quality. The higher quality must give a file more than twice as large that sounds
// at least 6 dB closer to the processor.
TEST (RenderQuality, ChoosesHowMuchALossyOutputKeeps)
{
    TempFolder temp;
    constexpr double rate = 44100.0;
    writeAudioFile (temp.file ("in.wav"), testSignal (2, 44100, rate), rate, 24);

    // Each quality goes to its own file, q1.ogg and q10.ogg, so the two can be compared
    // afterwards.
    for (const auto* quality : { "1", "10" })
    {
        const auto run = runRenderer ({ temp.file ("in.wav").getFullPathName(),
                                        temp.file (juce::String ("q") + quality + ".ogg").getFullPathName(),
                                        "--quality",
                                        quality });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("Ogg Vorbis, quality ") + quality)) << run.output;
    }

    // The input is already stereo, so it needs no asStereo, and with no settings the reference
    // runs on the processor's defaults.
    const auto reference = renderDirectly (readAudioFile (temp.file ("in.wav")).samples, rate, 512, {});
    const auto low = temp.file ("q1.ogg");
    const auto high = temp.file ("q10.ogg");

    // Example: a 40 kB q1 file needs a q10 file above 80 kB.
    EXPECT_LT (low.getSize() * 2, high.getSize());
    EXPECT_GT (signalToNoise (readAudioFile (high).samples, reference),
               signalToNoise (readAudioFile (low).samples, reference) + 6.0);
}
