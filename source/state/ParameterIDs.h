#pragma once

#include <array>

// Parameter IDs are the keys of saved state and preset files: never rename them.
namespace halvex::ParamIDs
{
inline constexpr const char* topShapeType = "halvexTopShapeType";
inline constexpr const char* topShapeAmount = "halvexTopShapeAmount";
inline constexpr const char* topWarpType = "halvexTopWarpType";
inline constexpr const char* topWarpAmount = "halvexTopWarpAmount";
inline constexpr const char* topSatType = "halvexTopSatType";
inline constexpr const char* topSatAmount = "halvexTopSatAmount";
inline constexpr const char* topCircuitryType = "halvexTopCircuitryType";
inline constexpr const char* topDryWet = "halvexTopDryWet";
inline constexpr const char* topOutputLevel = "halvexTopOutputLevel";

inline constexpr const char* bottomShapeType = "halvexBottomShapeType";
inline constexpr const char* bottomShapeAmount = "halvexBottomShapeAmount";
inline constexpr const char* bottomWarpType = "halvexBottomWarpType";
inline constexpr const char* bottomWarpAmount = "halvexBottomWarpAmount";
inline constexpr const char* bottomSatType = "halvexBottomSatType";
inline constexpr const char* bottomSatAmount = "halvexBottomSatAmount";
inline constexpr const char* bottomCircuitryType = "halvexBottomCircuitryType";
inline constexpr const char* bottomDryWet = "halvexBottomDryWet";
inline constexpr const char* bottomOutputLevel = "halvexBottomOutputLevel";

inline constexpr const char* splitMode = "halvexSplitMode";
inline constexpr const char* crossover = "halvexCrossover";
inline constexpr const char* linkBands = "halvexLinkBands";
inline constexpr const char* exciterType = "halvexExciterType";
inline constexpr const char* exciterAmount = "halvexExciterAmount";
inline constexpr const char* airBandFreq = "halvexAirBandFreq";
inline constexpr const char* airBandGain = "halvexAirBandGain";

// The processor's own parameters after the tree's, in host order: saved with the host state,
// never with a preset.
inline constexpr const char* bypass = "halvexBypass";
inline constexpr const char* oversampling = "halvexOversampling";
inline constexpr const char* renderOversampling = "halvexRenderOversampling";

// Gain staging, after the processor's own: part of the sound, so presets and A/B slots carry them.
inline constexpr const char* inputGain = "halvexInputGain";
inline constexpr const char* outputTrim = "halvexOutputTrim";
inline constexpr const char* gainLink = "halvexGainLink";
inline constexpr const char* topAutoGain = "halvexTopAutoGain";
inline constexpr const char* bottomAutoGain = "halvexBottomAutoGain";

// Listening aids, last: saved with the host state, never with a preset.
inline constexpr const char* topSolo = "halvexTopSolo";
inline constexpr const char* topMute = "halvexTopMute";
inline constexpr const char* topBypass = "halvexTopBypass";
inline constexpr const char* bottomSolo = "halvexBottomSolo";
inline constexpr const char* bottomMute = "halvexBottomMute";
inline constexpr const char* bottomBypass = "halvexBottomBypass";
inline constexpr const char* delta = "halvexDelta";

// Quality, after the listening aids: the processor's own, like the oversampling choice.
inline constexpr const char* oversamplingOff = "halvexOversamplingOff";
inline constexpr const char* oversamplingFilter = "halvexOversamplingFilter";
// Added after the modulation, so it comes last; the processor's own, like the two above.
inline constexpr const char* antiAliasing = "halvexAntiAliasing";

// A band's listening switches.
struct ListenIDs
{
    const char* solo;
    const char* mute;
    const char* bypass;
};

inline constexpr ListenIDs topListen { topSolo, topMute, topBypass };
inline constexpr ListenIDs bottomListen { bottomSolo, bottomMute, bottomBypass };

// The sound's parameters that came after the first saved states: a state or preset that does not
// mention one was made before it existed, so it takes its default (the sound as it was made).
inline constexpr std::array<const char*, 5> gainStagingIDs { inputGain,
                                                             outputTrim,
                                                             gainLink,
                                                             topAutoGain,
                                                             bottomAutoGain };

// The nine per-band parameters, in layout order, for each band.
struct BandIDs
{
    const char* shapeType;
    const char* shapeAmount;
    const char* warpType;
    const char* warpAmount;
    const char* satType;
    const char* satAmount;
    const char* circuitryType;
    const char* dryWet;
    const char* outputLevel;

    constexpr std::array<const char*, 9> all() const noexcept
    {
        return { shapeType, shapeAmount, warpType, warpAmount, satType, satAmount, circuitryType, dryWet, outputLevel };
    }
};

inline constexpr BandIDs topBand { topShapeType, topShapeAmount,   topWarpType, topWarpAmount, topSatType,
                                   topSatAmount, topCircuitryType, topDryWet,   topOutputLevel };
inline constexpr BandIDs bottomBand { bottomShapeType,     bottomShapeAmount, bottomWarpType,
                                      bottomWarpAmount,    bottomSatType,     bottomSatAmount,
                                      bottomCircuitryType, bottomDryWet,      bottomOutputLevel };
} // namespace halvex::ParamIDs
