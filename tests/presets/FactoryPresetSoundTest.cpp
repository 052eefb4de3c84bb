/*
 * Renders each factory preset, loaded from the file the manager installs, over every reference
 * signal, then checks level and distinctness. The renders are computed once in a function-local
 * static and shared by both tests. Each preset and signal gets a new processor, so no state
 * carries over from one render to the next. One test checks that samples are finite and that RMS
 * and peak change only within dB limits. The other reduces each render to a spectral fingerprint
 * and requires every pair of presets to differ by more than 0.2 dB RMS per value. Setting
 * HALVEX_PRINT_LEVELS prints the measured figures.
 */
#include <gtest/gtest.h>

#include "ReferenceSignals.h"
#include "TestHelpers.h"
#include "presets/FactoryPresets.h"

#include <juce_dsp/juce_dsp.h>

#include <numeric>

using namespace halvex;

// Every factory preset over the three reference signals, played through the processor from its
// installed file: the output is finite, about as loud as the input, never much hotter in peak,
// and no two presets sound alike.

namespace
{
// Outputs are indexed like reference_signals::all(), so the tests pair outputs[s] with signals[s].
struct Render
{
    juce::String preset;
    std::vector<juce::AudioBuffer<float>> outputs; // one per reference signal
};

// Copies the input and processes the copy in place, block by block; a final partial block is
// shorter, e.g. 1000 samples give blocks of 512 and 488. The view wraps two channel pointers from
// the copy, so the input needs at least two channels.
juce::AudioBuffer<float> process (HalvexAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    constexpr int block = 512;
    // Preparing at the block size before the loop means no block handed over is larger than
    // announced.
    processor.prepareToPlay (reference_signals::sampleRate, block);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (
            output.getArrayOfWritePointers(), 2, start, juce::jmin (block, output.getNumSamples() - start));
        processor.processBlock (view, midi);
    }
    return output;
}

// Rendered once for the whole suite: a few seconds of audio per preset and signal.
const std::vector<Render>& renders()
{
    // The lambda runs on first call only, and the language guarantees that even across threads. A
    // load failure throws from here and fails whichever test first calls renders().
    static const auto all = []
    {
        std::vector<Render> result;
        for (const auto& preset : halvex::getFactoryPresets())
        {
            Render render { preset.name, {} };
            for (const auto& signal : reference_signals::all())
            {
                HalvexAudioProcessor processor;
                processor.presetManager.rescanPresets(); // writes the factory folder on its first run
                const auto file =
                    processor.presetManager.getFactoryDirectory().getChildFile (preset.name + ".hvxpreset");
                if (! processor.presetManager.loadPreset (file))
                    throw std::runtime_error ("cannot load " + file.getFullPathName().toStdString());
                render.outputs.push_back (process (processor, signal.audio));
            }
            result.push_back (std::move (render));
        }
        return result;
    }();
    return all;
}

// Clamping at 1e-9 makes silence come out at -180 dB instead of minus infinity.
double toDb (double gain) { return 20.0 * std::log10 (juce::jmax (gain, 1.0e-9)); }

