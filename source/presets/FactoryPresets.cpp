/*
 * Builds the factory preset list from tables of chained band settings, and turns any one preset
 * into the same XML shape a saved user preset has. Each table entry starts from a default band and
 * overrides only what it changes. An entry may also append modulation pairs of parameter ID and
 * plain value. getFactoryPresets builds the list once, design presets first and dynamic ones
 * after; findFactoryPreset and createFactoryPresetXml read from it. The XML walks every parameter
 * of the given state, taking the preset's value where it sets one and the parameter's default
 * otherwise.
 */
#include "FactoryPresets.h"

#include "state/Catalogue.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"
#include "state/ParameterIDs.h"
#include "state/PolyControl.h"
#include "state/StateRestore.h"
#include "state/StateVersion.h"

#include <cmath>

namespace halvex
{
namespace
{
    // Chained setters, so that each band of the table names only what it changes.
    struct Band : FactoryBand
    {
        // Works on a copy, so chaining from the shared clean band never changes it; a later call
        // for the same stage replaces an earlier one. The type is stored as its index.
        Band shape (ShapeType type, float amount) const
        {
            auto b = *this;
            b.shapeType = indexOf (type);
            b.shapeAmount = amount;
            return b;
        }

        // Sets the warp type's index and amount on a copy, leaving every other setting as it was.
        Band warp (WarpType type, float amount) const
        {
            auto b = *this;
            b.warpType = indexOf (type);
            b.warpAmount = amount;
            return b;
        }

        // Sets the saturation type's index and amount on a copy; a second saturate in one chain
        // would replace the first.
        Band saturate (SaturationType type, float amount) const
        {
            auto b = *this;
            b.saturationType = indexOf (type);
            b.saturationAmount = amount;
            return b;
        }

        // The circuitry stage has no amount, only its type index.
        Band circuitry (CircuitryType type) const
        {
            auto b = *this;
            b.circuitryType = indexOf (type);
            return b;
        }

        // Stores the wet share in dryWet, so mix(0.3) leaves 0.3 for the Dry/Wet parameter.
        Band mix (float wet) const
        {
            auto b = *this;
            b.dryWet = wet;
            return b;
        }

        // The gain goes straight into outputLevel as the plain parameter value.
        Band level (float gain) const
        {
            auto b = *this;
            b.outputLevel = gain;
            return b;
        }
    };

    // Poly Control for a crossover frequency in Band mode (20 Hz to 20 kHz on a log scale), on the
    // parameter's 0.001 grid so that a saved copy compares equal.
    float crossoverAt (float hertz) { return std::round (polyControlForCrossover (hertz) * 1000.0f) / 1000.0f; }

    // Band presets always use the band split and exciter type B. The Poly Control field carries
    // the crossover, rounded to the 0.001 grid.
    FactoryPreset bandPreset (const char* name, float crossoverHertz, Band top, Band bottom)
    {
        return { name, bandSplit, crossoverAt (crossoverHertz), indexOf (ExciterType::typeB), top, bottom };
    }

    FactoryPreset
        stereoPreset (const char* name, SplitMode mode, ExciterType exciter, float exciterAmount, Band top, Band bottom)
    {
        // Mid/Side and Left/Right presets put the exciter amount in the same third field.
        // createFactoryPresetXml writes that field to the crossover parameter ID.
        return { name, mode, exciterAmount, indexOf (exciter), top, bottom };
    }

    // A slot's three settings, for a preset's modulation list.
    std::vector<std::pair<const char*, float>> slot (int index, ModSource source, ModTarget target, float depth)
    {
        // The slot's three IDs come from ParamIDs::modSlots at this index. The source and target
        // enums are stored as their indices, in float like every other value.
        const auto& ids = ParamIDs::modSlots[(size_t) index];
        return { { ids.source, (float) indexOf (source) },
                 { ids.target, (float) indexOf (target) },
                 { ids.depth, depth } };
    }

    // Appends each part's pairs in order. Since the XML is built with NamedValueSet::set, a later
    // pair for an ID replaces an earlier one.
    FactoryPreset modulated (FactoryPreset preset, std::vector<std::vector<std::pair<const char*, float>>> parts)
    {
        for (const auto& part : parts)
            preset.modulation.insert (preset.modulation.end(), part.begin(), part.end());
        return preset;
    }

