#pragma once

#include <array>

// The modulation's parameter IDs, in the host's order after every earlier parameter. Like the
// others they are saved state keys: never rename them.
namespace halvex::ParamIDs
{
// A band's envelope follower.
struct FollowerIDs
{
    const char* attack;
    const char* release;
    const char* sensitivity;
    const char* input;
};

inline constexpr FollowerIDs topFollower { "halvexTopFollowerAttack",
                                           "halvexTopFollowerRelease",
                                           "halvexTopFollowerSensitivity",
                                           "halvexTopFollowerInput" };
inline constexpr FollowerIDs bottomFollower { "halvexBottomFollowerAttack",
                                              "halvexBottomFollowerRelease",
                                              "halvexBottomFollowerSensitivity",
                                              "halvexBottomFollowerInput" };

inline constexpr const char* lfoShape = "halvexLfoShape";
inline constexpr const char* lfoSync = "halvexLfoSync";
inline constexpr const char* lfoRate = "halvexLfoRate";
inline constexpr const char* lfoDivision = "halvexLfoDivision";

// A modulation slot: a source, a target and a bipolar depth.
struct SlotIDs
{
    const char* source;
    const char* target;
    const char* depth;
};

inline constexpr int numModSlots = 4;

inline constexpr std::array<SlotIDs, numModSlots> modSlots { {
    { "halvexMod1Source", "halvexMod1Target", "halvexMod1Depth" },
    { "halvexMod2Source", "halvexMod2Target", "halvexMod2Depth" },
    { "halvexMod3Source", "halvexMod3Target", "halvexMod3Depth" },
    { "halvexMod4Source", "halvexMod4Target", "halvexMod4Depth" },
} };

// Every modulation parameter: a state or preset from before them plays with modulation off.
inline constexpr auto modulationIDs = []
{
    std::array<const char*, 8 + 4 + 3 * numModSlots> ids {};
    std::size_t i = 0;
    for (const auto& f : { topFollower, bottomFollower })
        for (const auto* id : { f.attack, f.release, f.sensitivity, f.input })
            ids[i++] = id;
    for (const auto* id : { lfoShape, lfoSync, lfoRate, lfoDivision })
        ids[i++] = id;
    for (const auto& slot : modSlots)
        for (const auto* id : { slot.source, slot.target, slot.depth })
            ids[i++] = id;
    return ids;
}();
} // namespace halvex::ParamIDs
