/*
 * Runs the renderer with an output that is, under some other name, the input file itself, and
 * expects a refusal. Each case first makes its links in a fresh folder, either hard links with
 * link or symbolic links with symlink. It then reads the input's bytes and lists the folder, and
 * runs the renderer with {dir} expanded. A pass needs exit code 1, a message naming the output as
 * it was given, the input's bytes unchanged and the same recursive listing as before.
 */
#include "RenderTestHelpers.h"

#include <unistd.h>

using namespace render_testing;

namespace
{
struct OwnInputCase
{
    const char* name;
    std::vector<const char*> links; // pairs of a link's name and what it names: "hard:" for a hard link, else symbolic
    std::vector<const char*> arguments; // {dir} stands for the test's folder
    const char* output; // the refused output, under {dir}

    // Makes gtest print a failing case by its name instead of dumping the struct's bytes.
    friend void PrintTo (const OwnInputCase& c, std::ostream* os) { *os << c.name; }
};

// Every output here is the input under another name: the render must refuse before it writes
// anything, and leave the input and its folder exactly as they were.
class OwnInput : public ::testing::TestWithParam<OwnInputCase>
{
protected:
    void SetUp() override
    {
        // 4410 samples at 44.1 kHz, a tenth of a second of 16-bit stereo.
        writeAudioFile (temp.file ("in.wav"), testSignal (2, 4410, 44100.0), 44100.0, 16);
        // "other" must exist so "other/../in.wav" resolves, and so a hard link can be made inside
        // it.
        temp.file ("other").createDirectory();
    }

    juce::String expand (const char* text) const
    {
        return juce::String (text).replace ("{dir}", temp.folder.getFullPathName());
    }

    // Everything under the folder, links not followed, so a leftover file anywhere shows.
    juce::StringArray allNames() const
    {
        juce::StringArray names;
        for (const auto& child : temp.folder.findChildFiles (
                 juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            names.add (child.getRelativePathFrom (temp.folder));
        // Directory order is not fixed, so both lists are sorted before they are compared.
        names.sort (false);
        return names;
    }

    TempFolder temp;
};
} // namespace

TEST_P (OwnInput, IsRefusedAndTheInputStaysIntact)
{
    const auto& c = GetParam();

    // Reads links as name/target pairs. The i + 1 bound skips a trailing entry that has no
    // partner.
    for (size_t i = 0; i + 1 < c.links.size(); i += 2)
    {
        const auto link = expand (c.links[i]);
        auto target = expand (c.links[i + 1]);
        // Expanded before the prefix is stripped: "hard:{dir}/in.wav" becomes "hard:/tmp/x/in.wav"
        // and then "/tmp/x/in.wav".
        const auto hard = target.startsWith ("hard:");
        if (hard)
            target = target.fromFirstOccurrenceOf ("hard:", false, false);

        // Both calls take the existing path first and the new name second, and return 0 on
        // success.
        const auto made =
            hard ? ::link (target.toRawUTF8(), link.toRawUTF8()) : ::symlink (target.toRawUTF8(), link.toRawUTF8());
        ASSERT_EQ (made, 0) << link << " -> " << target;
    }

    // Read before the run so its bytes can be compared with what is there afterwards.
    juce::MemoryBlock original;
    ASSERT_TRUE (temp.file ("in.wav").loadFileAsData (original));
    // Listed after the links are made, so the links belong to the baseline.
    const auto before = allNames();

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (expand (argument));
    const auto run = runRenderer (arguments);

    EXPECT_EQ (run.exitCode, 1) << run.output;
    // The message names the output as written, so in the HardLink case it says link.wav, not
    // in.wav.
    EXPECT_TRUE (
        run.output.contains ("halvex-render: cannot write '" + expand (c.output) + "': it would replace its own input"))
        << run.output;

    juce::MemoryBlock after;
    ASSERT_TRUE (temp.file ("in.wav").loadFileAsData (after));
    EXPECT_TRUE (after == original) << "the input was written over";
    EXPECT_EQ (allNames(), before) << "the refused render left a file behind";
}

INSTANTIATE_TEST_SUITE_P (
    Render,
    OwnInput,
    ::testing::Values (
        OwnInputCase { "SamePath", {}, { "{dir}/in.wav", "{dir}/in.wav" }, "{dir}/in.wav" },
        OwnInputCase { "SamePathSpelledOtherwise", {}, { "{dir}/in.wav", "{dir}/other/../in.wav" }, "{dir}/in.wav" },
        OwnInputCase { "HardLink",
                       { "{dir}/link.wav", "hard:{dir}/in.wav" },
                       { "{dir}/in.wav", "{dir}/link.wav" },
                       "{dir}/link.wav" },
        OwnInputCase { "SymbolicLink",
                       { "{dir}/link.wav", "{dir}/in.wav" },
                       { "{dir}/in.wav", "{dir}/link.wav" },
                       "{dir}/link.wav" },
        OwnInputCase { "SymbolicLinkAsTheInput",
                       { "{dir}/link.wav", "{dir}/in.wav" },
                       { "{dir}/link.wav", "{dir}/in.wav" },
                       "{dir}/in.wav" },
        OwnInputCase { "ThroughALinkedFolder",
                       { "{dir}/linked", "{dir}" },
                       { "{dir}/in.wav", "{dir}/linked/in.wav" },
                       "{dir}/linked/in.wav" },
        OwnInputCase { "BatchIntoItsOwnFolder",
                       {},
                       { "--out-dir", "{dir}", "{dir}/in.wav", "--overwrite" },
                       "{dir}/in.wav" },
        OwnInputCase { "BatchIntoALinkToItsFolder",
                       { "{dir}/linked", "{dir}" },
                       { "--out-dir", "{dir}/linked", "{dir}", "--overwrite" },
                       "{dir}/linked/in.wav" },
        OwnInputCase { "BatchOntoAHardLink",
                       { "{dir}/other/in.wav", "hard:{dir}/in.wav" },
                       { "--out-dir", "{dir}/other", "{dir}/in.wav", "--overwrite" },
                       "{dir}/other/in.wav" }),
    render_testing::caseName<OwnInputCase>);
