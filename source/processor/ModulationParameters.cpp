/*
 * Creates the modulation parameters in the state tree (two envelope followers, one LFO and four
 * modulation slots) and turns their values back into the ModulationSettings the modulation runs
 * with. create hands each parameter to PendingParameters::inTree and keeps the returned references
 * in the FollowerParameters, LfoParameters and SlotParameters structs. read converts units, from
 * milliseconds to seconds and from decibels to gain, and clamps followers, LFO and depths to the
 * ranges set up here. It uses finiteValue and finiteIndex, so a NaN or infinite stored value reads
 * as that parameter's default. Braced initialisers run left to right, so the order of the create
 * calls is the order the host sees.
 */
#include "ModulationParameters.h"

#include "ChoiceLists.h"
#include "ParameterTexts.h"
#include "Parameters.h"

namespace halvex
{
namespace
{
    using Layout = PendingParameters;

    // Wraps the id in a ParameterID with version hint 0, forwards the remaining constructor
    // arguments unchanged, and returns the reference inTree gives back.
    template <typename ParameterType, typename... Args>
    ParameterType& add (Layout& layout, const char* id, Args&&... args)
    {
        return layout.inTree<ParameterType> (juce::ParameterID { id, 0 }, std::forward<Args> (args)...);
    }

    // Both function pointers are captured by value, so the attributes depend on nothing that must
    // stay alive; the length argument the framework passes to the text function is ignored.
    juce::AudioParameterFloatAttributes textsBy (juce::String (*toText) (float),
                                                 float (*fromText) (const juce::String&))
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([toText] (float value, int) { return toText (value); })
            .withValueFromStringFunction ([fromText] (const juce::String& text) { return fromText (text); });
    }

    // Times and rates on a scale that gives the short end as much travel as the long one.
    juce::NormalisableRange<float> logRange (float low, float high, float step)
    {
        juce::NormalisableRange<float> range (low, high, step);
        // The geometric mean of the ends sits at the knob's middle: 0.1..100 ms centres on about
        // 3.16 ms, 5..2000 ms on 100 ms, and 0.01..20 Hz on about 0.447 Hz.
        range.setSkewForCentre (std::sqrt (low * high));
        return range;
    }

    // Names follow the order of noteDivisions, so choice index i stands for noteDivisions[i],
    // which is how read turns the division index into quarter notes.
    juce::StringArray divisionNames()
    {
        juce::StringArray names;
        for (const auto& division : noteDivisions)
            names.add (division.name);
        return names;
    }

    // Attack, release, sensitivity, input: this order in the braced struct is also the host order.
    // Defaults are 10 ms, 150 ms, 0 dB and input index 0, and bandWord only changes the names.
    FollowerParameters addFollower (Layout& layout, const ParamIDs::FollowerIDs& ids, const juce::String& bandWord)
    {
        const auto ms = textsBy (texts::milliseconds, texts::fromMilliseconds);
        return FollowerParameters {
            add<juce::AudioParameterFloat> (
                layout, ids.attack, "Follower Attack " + bandWord, logRange (0.1f, 100.0f, 0.01f), 10.0f, ms),
            add<juce::AudioParameterFloat> (
                layout, ids.release, "Follower Release " + bandWord, logRange (5.0f, 2000.0f, 0.1f), 150.0f, ms),
            add<juce::AudioParameterFloat> (layout,
                                            ids.sensitivity,
                                            "Follower Sensitivity " + bandWord,
                                            juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f),
                                            0.0f,
                                            textsBy (texts::decibelValue, texts::fromDecibelValue)),
            add<juce::AudioParameterChoice> (
                layout, ids.input, "Follower Input " + bandWord, namesOf (followerInputs), 0),
        };
    }

    // Names come out as "Mod 1 Source", "Mod 1 Target", "Mod 1 Depth". Source and target start at
    // index 0 and depth at 0, which leaves a fresh slot without effect on the depth.
    SlotParameters addSlot (Layout& layout, const ParamIDs::SlotIDs& ids, int number)
    {
        const auto name = [number] (const char* what) { return "Mod " + juce::String (number) + " " + what; };
        return SlotParameters {
            add<juce::AudioParameterChoice> (layout, ids.source, name ("Source"), namesOf (modSources), 0),
            add<juce::AudioParameterChoice> (layout, ids.target, name ("Target"), namesOf (modTargets), 0),
            add<juce::AudioParameterFloat> (layout,
                                            ids.depth,
                                            name ("Depth"),
                                            juce::NormalisableRange<float> (-1.0f, 1.0f, 0.001f),
                                            0.0f,
                                            textsBy (texts::signedPercent, texts::fromPercent)),
        };
    }
} // namespace

