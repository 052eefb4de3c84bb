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

// Anti-aliasing buys at least one doubling of the factor on the 6007 Hz tone: Harmonic Clip with
// ADAA at 2x aliases no more than plain 4x (at most -32 dB), at 4x no more than plain 8x (at
// most -53 dB). Fold and Wave Shaper fold too hard for the first-order form to reach the next
// factor; it still lowers their aliases at 2x and 4x.
TEST (AliasFloor, AntiAliasingBuysADoublingOfTheFactor)
{
    using namespace halvex::alias;
    const auto& harmonicClip = standardCases()[1];
    ASSERT_STREQ (harmonicClip.name, "Harmonic Clip 1.0");

    const auto clipAt2 = aliasedEnergyDb (harmonicClip, 2, 6007.0, true);
    const auto clipAt4 = aliasedEnergyDb (harmonicClip, 4, 6007.0, true);
    EXPECT_LE (clipAt2, -32.0);
    EXPECT_LE (clipAt2, aliasedEnergyDb (harmonicClip, 4, 6007.0));
    EXPECT_LE (clipAt4, -53.0);
    EXPECT_LE (clipAt4, aliasedEnergyDb (harmonicClip, 8, 6007.0));

    for (const auto* setting : { &standardCases()[0], &standardCases()[4] })
    {
        SCOPED_TRACE (setting->name);
        for (const auto factor : { 2, 4 })
        {
            const auto plain = aliasedEnergyDb (*setting, factor, 6007.0);
            const auto antiAliased = aliasedEnergyDb (*setting, factor, 6007.0, true);
            EXPECT_LT (antiAliased, plain - 3.0) << factor << "x";
        }
    }
}