    // Finds a note division by its display name, such as 1/8, scanning noteDivisions in order.
    int divisionIndex (const char* name)
    {
        for (size_t i = 0; i < noteDivisions.size(); ++i)
            if (juce::String (noteDivisions[i].name) == name)
                return (int) i;
        // An unknown name falls back to the quarter-note division instead of failing.
        return quarterNoteDivision;
    }

    // Movement: the followers and the LFO driving the stages.
    std::vector<FactoryPreset> dynamicPresets()
    {
        namespace ID = ParamIDs;
        // A default-constructed band holds the FactoryBand defaults, and every chain in this table
        // starts from it.
        const Band clean;
        // Each LFO preset turns tempo sync on (lfoSync 1) and stores the shape and the division as
        // indices.
        const auto lfo = [] (LfoShape shape, const char* division)
        {
            return std::vector<std::pair<const char*, float>> { { ID::lfoShape, (float) indexOf (shape) },
                                                                { ID::lfoSync, 1.0f },
                                                                { ID::lfoDivision, (float) divisionIndex (division) } };
        };

        // clang-format off
        return {
            // More grit on the hits, clean in the tails.
            modulated (bandPreset ("Dynamic - Drum Drive", 150.0f,
                                   clean.saturate (SaturationType::pentode, 0.15f).level (0.9f),
                                   clean.saturate (SaturationType::tape, 0.2f)),
                       { { { ID::topFollower.attack, 1.0f }, { ID::topFollower.release, 80.0f },
                           { ID::topFollower.sensitivity, 6.0f } },
                         slot (0, ModSource::followerTop, ModTarget::saturationTop, 0.7f) }),
            // The lows duck under whatever plays into the sidechain (a kick), or under themselves
            // with nothing connected.
            modulated (bandPreset ("Dynamic - Bass Breath", 200.0f,
                                   clean.saturate (SaturationType::triode, 0.2f),
                                   clean.saturate (SaturationType::tape, 0.5f).circuitry (CircuitryType::apexComp)),
                       { { { ID::bottomFollower.input, (float) indexOf (FollowerInput::sidechain) },
                           { ID::bottomFollower.attack, 5.0f }, { ID::bottomFollower.release, 250.0f },
                           { ID::bottomFollower.sensitivity, 3.0f } },
                         slot (0, ModSource::followerBottom, ModTarget::outputLevelBottom, -0.25f) }),
            // An eighth-note wobble of the top band's drive and mix.
            modulated (bandPreset ("Dynamic - Tempo Wobble", 700.0f,
                                   clean.shape (ShapeType::waveShaper, 0.3f).saturate (SaturationType::pentode, 0.3f),
                                   clean.saturate (SaturationType::tape, 0.2f)),
                       { lfo (LfoShape::sine, "1/8"),
                         slot (0, ModSource::lfo, ModTarget::shapeTop, 0.3f),
                         slot (1, ModSource::lfo, ModTarget::dryWetTop, -0.3f) }),
            // A new warp setting every sixteenth note.
            modulated (bandPreset ("Dynamic - Step Warp", 1200.0f,
                                   clean.warp (WarpType::harmoshift, 0.35f).mix (0.7f),
                                   clean.saturate (SaturationType::iron, 0.2f)),
                       { lfo (LfoShape::sampleAndHold, "1/16"),
                         slot (0, ModSource::lfo, ModTarget::warpTop, 0.3f) }),
            // The top band opens up as the playing gets louder.
            modulated (bandPreset ("Dynamic - Air Swell", 2500.0f,
                                   clean.saturate (SaturationType::nickel, 0.5f).mix (0.2f),
                                   clean),
                       { { { ID::topFollower.attack, 20.0f }, { ID::topFollower.release, 400.0f },
                           { ID::topFollower.sensitivity, 9.0f } },
                         slot (0, ModSource::followerTop, ModTarget::dryWetTop, 0.6f) }),
        };
        // clang-format on
    }