// The slot array holds structs of references, which cannot be default-built, so the four braced
// addSlot entries must match ParamIDs::numModSlots exactly or this does not compile. Slot names
// are numbered from 1 while the ids are indexed from 0.
ModulationParameters ModulationParameters::create (Layout& layout)
{
    // Braced, so the parameters are added in this order: it is the host's.
    return ModulationParameters {
        addFollower (layout, ParamIDs::topFollower, "Top"),
        addFollower (layout, ParamIDs::bottomFollower, "Bottom"),
        LfoParameters {
            add<juce::AudioParameterChoice> (layout, ParamIDs::lfoShape, "LFO Shape", namesOf (lfoShapes), 0),
            add<SwitchParameter> (layout, ParamIDs::lfoSync, "LFO Sync", false),
            add<juce::AudioParameterFloat> (layout,
                                            ParamIDs::lfoRate,
                                            "LFO Rate",
                                            logRange (0.01f, 20.0f, 0.001f),
                                            1.0f,
                                            textsBy (texts::hertz, texts::fromHertz)),
            add<juce::AudioParameterChoice> (
                layout, ParamIDs::lfoDivision, "LFO Division", divisionNames(), quarterNoteDivision),
        },
        { {
            addSlot (layout, ParamIDs::modSlots[0], 1),
            addSlot (layout, ParamIDs::modSlots[1], 2),
            addSlot (layout, ParamIDs::modSlots[2], 3),
            addSlot (layout, ParamIDs::modSlots[3], 4),
        } },
    };
}

// Touches only the parameters' atomic values and builds a fresh settings object, so it can run on
// the audio thread without taking locks.
ModulationSettings ModulationParameters::read() const noexcept
{
    ModulationSettings settings;

    // Band 0 is the top follower and band 1 the bottom one, as followerOf chooses.
    for (int band = 0; band < 2; ++band)
    {
        const auto& parameters = followerOf (band);
        auto& follower = settings.followers[(size_t) band];
        // Milliseconds to seconds, clamped to the parameter's own 0.1..100 ms: 10 ms gives 0.01 s.
        follower.attackSeconds = juce::jlimit (0.0001, 0.1, finiteValue (parameters.attack) / 1000.0);
        // 150 ms gives 0.15 s; the clamp keeps 5 ms..2 s.
        follower.releaseSeconds = juce::jlimit (0.005, 2.0, finiteValue (parameters.release) / 1000.0);
        // Decibels to a linear factor: +6 dB gives about 2.0 and -24 dB about 0.063.
        follower.sensitivity = juce::Decibels::decibelsToGain (finiteValue (parameters.sensitivity));
        // Only the sidechain index listens to the sidechain; every other index, including one
        // outside the list, reads as the main input.
        follower.listensToSidechain = finiteIndex (parameters.input) == (int) FollowerInput::sidechain;
    }

    // The index is clamped to the shape list, so a bad index picks the first or last shape.
    settings.lfo.shape = juce::jlimit (0, (int) lfoShapes.size() - 1, finiteIndex (lfo.shape));
    settings.lfo.synced = lfo.sync.get();
    // Clamped to the same 0.01..20 Hz the range allows; this rate is used while the LFO is not
    // synced.
    settings.lfo.rateHz = juce::jlimit (0.01f, 20.0f, finiteValue (lfo.rate));
    // The index is clamped before indexing noteDivisions, so a bad value cannot read past the
    // table.
    settings.lfo.quarterNotesPerCycle =
        noteDivisions[(size_t) juce::jlimit (0, (int) noteDivisions.size() - 1, finiteIndex (lfo.division))]
            .quarterNotes;

    // Source and target are copied as plain indices, and only depth is clamped here, to -1..1.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        settings.slots[i].source = finiteIndex (slots[i].source);
        settings.slots[i].target = finiteIndex (slots[i].target);
        settings.slots[i].depth = juce::jlimit (-1.0f, 1.0f, finiteValue (slots[i].depth));
    }

    return settings;
}
} // namespace halvex
