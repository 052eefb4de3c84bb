/*
 * Writes a test signal in one of several audio formats, damages the file on disk in one of three
 * ways, runs the renderer on it and checks that the run fails cleanly. Each case picks its writer
 * by field: a positive bitsForJuce uses writeAudioFile, zero uses writeSoundFile with
 * soundFileFormat. Damage happens before the folder is listed, so the damaged input is part of the
 * baseline. A pass needs exit code 1, a "cannot read" message naming the input, no output file and
 * no new names in the folder.
 */
#include "RenderTestHelpers.h"

using namespace render_testing;

namespace
{
enum class Damage
{
    cutInHalf, // the download or copy that stopped early
    headerOverwritten, // the first bytes, where every format keeps its signature, replaced
    garbageInTheMiddle // a run of random bytes where the coded audio is
};

struct DamageCase
{
    const char* name;
    const char* fileName;
    int bitsForJuce; // WAV and AIFF: written by JUCE
    int soundFileFormat; // the others: written by libsndfile
    Damage damage;
};

// Loads the whole file, changes the bytes in memory and writes them back over the same file. For a
// 10000-byte file, cutInHalf keeps bytes 0 to 4999, headerOverwritten replaces bytes 0 to 15, and
// garbageInTheMiddle replaces bytes 5000 to 5399.
void damage (const juce::File& file, Damage kind)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto size = bytes.getSize();

    if (kind == Damage::cutInHalf)
    {
        bytes.setSize (size / 2);
    }
    else
    {
        // A fixed seed gives the same bytes on every run, so a failing case fails the same way
        // again.
        juce::Random random (7);
        const auto start = kind == Damage::headerOverwritten ? size_t (0) : size / 2;
        const auto count = kind == Damage::headerOverwritten ? size_t (16) : size_t (400);
        // The i < size bound keeps short files in range: on a 600-byte file the middle run covers
        // only bytes 300 to 599.
        for (size_t i = start; i < start + count && i < size; ++i)
            static_cast<char*> (bytes.getData())[i] = (char) random.nextInt (256);
    }

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

// Each case gets its own TempFolder, so one case's files never show up in another's listing.
class DamagedInputs : public ::testing::TestWithParam<DamageCase>
{
protected:
    TempFolder temp;
};
} // namespace

// A file that cannot be decoded to its end must not give a shorter render that looks finished.
TEST_P (DamagedInputs, FailCleanlyWithNoOutput)
{
    const auto& c = GetParam();
    const auto input = temp.file (c.fileName);
    constexpr double rate = 48000.0;
    const auto signal = testSignal (2, 48000, rate);

    // Zero bits means the format comes from soundFileFormat instead.
    if (c.bitsForJuce > 0)
        writeAudioFile (input, signal, rate, c.bitsForJuce);
    else
        writeSoundFile (input, signal, rate, c.soundFileFormat);

    damage (input, c.damage);
    // Taken after damage and before the run, so any file the renderer leaves, finished or partial,
    // makes the lists differ.
    const auto before = temp.names();
    const auto output = temp.file ("out.wav");

    // Only the input and output paths are given, so the renderer runs with its default settings.
    const auto run = runRenderer ({ input.getFullPathName(), output.getFullPathName() });

    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("halvex-render: cannot read '" + input.getFullPathName() + "'")) << run.output;
    EXPECT_FALSE (output.exists());
    EXPECT_EQ (temp.names(), before) << "a failed render left a file behind";
}

// Each case is named by its name field, which is how it shows in the test report.
INSTANTIATE_TEST_SUITE_P (
    Render,
    DamagedInputs,
    ::testing::Values (
        DamageCase { "WavCutInHalf", "in.wav", 16, 0, Damage::cutInHalf },
        DamageCase { "WavHeaderOverwritten", "in.wav", 24, 0, Damage::headerOverwritten },
        DamageCase { "AiffCutInHalf", "in.aiff", 16, 0, Damage::cutInHalf },
        DamageCase { "AiffHeaderOverwritten", "in.aiff", 16, 0, Damage::headerOverwritten },
        DamageCase { "FlacCutInHalf", "in.flac", 0, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Damage::cutInHalf },
        DamageCase { "FlacHeaderOverwritten",
                     "in.flac",
                     0,
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                     Damage::headerOverwritten },
        DamageCase { "FlacGarbageInTheMiddle",
                     "in.flac",
                     0,
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                     Damage::garbageInTheMiddle },
        DamageCase { "OggCutInHalf", "in.ogg", 0, SF_FORMAT_OGG | SF_FORMAT_VORBIS, Damage::cutInHalf },
        DamageCase { "OggHeaderOverwritten", "in.ogg", 0, SF_FORMAT_OGG | SF_FORMAT_VORBIS, Damage::headerOverwritten },
        DamageCase { "OggGarbageInTheMiddle",
                     "in.ogg",
                     0,
                     SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                     Damage::garbageInTheMiddle },
        DamageCase { "OpusCutInHalf", "in.opus", 0, SF_FORMAT_OGG | SF_FORMAT_OPUS, Damage::cutInHalf },
        DamageCase { "OpusHeaderOverwritten", "in.opus", 0, SF_FORMAT_OGG | SF_FORMAT_OPUS, Damage::headerOverwritten },
        DamageCase { "OpusGarbageInTheMiddle",
                     "in.opus",
                     0,
                     SF_FORMAT_OGG | SF_FORMAT_OPUS,
                     Damage::garbageInTheMiddle },
        DamageCase { "Mp3CutInHalf", "in.mp3", 0, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Damage::cutInHalf },
        DamageCase { "Mp3GarbageInTheMiddle",
                     "in.mp3",
                     0,
                     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                     Damage::garbageInTheMiddle }),
    render_testing::caseName<DamageCase>);
