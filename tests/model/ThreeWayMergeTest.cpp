// The three-way merge of two programs' changes of one file, unit by unit.

#include "model/ThreeWayMerge.h"

#include <gtest/gtest.h>

#include <string>

using namespace quenlar;

namespace {

// Copies each character of the text into one byte, so the cases below read as letters and the
// merge sees exactly those bytes.
std::vector<uint8_t> bytes(const std::string &text) {
    return {text.begin(), text.end()};
}

// Units of two bytes over eight, the last two bytes in no unit.
const std::vector<ByteUnit> kUnits{{0, 2}, {2, 2}, {4, 2}};

// One row of the table: the three images, the image the merge should give, the units it should
// list as conflicts, and whether it should take anything from theirs.
struct Case {
    const char *what;
    std::string base, mine, theirs;
    std::string merged;
    std::vector<ByteUnit> conflicts;
    bool tookTheirs;
};

} // namespace

TEST(ThreeWayMerge, EachUnitFollowsWhoChangedIt) {
    // In the last row, unit {0,2} changed both ways (XX, ZZ) and keeps mine as a conflict. Unit
    // {4,2} changed only in theirs, so CC is taken. Bytes 6 and 7 are in no unit; they changed
    // both ways and are listed as {6,2}, with YY kept.
    const Case cases[] = {
        {"nobody changed anything", "aabbccdd", "aabbccdd", "aabbccdd", "aabbccdd", {}, false},
        {"only theirs changed", "aabbccdd", "aabbccdd", "aaBBccdd", "aaBBccdd", {}, true},
        {"only mine changed", "aabbccdd", "aabXccdd", "aabbccdd", "aabXccdd", {}, false},
        {"both the same way", "aabbccdd", "aabXccdd", "aabXccdd", "aabXccdd", {}, false},
        {"both differently: mine kept, listed", "aabbccdd", "aabXccdd", "aabYccdd", "aabXccdd", {{2, 2}}, false},
        {"different units of one file", "aabbccdd", "Aabbccdd", "aabbcCdd", "AabbcCdd", {}, true},
        {"the bytes outside every unit merge as one", "aabbccdd", "aabbccdd", "aabbccdD", "aabbccdD", {}, true},
        {"a conflict beside a take", "aabbccdd", "XXbbccYY", "ZZbbCCWW", "XXbbCCYY", {{0, 2}, {6, 2}}, true},
    };
    for (const Case &c : cases) {
        const auto base = bytes(c.base), mine = bytes(c.mine), theirs = bytes(c.theirs);
        const MergeOutcome outcome = mergeThreeWay(base, mine, theirs, kUnits);
        // The << c.what names the failing row, since every row runs in this one test.
        EXPECT_EQ(std::string(outcome.merged.begin(), outcome.merged.end()), c.merged) << c.what;
        EXPECT_EQ(outcome.conflicts, c.conflicts) << c.what;
        EXPECT_EQ(outcome.tookTheirs, c.tookTheirs) << c.what;
    }
}

TEST(ThreeWayMerge, TakingTheirsInTheConflictsGivesTheFilesValues) {
    const auto base = bytes("aabbccdd"), mine = bytes("XXbbccYY"), theirs = bytes("ZZbbCCWW");
    MergeOutcome outcome = mergeThreeWay(base, mine, theirs, kUnits);
    // takeTheirs copies theirs over the listed conflicts only, {0,2} and {6,2}. Unit {4,2} already
    // held CC from the merge, so the result equals theirs byte for byte.
    takeTheirs(outcome.merged, theirs, outcome.conflicts);
    EXPECT_EQ(std::string(outcome.merged.begin(), outcome.merged.end()), "ZZbbCCWW");
}

TEST(ThreeWayMerge, ImagesOfDifferentSizesMergeNothing) {
    const auto base = bytes("aabb"), mine = bytes("aaXb"), theirs = bytes("aabbcc");
    // kUnits reaches past these short images, yet when the sizes differ the outcome is mine as it
    // stands, with no conflicts and no take.
    const MergeOutcome outcome = mergeThreeWay(base, mine, theirs, kUnits);
    EXPECT_EQ(outcome.merged, mine);
    EXPECT_TRUE(outcome.conflicts.empty());
    EXPECT_FALSE(outcome.tookTheirs);
}