    // The groups share a name prefix, and the list order here is the order getFactoryPresets
    // returns them in.
    std::vector<FactoryPreset> designPresets()
    {
        // The same default band as in dynamicPresets; both tables start every band from
        // FactoryBand's defaults.
        const Band clean;

        // One line per band keeps the table readable; the formatter would join them.
        // clang-format off
        return {
            // Mix bus: gentle, mostly even harmonics, level kept where it was.
            bandPreset ("Bus - Tape Glue", 180.0f,
                        clean.saturate (SaturationType::tape, 0.35f).circuitry (CircuitryType::marin66A).level (0.85f),
                        clean.saturate (SaturationType::tape, 0.45f).circuitry (CircuitryType::unity108).level (0.85f)),
            bandPreset ("Bus - Tube Warmth", 400.0f,
                        clean.saturate (SaturationType::triode, 0.4f).circuitry (CircuitryType::east4M),
                        clean.saturate (SaturationType::triode, 0.5f).circuitry (CircuitryType::vern178)),
            bandPreset ("Bus - Console Sheen", 3000.0f,
                        clean.saturate (SaturationType::nickel, 0.35f).circuitry (CircuitryType::steeler).level (0.8f),
                        clean.saturate (SaturationType::iron, 0.2f).circuitry (CircuitryType::unity12).level (0.85f)),
            bandPreset ("Bus - Soft Clip", 632.0f,
                        clean.shape (ShapeType::harmonicClip, 0.12f).circuitry (CircuitryType::apexComp),
                        clean.shape (ShapeType::harmonicClip, 0.12f).circuitry (CircuitryType::apexComp)),

            // Drums: weight below the crossover, bite and snap above it.
            bandPreset ("Drums - Punch", 120.0f,
                        clean.shape (ShapeType::harmonicClip, 0.2f).saturate (SaturationType::tape, 0.3f),
                        clean.saturate (SaturationType::pentode, 0.5f).circuitry (CircuitryType::apexComp)),
            bandPreset ("Drums - Snap", 2000.0f,
                        clean.shape (ShapeType::oddifyShaper, 0.3f).saturate (SaturationType::pentode, 0.4f).level (0.8f),
                        clean.saturate (SaturationType::iron, 0.15f).circuitry (CircuitryType::unity108)),
            bandPreset ("Drums - Room Crush", 250.0f,
                        clean.shape (ShapeType::neuralMutator, 0.5f).saturate (SaturationType::iron, 0.6f).mix (0.4f),
                        clean.saturate (SaturationType::pentode, 0.7f).circuitry (CircuitryType::west111).mix (0.5f)),
            bandPreset ("Drums - Thump", 150.0f,
                        clean.saturate (SaturationType::nickel, 0.2f).level (0.9f),
                        clean.shape (ShapeType::waveShaper, 0.2f).saturate (SaturationType::triode, 0.6f).circuitry (CircuitryType::unity12).level (0.85f)),

            // Parallel grit: heavy chains mixed under the dry signal with Dry/Wet.
            bandPreset ("Grit - Parallel Fuzz", 300.0f,
                        clean.saturate (SaturationType::germanium, 1.0f).shape (ShapeType::harmonicClip, 0.6f).mix (0.3f),
                        clean.saturate (SaturationType::pentode, 1.0f).shape (ShapeType::harmonicClip, 0.5f).mix (0.3f)),
            bandPreset ("Grit - Fold Blend", 800.0f,
                        clean.shape (ShapeType::fold, 0.6f).mix (0.3f),
                        clean.shape (ShapeType::fold, 0.4f).saturate (SaturationType::tape, 0.5f).mix (0.3f)),
            bandPreset ("Grit - Dirty Mids", 1500.0f,
                        clean.shape (ShapeType::phaseScatter, 0.5f).mix (0.4f),
                        clean.warp (WarpType::tension, 0.6f).saturate (SaturationType::pentode, 0.6f).mix (0.35f)),

            // Bass: the low end stays clean, the harmonics above it carry the drive.
            bandPreset ("Bass - Clean Sub Grit", 150.0f,
                        clean.shape (ShapeType::harmonicClip, 0.5f).saturate (SaturationType::pentode, 0.6f).level (0.8f),
                        clean),
            bandPreset ("Bass - Growl Split", 250.0f,
                        clean.warp (WarpType::tension, 0.7f).saturate (SaturationType::triode, 0.5f),
                        clean.saturate (SaturationType::tape, 0.25f)),
            bandPreset ("Bass - Fuzz Top", 100.0f,
                        clean.shape (ShapeType::fold, 0.3f).saturate (SaturationType::germanium, 0.8f).level (0.8f),
                        clean.saturate (SaturationType::iron, 0.1f)),

            // Wide: Mid/Side with the exciter; the side carries the colour.
            stereoPreset ("Wide - Air Exciter", midSideSplit, ExciterType::typeB, 0.5f,
                          clean.saturate (SaturationType::nickel, 0.3f).level (1.1f),
                          clean),
            stereoPreset ("Wide - Side Sizzle", midSideSplit, ExciterType::bbs, 0.6f,
                          clean.warp (WarpType::harmoshift, 0.3f).saturate (SaturationType::triode, 0.4f).level (1.2f),
                          clean.saturate (SaturationType::tape, 0.2f)),
            stereoPreset ("Wide - Mono Focus", midSideSplit, ExciterType::typeA, 0.25f,
                          clean.level (0.8f),
                          clean.saturate (SaturationType::tape, 0.35f).circuitry (CircuitryType::marin66A)),

            // Left/right: two different characters, one per side.
            stereoPreset ("Dual - Twin Tubes", leftRightSplit, ExciterType::typeA, 0.15f,
                          clean.saturate (SaturationType::pentode, 0.4f).circuitry (CircuitryType::west111),
                          clean.saturate (SaturationType::triode, 0.5f).circuitry (CircuitryType::east4M)),
            stereoPreset ("Dual - Tape vs Iron", leftRightSplit, ExciterType::typeB, 0.1f,
                          clean.saturate (SaturationType::iron, 0.4f).circuitry (CircuitryType::unity12),
                          clean.saturate (SaturationType::tape, 0.5f).circuitry (CircuitryType::unity108)),

            // Lo-fi: crushed, worn and destroyed.
            bandPreset ("Lo-Fi - Bitcrush", 632.0f,
                        clean.warp (WarpType::shred, 0.6f),
                        clean.warp (WarpType::shred, 0.5f)),
            bandPreset ("Lo-Fi - Worn Cassette", 3000.0f,
                        clean.warp (WarpType::shred, 0.3f).saturate (SaturationType::tape, 0.6f).mix (0.6f).level (0.7f),
                        clean.saturate (SaturationType::tape, 0.6f).circuitry (CircuitryType::east4M)),
            bandPreset ("Lo-Fi - Destroyed", 400.0f,
                        clean.shape (ShapeType::fold, 1.0f).warp (WarpType::foldback, 1.0f).saturate (SaturationType::pentode, 1.0f).mix (0.5f).level (0.8f),
                        clean.shape (ShapeType::neuralMutator, 1.0f).warp (WarpType::shred, 0.8f).saturate (SaturationType::germanium, 1.0f).mix (0.4f).level (0.8f)),
            bandPreset ("Lo-Fi - Radio", 500.0f,
                        clean.shape (ShapeType::fracture, 0.6f).saturate (SaturationType::iron, 0.8f).level (1.2f),
                        clean.level (0.4f)),

            // Vocals: presence and air above the body of the voice.
            bandPreset ("Vocal - Presence", 2500.0f,
                        clean.saturate (SaturationType::triode, 0.4f).circuitry (CircuitryType::unity12),
                        clean.circuitry (CircuitryType::vern178)),
            bandPreset ("Vocal - Silk", 5000.0f,
                        clean.warp (WarpType::harmoshift, 0.1f).saturate (SaturationType::nickel, 0.3f).level (1.1f),
                        clean.saturate (SaturationType::tape, 0.15f)),

            // Showcases of the warp families.
            bandPreset ("FX - Foldback Growl", 300.0f,
                        clean.warp (WarpType::foldback, 0.5f).level (0.9f),
                        clean.warp (WarpType::foldback, 0.3f)),
            bandPreset ("FX - Tension Pinch", 500.0f,
                        clean.warp (WarpType::tension, 1.0f),
                        clean.warp (WarpType::tension, 0.5f)),
            bandPreset ("FX - Bias Rectifier", 700.0f,
                        clean.warp (WarpType::bias, 0.6f),
                        clean.warp (WarpType::bias, 0.3f)),
            bandPreset ("FX - Harmoshift", 1000.0f,
                        clean.warp (WarpType::harmoshift, 0.5f).mix (0.6f).level (1.2f),
                        clean.warp (WarpType::harmoshift, 0.25f).mix (0.6f)),
            bandPreset ("FX - Phasetwist", 400.0f,
                        clean.warp (WarpType::phasetwist, 0.7f),
                        clean.warp (WarpType::phasetwist, 0.4f)),
            bandPreset ("FX - Spirophase", 800.0f,
                        clean.warp (WarpType::spirophase, 0.3f).mix (0.5f).level (0.7f),
                        clean.warp (WarpType::spirophase, 0.15f).mix (0.5f)),
            bandPreset ("FX - Ripple Glass", 2000.0f,
                        clean.warp (WarpType::ripple, 0.8f).level (1.2f),
                        clean.warp (WarpType::ripple, 0.3f)),
            bandPreset ("FX - Phantom Bells", 1500.0f,
                        clean.warp (WarpType::phantom, 0.7f).level (0.95f),
                        clean.warp (WarpType::phantom, 0.4f)),
            bandPreset ("FX - Hyper Parabola", 600.0f,
                        clean.warp (WarpType::hyperParabola, 0.6f),
                        clean.warp (WarpType::hyperParabola, 0.3f)),
            bandPreset ("FX - Gravity Pull", 350.0f,
                        clean.warp (WarpType::gravityPull, 0.6f),
                        clean.warp (WarpType::gravityPull, 0.3f)),
        };
        // clang-format on
    }

