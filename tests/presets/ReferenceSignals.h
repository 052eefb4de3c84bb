#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// The three signals the factory presets are level-matched on, made here so no audio file is
// needed: stereo, 48 kHz, three seconds each.
namespace reference_signals
{
constexpr double sampleRate = 48000.0;
constexpr int length = 3 * 48000;

inline double rmsOf (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    return std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples()));
}

inline float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return peak;
}

inline void scaleTo (juce::AudioBuffer<float>& buffer, double currentLevel, double targetDb)
{
    buffer.applyGain ((float) (juce::Decibels::decibelsToGain (targetDb) / currentLevel));
}

// Pink noise (Paul Kellet's filter over white noise), independent on the two channels so the side
// signal is as strong as the mid, at -18 dBFS RMS.
inline juce::AudioBuffer<float> pinkNoise()
{
    juce::AudioBuffer<float> buffer (2, length);

    for (int ch = 0; ch < 2; ++ch)
    {
        juce::Random random (1234 + ch);
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

        for (int i = 0; i < length; ++i)
        {
            const auto white = 2.0 * random.nextDouble() - 1.0;
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            buffer.setSample (ch, i, (float) (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362));
            b6 = white * 0.115926;
        }
    }

    scaleTo (buffer, rmsOf (buffer), -18.0);
    return buffer;
}

// Eighth notes at 120 bpm: a 60 Hz sine kick on every beat, a decaying noise burst (snare on the
// off-beats' twos and fours, short hats between), panned a little; peaking at -6 dBFS.
inline juce::AudioBuffer<float> drumPattern()
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    juce::Random random (99);

    const auto eighth = (int) (sampleRate * 0.25);

    for (int step = 0; step * eighth < length; ++step)
    {
        const auto start = step * eighth;
        const auto isBeat = step % 2 == 0;
        const auto isSnare = step % 4 == 2;

        for (int i = 0; i < eighth && start + i < length; ++i)
        {
            const auto t = i / sampleRate;
            float left = 0.0f, right = 0.0f;

            if (isBeat)
            {
                const auto kick =
                    (float) (std::sin (juce::MathConstants<double>::twoPi * 60.0 * t) * std::exp (-t * 12.0));
                left += kick;
                right += kick;
            }

            const auto burst = (2.0f * random.nextFloat() - 1.0f) * (float) std::exp (-t * (isSnare ? 18.0 : 60.0))
                               * (isSnare ? 0.8f : 0.3f);
            left += burst * (isSnare ? 1.0f : 0.7f);
            right += burst * (isSnare ? 0.9f : 1.0f);

            buffer.setSample (0, start + i, left);
            buffer.setSample (1, start + i, right);
        }
    }

    scaleTo (buffer, peakOf (buffer), -6.0);
    return buffer;
}

// An A major chord of three naive sawtooth tones (a few cents apart between the channels) at
// -12 dBFS RMS.
inline juce::AudioBuffer<float> sawChord()
{
    juce::AudioBuffer<float> buffer (2, length);
    const double frequencies[] = { 110.0, 138.59, 164.81 };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto detune = ch == 0 ? 1.0 : 1.003;
        for (int i = 0; i < length; ++i)
        {
            double sum = 0.0;
            for (auto f : frequencies)
            {
                const auto phase = std::fmod (f * detune * i / sampleRate, 1.0);
                sum += 2.0 * phase - 1.0;
            }
            buffer.setSample (ch, i, (float) sum);
        }
    }

    scaleTo (buffer, rmsOf (buffer), -12.0);
    return buffer;
}

struct Signal
{
    const char* name;
    juce::AudioBuffer<float> audio;
};

inline const std::vector<Signal>& all()
{
    static const std::vector<Signal> signals { { "pink noise", pinkNoise() },
                                               { "drums", drumPattern() },
                                               { "saw chord", sawChord() } };
    return signals;
}
} // namespace reference_signals