// Average power in sixth-octave bands from 40 Hz to 20 kHz, in dB, for each channel of each
// signal, less the signal's mean over both channels: a coarse fingerprint of what a preset does to
// tone and stereo image, blind to its overall level (which the level matching evens out anyway).
std::vector<double> fingerprint (const Render& render)
{
    // 4096-point frames and 54 sixth-octave bands: the top edge is 40 times 2 to the 54/6, i.e. 40
    // × 512 = 20480 Hz.
    constexpr int order = 12;
    constexpr int size = 1 << order;
    constexpr int bands = 54;
    juce::dsp::FFT fft (order);
    // The last argument turns off the window's normalisation.
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);

    std::vector<double> result;
    for (const auto& output : render.outputs)
    {
        // Marks where this signal's values begin, so the mean below covers only this signal's two
        // channels.
        const auto first = result.size();

        for (int ch = 0; ch < 2; ++ch)
        {
            std::vector<double> power (size / 2, 0.0);
            // Twice the FFT size, because the frequency-only transform works in place and needs 2
            // × size floats.
            std::vector<float> frame (2 * size);

            // Only whole frames are used: a tail shorter than 4096 samples is dropped, and a
            // signal shorter than one frame leaves every bin at zero.
            for (int start = 0; start + size <= output.getNumSamples(); start += size)
            {
                // The previous transform left its magnitudes in the buffer, so the whole buffer is
                // cleared before each copy.
                std::fill (frame.begin(), frame.end(), 0.0f);
                std::copy_n (output.getReadPointer (ch, start), size, frame.begin());
                window.multiplyWithWindowingTable (frame.data(), size);
                // Leaves magnitudes in the first half; squaring them below adds up power per bin
                // over all frames.
                fft.performFrequencyOnlyForwardTransform (frame.data());
                for (int bin = 0; bin < size / 2; ++bin)
                    power[(size_t) bin] += (double) frame[(size_t) bin] * frame[(size_t) bin];
            }

            for (int band = 0; band < bands; ++band)
            {
                // Edges step by a sixth of an octave: band 6 runs from 80 Hz to about 89.8 Hz.
                const auto low = 40.0 * std::pow (2.0, band / 6.0);
                const auto high = low * std::pow (2.0, 1.0 / 6.0);
                // Starting at 1e-12 makes a band narrower than the bin spacing, which may hold no
                // bin, read -120 dB instead of the log of zero.
                double sum = 1.0e-12;
                for (int bin = 0; bin < size / 2; ++bin)
                {
                    // Bin frequency is bin × sampleRate / 4096.
                    const auto frequency = bin * reference_signals::sampleRate / size;
                    if (frequency >= low && frequency < high)
                        sum += power[(size_t) bin];
                }
                result.push_back (10.0 * std::log10 (sum));
            }
        }

        // Subtracting the mean of both channels' 108 band values removes overall level but keeps
        // the differences between bands and between channels.
        const auto mean =
            std::accumulate (result.begin() + (long) first, result.end(), 0.0) / (double) (result.size() - first);
        for (auto i = first; i < result.size(); ++i)
            result[i] -= mean;
    }
    return result;
}

// RMS of the per-value differences in dB. Both vectors have the same length because every render
// covers the same signals with the same band count.
double distance (const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt (sum / (double) a.size());
}
} // namespace

TEST (FactoryPresetSound, EveryPresetIsFiniteAndLevelMatched)
{
    const auto& signals = reference_signals::all();

    for (const auto& render : renders())
    {
        for (size_t s = 0; s < signals.size(); ++s)
        {
            const auto& input = signals[s].audio;
            const auto& output = render.outputs[s];
            const auto what = render.preset + " on " + signals[s].name;

            // Short-circuiting stops checking after the first non-finite sample. The ASSERT ends
            // the whole test rather than measure levels of broken output.
            bool finite = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    finite = finite && std::isfinite (output.getSample (ch, i));
            ASSERT_TRUE (finite) << what;

            // Both changes are dB differences, e.g. output RMS twice the input's gives about +6.02
            // dB, beyond the 4 dB allowance.
            const auto rmsChange = toDb (reference_signals::rmsOf (output)) - toDb (reference_signals::rmsOf (input));
            const auto peakChange =
                toDb (reference_signals::peakOf (output)) - toDb (reference_signals::peakOf (input));
            if (std::getenv ("HALVEX_PRINT_LEVELS") != nullptr)
                std::cout << what << ": rms " << rmsChange << " dB, peak " << peakChange << " dB\n";

            EXPECT_LE (std::abs (rmsChange), 4.0) << what << ": RMS changed by " << rmsChange << " dB";
            // Only a rise in peak is limited; a quieter peak passes.
            EXPECT_LE (peakChange, 6.0) << what << ": peak rose by " << peakChange << " dB";
        }
    }
}

TEST (FactoryPresetSound, NoTwoPresetsSoundAlike)
{
    // One fingerprint per render in render order, so prints[i] belongs to all[i].
    std::vector<std::vector<double>> prints;
    for (const auto& render : renders())
        prints.push_back (fingerprint (render));

    const auto& all = renders();
    // Tracks the smallest pair distance for the summary printed at the end, whether or not a pair
    // failed.
    double closest = 1.0e9;
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Starting j past i visits each unordered pair once and never compares a preset with
        // itself.
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            const auto d = distance (prints[i], prints[j]);
            closest = juce::jmin (closest, d);
            if (std::getenv ("HALVEX_PRINT_LEVELS") != nullptr && d < 1.0)
                std::cout << all[i].preset << " ~ " << all[j].preset << ": " << d << " dB\n";
            EXPECT_GT (d, 0.2) << all[i].preset << " and " << all[j].preset << " differ by only " << d
                               << " dB per band";
        }
    }
    std::cout << "closest pair: " << closest << " dB\n";
}
