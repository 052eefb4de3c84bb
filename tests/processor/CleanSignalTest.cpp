#include "GlideFit.h"
#include "ProcessorFixture.h"
#include "state/Catalogue.h"
#include "state/ParameterIDs.h"

#include <cmath>
#include <string>
#include <vector>

using namespace halvex;

namespace
{
namespace ID = halvex::ParamIDs;
constexpr double rate = 48000.0;

// One stage of one family at full amount on both bands, or an exciter in a stereo mode.
struct StageCase
{
    std::string name;
    std::vector<std::pair<const char*, float>> settings;
};

std::vector<StageCase> everyStageAtFullAmount()
{
    std::vector<StageCase> cases;
    const auto onBothBands = [&] (const std::string& family,
                                  int type,
                                  const char* topType,
                                  const char* bottomType,
                                  const char* topAmount,
                                  const char* bottomAmount)
    {
        StageCase c { family + " " + std::to_string (type),
                      { { topType, (float) type }, { bottomType, (float) type } } };
        if (topAmount != nullptr)
        {
            c.settings.push_back ({ topAmount, 1.0f });
            c.settings.push_back ({ bottomAmount, 1.0f });
        }
        cases.push_back (c);
    };

    for (int type = 0; type < (int) shapeTypes.size(); ++type)
        onBothBands ("shape", type, ID::topShapeType, ID::bottomShapeType, ID::topShapeAmount, ID::bottomShapeAmount);
    for (int type = 1; type < (int) warpTypes.size(); ++type)
        onBothBands ("warp", type, ID::topWarpType, ID::bottomWarpType, ID::topWarpAmount, ID::bottomWarpAmount);
    for (int type = 1; type < (int) saturationTypes.size(); ++type)
        onBothBands ("saturation", type, ID::topSatType, ID::bottomSatType, ID::topSatAmount, ID::bottomSatAmount);
    for (int type = 1; type < (int) circuitryTypes.size(); ++type)
        onBothBands ("circuitry", type, ID::topCircuitryType, ID::bottomCircuitryType, nullptr, nullptr);

    for (int mode : { (int) midSideSplit, (int) leftRightSplit })
        for (int type = 0; type < (int) exciterTypes.size(); ++type)
            cases.push_back (
                { "exciter " + std::to_string (type) + " in split mode " + std::to_string (mode),
                  { { ID::splitMode, (float) mode }, { ID::exciterType, (float) type }, { ID::crossover, 1.0f } } });

    return cases;
}

juce::AudioBuffer<float> renderWith (const StageCase& c, const juce::AudioBuffer<float>& input)
{
    ProcessorRig rig (rate, 512);
    for (const auto& [id, value] : c.settings)
        rig.set (id, value);
    return rig.render (input);
}

double peakAfter (const juce::AudioBuffer<float>& buffer, int start)
{
    double peak = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, (double) buffer.getMagnitude (ch, start, buffer.getNumSamples() - start));
    return peak;
}

double meanOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += buffer.getSample (channel, i);
    return sum / length;
}
} // namespace

// A constant out of silence is DC: it eats headroom and thumps when the track is muted.
TEST (CleanSignal, SilenceStaysSilentWithEveryStageAtFullAmount)
{
    juce::AudioBuffer<float> silence (2, (int) (0.3 * rate));
    silence.clear();
    const auto settled = (int) (0.05 * rate);

    for (const auto& c : everyStageAtFullAmount())
        EXPECT_LT (peakAfter (renderWith (c, silence), settled), 1.0e-6) << c.name; // -120 dBFS
}

TEST (CleanSignal, ASineLeavesNoDcWithEveryStageAtFullAmount)
{
    // -6 dBFS at 200 Hz: a whole number of periods in the measured second.
    const auto input = sine (200.0, rate, (int) (1.5 * rate), 0.5f);
    const auto start = (int) (0.5 * rate), length = (int) rate;

    for (const auto& c : everyStageAtFullAmount())
    {
        const auto output = renderWith (c, input);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (std::abs (meanOf (output, ch, start, length)), 1.0e-3)
                << c.name << ", channel " << ch; // -60 dBFS
    }
}

