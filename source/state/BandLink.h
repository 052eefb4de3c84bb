#pragma once

#include "ModulationCatalogue.h"
#include "ParameterIDs.h"

#include <cstring>

// "Link Bands": while it is on, the Bottom band plays the Top band's settings. The processor asks
// which band's settings a band plays; the editor asks which parameter a control shows. Both
// answers come from here, so the screen always shows what the sound uses.
namespace halvex
{
enum class Band
{
    top,
    bottom
};

// The band whose settings this band plays.
constexpr Band bandPlayedBy (Band band, bool linked) noexcept { return linked ? Band::top : band; }

constexpr const ParamIDs::BandIDs& bandIDsOf (Band band) noexcept
{
    return band == Band::top ? ParamIDs::topBand : ParamIDs::bottomBand;
}

// The ID of the parameter whose value plays (and shows) in this one's place: a Bottom band ID
// gives way to its Top counterpart while linked; every other ID is its own. IDs are compared by
// their text: the same ID written in two files need not be the same pointer.
inline const char* playedParameterID (const char* id, bool linked) noexcept
{
    const auto bottom = ParamIDs::bottomBand.all();
    const auto played = bandIDsOf (bandPlayedBy (Band::bottom, linked)).all();

    for (size_t i = 0; i < bottom.size(); ++i)
        if (std::strcmp (id, bottom[i]) == 0)
            return linked ? played[i] : id;

    // Auto gain belongs to the band's sound too.
    if (std::strcmp (id, ParamIDs::bottomAutoGain) == 0)
        return linked ? ParamIDs::topAutoGain : id;

    return id;
}

// The modulation target whose movement plays in this one's place: linked, the Bottom band moves
// with the Top band's targets, and slots aimed at its own wait, as its own settings do.
constexpr ModTarget playedModTarget (ModTarget target, bool linked) noexcept
{
    const auto firstBottom = (int) ModTarget::shapeBottom, lastBottom = (int) ModTarget::outputLevelBottom;
    const auto index = (int) target;
    return linked && index >= firstBottom && index <= lastBottom ? (ModTarget) (index - firstBottom) : target;
}

// True when a control for this ID shows a parameter other than its own.
inline bool showsAnotherParameter (const char* id, bool linked) noexcept
{
    return std::strcmp (playedParameterID (id, linked), id) != 0;
}
} // namespace halvex
