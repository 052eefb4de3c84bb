#include <gtest/gtest.h>

#include "state/BandLink.h"

#include <string>

using namespace halvex;
namespace ID = halvex::ParamIDs;

TEST (BandLink, ABottomBandIDGivesWayToItsTopCounterpartOnlyWhileLinked)
{
    const auto bottom = ID::bottomBand.all();
    const auto top = ID::topBand.all();

    for (size_t i = 0; i < bottom.size(); ++i)
    {
        SCOPED_TRACE (bottom[i]);
        EXPECT_STREQ (playedParameterID (bottom[i], true), top[i]);
        EXPECT_EQ (playedParameterID (bottom[i], false), bottom[i]);

        // Found by its text, not by the pointer: an ID read back from a host or a file.
        const std::string copy = bottom[i];
        EXPECT_STREQ (playedParameterID (copy.c_str(), true), top[i]);
        EXPECT_STREQ (playedParameterID (copy.c_str(), false), bottom[i]);

        // Whether a control shows another parameter never rests on pointers: identical texts need
        // not share one address (a sanitizer build keeps every file's copy apart).
        EXPECT_TRUE (showsAnotherParameter (copy.c_str(), true));
        EXPECT_FALSE (showsAnotherParameter (copy.c_str(), false));
    }
}

TEST (BandLink, TopBandAndGlobalIDsAreTheirOwnEitherWay)
{
    const auto top = ID::topBand.all();
    std::vector<const char*> ids (top.begin(), top.end());
    ids.insert (ids.end(),
                { ID::splitMode,
                  ID::crossover,
                  ID::linkBands,
                  ID::exciterType,
                  ID::exciterAmount,
                  ID::airBandFreq,
                  ID::airBandGain,
                  ID::bypass,
                  ID::oversampling,
                  ID::renderOversampling,
                  "notAParameter",
                  "" });

    for (auto* id : ids)
        for (const auto linked : { false, true })
        {
            SCOPED_TRACE (std::string (id) + (linked ? " linked" : " unlinked"));
            EXPECT_EQ (playedParameterID (id, linked), id);
            EXPECT_FALSE (showsAnotherParameter (std::string (id).c_str(), linked));
        }
}