// What a jump of a parameter between two blocks does over time: the output, fitted in short
// windows as old + g (new - old) against two instances that held the old and the new value
// all along, must take its time to get from g = 0.1 to g = 0.9.
TEST (CleanSignal, ParameterJumpsGlideInsteadOfStepping)
{
    struct JumpCase
    {
        const char* name;
        std::vector<std::pair<const char*, float>> base;
        const char* id;
        float from, to;
    };

    const JumpCase cases[] = {
        { "Output Level", {}, ID::topOutputLevel, 1.0f, 0.2f },
        { "Dry/Wet on a clipped band",
          { { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f } },
          ID::topDryWet,
          1.0f,
          0.1f },
        { "shape amount", { { ID::topShapeType, 3.0f } }, ID::topShapeAmount, 0.0f, 0.8f },
        { "warp amount", { { ID::topWarpType, 6.0f } }, ID::topWarpAmount, 0.1f, 0.9f },
        { "saturation amount", { { ID::topSatType, 3.0f } }, ID::topSatAmount, 0.0f, 1.0f },
        // Anti-aliased, the tabulated curves average their plain output while the amount moves and
        // build their table once it rests: the glide must not show either change.
        { "shape amount, ADAA",
          { { ID::topShapeType, 3.0f }, { ID::antiAliasing, 1.0f } },
          ID::topShapeAmount,
          0.0f,
          0.8f },
        { "warp amount, ADAA",
          { { ID::topWarpType, 6.0f }, { ID::antiAliasing, 1.0f } },
          ID::topWarpAmount,
          0.1f,
          0.9f },
        { "saturation amount, ADAA",
          { { ID::topSatType, 3.0f }, { ID::antiAliasing, 1.0f } },
          ID::topSatAmount,
          0.0f,
          1.0f },
        { "Poly Control as the crossover",
          { { ID::topOutputLevel, 0.2f } },
          ID::crossover,
          0.4f,
          0.6f }, // 200 to 800 Hz across the sine, the Top band quieter than the Bottom
        { "Poly Control as the exciter amount",
          { { ID::splitMode, 1.0f }, { ID::exciterType, 0.0f } },
          ID::crossover,
          0.1f,
          0.9f },
        { "Input", {}, ID::inputGain, 0.0f, 12.0f },
        { "Output", {}, ID::outputTrim, 0.0f, -12.0f },
        { "Mute", {}, ID::topMute, 0.0f, 1.0f },
        { "Solo of the other band", {}, ID::bottomSolo, 0.0f, 1.0f },
        { "Band bypass of a clipped band",
          { { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f } },
          ID::topBypass,
          0.0f,
          1.0f },
        { "Delta on a clipped band", { { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f } }, ID::delta, 0.0f, 1.0f },
    };

    constexpr int block = 480;
    const auto input = sine (500.0, rate, 16 * block, 0.7f);
    const auto jumpAt = 4 * block;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto holding = [&] (float value)
        {
            ProcessorRig rig (rate, block);
            for (const auto& [id, v] : c.base)
                rig.set (id, v);
            rig.set (c.id, value);
            return rig.render (input);
        };

        const auto before = holding (c.from);
        const auto after = holding (c.to);

        ProcessorRig jumping (rate, block);
        for (const auto& [id, v] : c.base)
            jumping.set (id, v);
        jumping.set (c.id, c.from);
        juce::AudioBuffer<float> firstPart (2, jumpAt), secondPart (2, input.getNumSamples() - jumpAt);
        for (int ch = 0; ch < 2; ++ch)
        {
            firstPart.copyFrom (ch, 0, input, ch, 0, jumpAt);
            secondPart.copyFrom (ch, 0, input, ch, jumpAt, secondPart.getNumSamples());
        }
        jumping.render (firstPart);
        jumping.set (c.id, c.to);
        const auto output = jumping.render (secondPart);

        const auto sampleOf = [&] (int run, int ch, int i)
        {
            return run == 0   ? (double) before.getSample (ch, jumpAt + i)
                   : run == 1 ? (double) after.getSample (ch, jumpAt + i)
                              : (double) output.getSample (ch, i);
        };
        const auto rise = riseOfGlide (sampleOf, output.getNumSamples(), 96, rate); // a period of the sine

        ASSERT_GE (rise.start, 0.0);
        ASSERT_GE (rise.end, 0.0) << "never reached the new setting";
        EXPECT_GE (rise.end - rise.start, 0.005);
        EXPECT_LE (rise.end, 0.05) << "took too long to arrive";
    }
}

