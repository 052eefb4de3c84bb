#pragma once

#include "AudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace halvex::render
{
// Silence processed after the input: with the crossover at 20 Hz the band split's all-pass
// rings for longer than a host's zero tail would let it. After 200 ms even that worst case, following a full-scale
// input, has decayed below what a 24-bit file can hold, so the cut is never heard.
inline constexpr double tailSeconds = 0.2;

juce::int64 tailLength (double sampleRate);

// What a render plays: the input, the sidechain when one is given (at the input's rate; silence
// after its end), and the song's tempo for the play head the render gives the processor.
struct RenderSources
{
    InputFile& input;
    InputFile* sidechain = nullptr;
    double tempo = 120.0;
};

// Prepares the processor as a host does for the input's rate and the given block size (with the
// sidechain bus connected when a sidechain is given, and a play head running from the song's
// start at the tempo), then
// runs the input from its first sample, followed by the tail, through processBlock in blocks
// of blockSize (the last one shorter) and writes them without the processor's latency: the
// first that many samples are dropped and the render runs on as long past the tail, so the
// output lines up with the input and is the input's length plus the tail. Mono input feeds
// both channels.
// progress receives the fraction done after each block; a raised stopRequested ends the
// render with a failure.
juce::Result renderAudio (juce::AudioProcessor& processor,
                          const RenderSources& sources,
                          PendingOutput& output,
                          int blockSize,
                          const std::function<void (double)>& progress,
                          const std::atomic<bool>& stopRequested);
} // namespace halvex::render
