#include <gtest/gtest.h>

#include "AliasMeter.h"

// More oversampling leaves less aliased energy: measured on the real processor with the same
// meter as halvex-alias (whose full table is in the README).
TEST (AliasFloor, EachDoublingOfTheFactorLowersTheAliases)
{
    using namespace halvex::alias;
    const auto& harmonicClip = standardCases()[1];
    ASSERT_STREQ (harmonicClip.name, "Harmonic Clip 1.0");

    std::vector<double> figures;
    for (const auto factor : factors)
        figures.push_back (aliasedEnergyDb (harmonicClip, factor, 6007.0));

    for (size_t i = 1; i < figures.size(); ++i)
        EXPECT_LT (figures[i], figures[i - 1] - 5.0) << factors[i] << "x against " << factors[i - 1] << "x";

    EXPECT_LT (figures.back(), figures[1] - 18.0) << "16x against 2x";

    // The meter itself: an idle processor adds nothing but the tone.
    const Case idle { "idle", {} };
    EXPECT_LT (aliasedEnergyDb (idle, 2, 6007.0), -80.0);
}

TEST (AliasFloor, FoldAtTwoTimesIsMostlyAliasesAndFarLessAtEight)
{
    using namespace halvex::alias;
    const auto& fold = standardCases()[0];
    EXPECT_GT (aliasedEnergyDb (fold, 2, 6007.0), -3.0);
    EXPECT_LT (aliasedEnergyDb (fold, 8, 6007.0), -40.0);
}