    // Writes the nine settings of one band under that band's IDs as they are; rounding to the grid
    // happens when the XML is built.
    void addBandValues (juce::NamedValueSet& values, const ParamIDs::BandIDs& ids, const FactoryBand& band)
    {
        values.set (ids.shapeType, band.shapeType);
        values.set (ids.shapeAmount, band.shapeAmount);
        values.set (ids.warpType, band.warpType);
        values.set (ids.warpAmount, band.warpAmount);
        values.set (ids.satType, band.saturationType);
        values.set (ids.satAmount, band.saturationAmount);
        values.set (ids.circuitryType, band.circuitryType);
        values.set (ids.dryWet, band.dryWet);
        values.set (ids.outputLevel, band.outputLevel);
    }
} // namespace

// A function-local static builds the list on the first call only. The returned reference, and the
// pointers findFactoryPreset hands out, stay valid for the rest of the program.
const std::vector<FactoryPreset>& getFactoryPresets()
{
    static const auto presets = []
    {
        // Design presets come first, and dynamic presets are moved in after them.
        auto all = designPresets();
        for (auto& preset : dynamicPresets())
            all.push_back (std::move (preset));
        return all;
    }();
    return presets;
}

// Compares case-insensitively against the trimmed name and returns the first match in list order,
// or nullptr when nothing matches.
const FactoryPreset* findFactoryPreset (const juce::String& name)
{
    for (const auto& preset : getFactoryPresets())
        if (preset.name.equalsIgnoreCase (name.trim()))
            return &preset;

    return nullptr;
}

// Every parameter of state gets a child element, whether or not the preset sets it. The result is
// null if createXml fails, and otherwise carries the stamp from writeStateFormat.
std::unique_ptr<juce::XmlElement> createFactoryPresetXml (const FactoryPreset& preset,
                                                          juce::AudioProcessorValueTreeState& state)
{
    // Values are gathered by ID first so the loop below can look up each parameter in turn.
    juce::NamedValueSet values;
    addBandValues (values, ParamIDs::topBand, preset.top);
    addBandValues (values, ParamIDs::bottomBand, preset.bottom);
    // The split mode and exciter type are enum indices. polyControl always goes to the crossover
    // ID, whichever split the preset uses.
    values.set (ParamIDs::splitMode, preset.splitMode);
    values.set (ParamIDs::crossover, preset.polyControl);
    values.set (ParamIDs::exciterType, preset.exciterType);
    // Modulation pairs are set last, so they replace any band or global value with the same ID.
    for (const auto& [id, value] : preset.modulation)
        values.set (id, value);

    // The root takes the live state tree's type.
    juce::ValueTree tree (state.state.getType());

    // In the state's own order, and every parameter it holds, as a user's saved preset has them.
    for (auto* ranged : treeParameters (state))
    {
        const auto& id = ranged->getParameterID();
        // getVarPointer returns null for any ID the preset does not set.
        const auto* value = values.getVarPointer (id);
        // An unset parameter gets its default, converted from the normalised 0 to 1 value to the
        // parameter's plain range.
        const auto plain =
            value != nullptr ? (double) *value : (double) ranged->convertFrom0to1 (ranged->getDefaultValue());

        // One child per parameter, with its ID and its plain value stored as properties.
        juce::ValueTree child (stateXml::param);
        child.setProperty (stateXml::id, id, nullptr);
        // Every value lies on the parameters' 0.001 grid; rounding keeps the file free of float noise.
        child.setProperty (stateXml::value, std::round (plain * 1000.0) / 1000.0, nullptr);
        tree.appendChild (child, nullptr);
    }

    auto xml = tree.createXml();
    // The format is written only onto a created element; a null result is returned unchanged.
    if (xml != nullptr)
        writeStateFormat (*xml);
    return xml;
}
} // namespace halvex
