/*
 * Measures how much aliasing and CPU time a real HalvexAudioProcessor produces for named parameter
 * settings at each oversampling factor. Each measurement builds a fresh processor, applies the
 * case's settings and then the quality parameters, and prepares it at 48 kHz with 512-sample
 * blocks. It then either renders a sine tone through the processor in place or times random noise
 * through it. aliasedEnergyDb takes one windowed FFT frame after a settling stretch and splits its
 * energy into bins near the tone's harmonics and everything else.
 */
#include "AliasMeter.h"

#include "state/ParameterIDs.h"

#include <juce_dsp/juce_dsp.h>

namespace halvex::alias
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int fftOrder = 15;
    // 32768 points, so one bin spans 48000 / 32768, about 1.465 Hz.
    constexpr int fftSize = 1 << fftOrder;
    constexpr int settleSamples = 16384; // past the filters' and the warp smoother's start
    // Eight bins is about 11.7 Hz either side of each harmonic.
    constexpr int harmonicHalfWidth = 8; // bins either side of a harmonic (the window's lobe and more)

    // Each (field index, value) pair is emitted once for the top band and once for the bottom
    // band, top first. For example, { { 0, 0.0f }, { 1, 1.0f } } yields four settings. The index
    // selects from the nine-entry table, so it must lie in 0 to 8.
    std::vector<Setting> bothBands (std::initializer_list<std::pair<int, float>> perBand)
    {
        // Indices into the band's nine fields, in layout order.
        std::vector<Setting> settings;
        for (const auto& band : { ParamIDs::topBand, ParamIDs::bottomBand })
        {
            const char* fields[] = { band.shapeType, band.shapeAmount,   band.warpType, band.warpAmount, band.satType,
                                     band.satAmount, band.circuitryType, band.dryWet,   band.outputLevel };
            for (const auto& [field, value] : perBand)
                settings.push_back ({ fields[field], value });
        }
        return settings;
    }

    void setQuality (HalvexAudioProcessor& processor, int factor, bool antiAliased)
    {
        int index = 0;
        // Maps the factor to the choice index: 2 gives 0, 4 gives 1, 8 gives 2 and 16 gives 3. The
        // cap keeps larger factors at 3. Factor 1 leaves index 0 and sets oversamplingOff instead.
        while ((2 << index) < factor && index < 3)
            ++index;
        apply (processor,
               { { ParamIDs::oversampling, (float) index },
                 { ParamIDs::oversamplingOff, factor == 1 ? 1.0f : 0.0f },
                 { ParamIDs::antiAliasing, antiAliased ? 1.0f : 0.0f } });
    }

    juce::AudioBuffer<float> render (const Case& setting, int factor, double toneHz, int numSamples, bool antiAliased)
    {
        HalvexAudioProcessor processor;
        apply (processor, setting.settings);
        setQuality (processor, factor, antiAliased);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            // The phase is computed from the sample index in double rather than accumulated, so it
            // does not drift over the long render.
            const auto x = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            // The view points into buffer's own memory at offset start, so processBlock writes its
            // output back into buffer. The last block is shorter when numSamples is not a multiple
            // of 512.
            juce::AudioBuffer<float> view (
                buffer.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, numSamples - start));
            processor.processBlock (view, midi);
        }

        return buffer;
    }
} // namespace

void apply (HalvexAudioProcessor& processor, const std::vector<Setting>& settings)
{
    // setValueNotifyingHost expects a normalised value, so the plain value is mapped through the
    // parameter's range first. IDs the processor does not know are skipped without notice.
    for (const auto& [id, value] : settings)
        if (auto* parameter = processor.getParameterWithID (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

const std::vector<Case>& standardCases()
{
    // Built once on the first call; later calls return the same vector.
    static const std::vector<Case> cases {
        { "Fold 1.0", bothBands ({ { 0, 0.0f }, { 1, 1.0f } }) },
        { "Harmonic Clip 1.0", bothBands ({ { 0, 3.0f }, { 1, 1.0f } }) },
        { "Triode 1.0", bothBands ({ { 4, 1.0f }, { 5, 1.0f } }) },
        { "Worst case",
          bothBands ({ { 0, 5.0f },
                       { 1, 0.8f },
                       { 2, 7.0f },
                       { 3, 0.8f },
                       { 4, 6.0f },
                       { 5, 0.8f },
                       { 6, 3.0f },
                       { 7, 0.8f } }) },
        { "Wave Shaper 1.0", bothBands ({ { 0, 4.0f }, { 1, 1.0f } }) },
    };
    return cases;
}

double aliasedEnergyDb (const Case& setting, int factor, double toneHz, bool antiAliased)
{
    // Renders 16384 + 32768 = 49152 samples. Only channel 0 of the final 32768 is analysed.
    const auto output = render (setting, factor, toneHz, settleSamples + fftSize, antiAliased);

    // A Blackman-Harris window keeps each partial's leakage below the aliases being measured.
    std::vector<float> data (2 * fftSize, 0.0f);
    // The window fills the first fftSize entries and is then multiplied by the signal. The second
    // half stays zero, because the frequency-only transform needs 2 * fftSize floats of working
    // space.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        data.data(), fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    for (int i = 0; i < fftSize; ++i)
        data[(size_t) i] *= output.getSample (0, settleSamples + i);

    juce::dsp::FFT fft (fftOrder);
    fft.performFrequencyOnlyForwardTransform (data.data());

    double harmonic = 0.0, total = 0.0;
    // Converts a frequency to a fractional bin; for example, 2503 Hz is bin 2503 * 32768 / 48000,
    // about 1708.7.
    const auto binOf = [] (double hz) { return hz * fftSize / sampleRate; };

    for (int bin = 0; bin <= fftSize / 2; ++bin)
    {
        const auto energy = (double) data[(size_t) bin] * data[(size_t) bin];
        total += energy;

        // Nearest multiple of the tone (0 for DC): harmonic when within a few bins of it.
        const auto multiple = std::round (bin / binOf (toneHz));
        if (std::abs (bin - binOf (multiple * toneHz)) <= harmonicHalfWidth)
            harmonic += energy;
    }

    // The floor keeps log10 finite. When the output is silent, both terms become 1e-30 and the
    // result is 0 dB.
    const auto aliased = juce::jmax (total - harmonic, 1.0e-30);
    return 10.0 * std::log10 (aliased / juce::jmax (total, 1.0e-30));
}

double cpuPerAudioSecond (const Case& setting, int factor, bool antiAliased)
{
    HalvexAudioProcessor processor;
    apply (processor, setting.settings);
    setQuality (processor, factor, antiAliased);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The fixed seed feeds the same noise on every call, so settings and factors are timed on
    // identical input.
    juce::Random random (3);
    constexpr int blocksPerRun = 200;
    double best = std::numeric_limits<double>::max();

    // Five runs of 200 blocks each; only the fastest run is kept.
    for (int run = 0; run < 5; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int b = 0; b < blocksPerRun; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
            processor.processBlock (buffer, midi);
        }
        best = juce::jmin (best, juce::Time::getMillisecondCounterHiRes() - start);
    }

    // 200 * 512 / 48000 is about 2.133 s of audio. A best run of 64 ms gives 0.064 / 2.133 = 0.03,
    // which main prints as 3.00 %. Noise generation falls inside the timed loop.
    return best / 1000.0 / (blocksPerRun * blockSize / sampleRate);
}
} // namespace halvex::alias
