/*
 * Checks the naming rules for profiles. makeProfileName and makeCopyName ask a predicate whether
 * each proposed name is taken, so each row fixes the name chosen after a set number of refusals.
 * Display names and file names are converted in both directions around the final ".bin", and typed
 * names are sorted by the problem they raise.
 */
#include "profile/ProfileNames.h"
#include "support/CatalogueText.h"

#include <gtest/gtest.h>

#include <set>

using namespace quenlar;

namespace {
// Everything that New would propose for the first n tries is taken.
NameTaken firstTaken(int n) {
    // Shared so that every copy of the returned predicate counts against one set. It answers
    // "taken" for the first n distinct names it is asked about and records them, and a name asked
    // about again is not counted twice. With n = 2 the first two proposals are refused and the
    // third is accepted.
    auto taken = std::make_shared<std::set<std::string>>();
    return [taken, n](const std::string &name) {
        if (static_cast<int>(taken->size()) < n) {
            taken->insert(name);
            return true;
        }
        return false;
    };
}
} // namespace

TEST(ProfileNames, NewNamesCountOnPastNine) {
    struct Row {
        int taken;
        const char *name;
    };
    // Each row gives the number of refused proposals and the name accepted next. After 0 refusals
    // the name is Profile_1, after 8 it is Profile_9, after 9 the tenth proposal is Profile010,
    // and after 99 it is Profile100.
    const Row rows[] = {{0, "Profile_1"},   {8, "Profile_9"},  {9, "Profile010"},
                        {97, "Profile098"}, {98, "Profile99"}, {99, "Profile100"}};
    for (const auto &row : rows)
        EXPECT_EQ(makeProfileName(firstTaken(row.taken)), row.name) << row.taken << " taken";
}

TEST(ProfileNames, CopyNamesKeepTheDoubleBlank) {
    const std::string english = copyNamePrefix().english();
    // The prefix is followed by two blanks. After k refusals the numbered form with k is taken,
    // for example "Copy of  Work 3" after 3.
    EXPECT_EQ(makeCopyName("Work", english, firstTaken(0)), "Copy of  Work");
    EXPECT_EQ(makeCopyName("Work", english, firstTaken(1)), "Copy of  Work 1");
    EXPECT_EQ(makeCopyName("Work", english, firstTaken(3)), "Copy of  Work 3");
    // Runs only when the catalogue provides a Chinese prefix.
    if (const auto chinese = quenlar::testing::chinese(copyNamePrefix())) {
        EXPECT_EQ(makeCopyName("Work", *chinese, firstTaken(0)), "复制  Work");
    }
}

// Each listed name stands for one file: only the final ".bin" is dropped, so x.bin and
// x.bin.bin list as "x" and "x.bin", and a typed name finds the file it is shown for.
TEST(ProfileNames, ShownNameDropsOnlyTheFinalBin) {
    EXPECT_EQ(profileDisplayName("Work.bin"), "Work");
    EXPECT_EQ(profileDisplayName("x.bin.bin"), "x.bin");
    EXPECT_EQ(profileDisplayName("my.binder.bin"), "my.binder");
    EXPECT_EQ(profileFileName("Work"), "Work.bin");
    EXPECT_EQ(profileFileName("Work.bin"), "Work.bin");
    EXPECT_EQ(profileFileName("my.binder"), "my.binder.bin");
}

TEST(ProfileNames, TypedNamesThatCannotBeStoredAreRefused) {
    struct Row {
        const char *what;
        std::string name;
        ProfileNameProblem problem;
    };
    // The length limit counts bytes of the whole file name. 251 bytes plus ".bin" make 255 and
    // pass, while 252 bytes make 256 and are refused.
    const Row rows[] = {
        {"ordinary", "Work", ProfileNameProblem::None},
        {"Chinese", "游戏", ProfileNameProblem::None},
        {"folder", "a/b", ProfileNameProblem::LeavesFolder},
        {"parent", "..x", ProfileNameProblem::LeavesFolder},
        {"only the extension", ".bin", ProfileNameProblem::Empty},
        {"line break", "two\nlines", ProfileNameProblem::ControlCharacter},
        {"escape", "a\x1b[31m", ProfileNameProblem::ControlCharacter},
        {"251 bytes fit with .bin", std::string(251, 'n'), ProfileNameProblem::None},
        {"252 bytes do not", std::string(252, 'n'), ProfileNameProblem::TooLong},
        {"ten thousand", std::string(10000, 'n'), ProfileNameProblem::TooLong},
    };
    for (const Row &row : rows)
        EXPECT_EQ(checkProfileName(row.name), row.problem) << row.what;
}