// Automation lands between blocks, so a jump made at a sample every block size shares must glide
// or crossfade the same way at every block size: the steps the settings move in are laid on the
// stream, not on the blocks.
TEST (CleanSignal, AJumpSoundsTheSameAtEveryBlockSize)
{
    using Settings = std::vector<std::pair<const char*, float>>;
    struct JumpCase
    {
        const char* name;
        Settings base;
        Settings jump;
        int backAt = 3; // the segment that jumps back; the jump there is before segment 2
    };

    const Settings clippedTop { { ID::topSatType, 2.0f }, { ID::topSatAmount, 1.0f } };
    const auto with = [] (Settings a, const Settings& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    const JumpCase cases[] = {
        { "stage amounts",
          { { ID::topShapeType, 3.0f }, { ID::topWarpType, 6.0f }, { ID::bottomSatType, 3.0f } },
          { { ID::topShapeAmount, 0.8f }, { ID::topWarpAmount, 0.7f }, { ID::bottomSatAmount, 1.0f } } },
        { "Dry/Wet and Output Level", clippedTop, { { ID::topDryWet, 0.2f }, { ID::bottomOutputLevel, 0.3f } } },
        { "Dry/Wet alone", clippedTop, { { ID::topDryWet, 0.3f } } },
        { "Poly Control as the crossover", clippedTop, { { ID::crossover, 0.7f } } },
        { "Poly Control as the exciter amount",
          { { ID::splitMode, 1.0f }, { ID::exciterType, 0.0f } },
          { { ID::crossover, 0.9f } } },
        { "Input and Output", clippedTop, { { ID::inputGain, 9.0f }, { ID::outputTrim, -7.0f } } },
        { "solo, mute, bypass and delta",
          clippedTop,
          { { ID::bottomSolo, 1.0f }, { ID::topBypass, 1.0f }, { ID::delta, 1.0f } } },
        { "a shape type",
          with (clippedTop, { { ID::topShapeType, 0.0f }, { ID::topShapeAmount, 0.7f } }),
          { { ID::topShapeType, 4.0f } } },
        { "a shape type with anti-aliasing",
          with (clippedTop, { { ID::topShapeType, 0.0f }, { ID::topShapeAmount, 0.7f }, { ID::antiAliasing, 1.0f } }),
          { { ID::topShapeType, 3.0f } } },
        { "the split mode", clippedTop, { { ID::splitMode, 2.0f } } },
        // The processing rests while bypassed, from the sample the fade arrives on.
        { "the plug-in's bypass, resting and back", clippedTop, { { ID::bypass, 1.0f } }, 5 },
        { "a stage type and an amount while the LFO moves a level",
          with (clippedTop,
                { { ID::modSlots[0].source, 3.0f },
                  { ID::modSlots[0].target, 4.0f },
                  { ID::modSlots[0].depth, 0.05f },
                  { ID::topShapeAmount, 0.6f } }),
          { { ID::topShapeType, 5.0f }, { ID::topShapeAmount, 0.2f } } },
    };

    constexpr int segment = 448; // a whole number of every block size below
    const auto input = noise (8 * segment, 0.7f, 9);

    // The jumps fall inside a step of the settings' grid (48 samples at 48 kHz, 44 at 44.1).
    for (const auto& c : cases)
        for (const double sampleRate : { 44100.0, rate })
        {
            SCOPED_TRACE (::testing::Message() << c.name << " at " << sampleRate << " Hz");
            const auto renderIn = [&] (int block, bool jumping)
            {
                ProcessorRig rig (sampleRate, 512);
                for (const auto& [id, value] : c.base)
                    rig.set (id, value);

                Settings before;
                return renderInSegments (rig,
                                         input,
                                         segment,
                                         block,
                                         [&] (int s)
                                         {
                                             // There and back, mostly while the way there still
                                             // glides or fades.
                                             if (jumping && s == 2)
                                                 for (const auto& [id, value] : c.jump)
                                                 {
                                                     before.emplace_back (id, rig.get (id));
                                                     rig.set (id, value);
                                                 }
                                             if (jumping && s == c.backAt)
                                                 for (const auto& [id, value] : before)
                                                     rig.set (id, value);
                                         });
            };

            const auto reference = renderIn (segment, true);
            ASSERT_GT (maxDifference (reference, renderIn (segment, false)), 0.01f) << "the jump must move the sound";

            for (const int block : { 1, 7, 64, 224 })
                EXPECT_EQ (maxDifference (renderIn (block, true), reference), 0.0f) << "blocks of " << block;
        }
}

// As above with everything at once: at random, parameters of every kind (amounts, types, modes,
// switches, the factor, anti-aliasing, bypass, modulation) jump between segments, and once the
// host saves and restores the session in the middle. Blocks of one size, and blocks whose sizes
// change all the time as some hosts' do, give the same bits as whole segments.
TEST (CleanSignal, RandomJumpsOfEveryParameterSoundTheSameAtEveryBlockSize)
{
    constexpr int segment = 448;
    const auto input = noise (14 * segment, 0.7f, 21);
    constexpr int changingSizes = 0;

    for (const double sampleRate : { 22050.0, 44100.0, 96000.0, 384000.0 })
        for (int seed = 1; seed <= 3; ++seed)
        {
            SCOPED_TRACE (::testing::Message() << sampleRate << " Hz, seed " << seed);
            const auto renderIn = [&] (int block)
            {
                ProcessorRig rig (sampleRate, 512);
                // Auto gain is found before the block it plays in offline, and live whenever
                // its thread has found it: only the offline sound is fixed to the sample.
                rig.processor.setNonRealtime (true);
                rig.startPlaying();
                juce::Random random (seed * 7919 + (int) sampleRate);
                juce::Random sizes (seed);
                juce::MidiBuffer midi;
                juce::AudioBuffer<float> output (input);

                for (int s = 0; s < input.getNumSamples() / segment; ++s)
                {
                    for (auto* parameter : rig.processor.getParameters())
                        if (s > 0 && random.nextInt (5) == 0)
                            parameter->setValueNotifyingHost (random.nextFloat());

                    if (s == 7)
                    {
                        juce::MemoryBlock state;
                        rig.processor.getStateInformation (state);
                        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
                    }

                    for (int start = s * segment, end = start + segment; start < end;)
                    {
                        const auto length = juce::jmin (end - start,
                                                        block != changingSizes ? block
                                                        : sizes.nextBool()     ? 1 + sizes.nextInt (9)
                                                                               : 1 + sizes.nextInt (300));
                        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, length);
                        rig.processor.processBlock (view, midi);
                        start += length;
                    }
                }
                return output;
            };

            const auto reference = renderIn (segment);
            ASSERT_GT (rms (reference, 0, 0, reference.getNumSamples()), 0.01) << "the settings must let sound through";

            for (const int block : { changingSizes, 1, 7 })
                EXPECT_EQ (maxDifference (renderIn (block), reference), 0.0f) << "blocks of " << block;
        }
}
