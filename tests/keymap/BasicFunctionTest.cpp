/*
 * Tests the catalogue of basic functions. A function is found by its exact English name, or by the
 * name as a given rendering function shows it, and can be found back from its KeyAction. The
 * catalogue's order and groups, and the labels of assignment categories and pages, are checked as
 * well.
 */
#include "keymap/BasicFunction.h"

#include "keymap/AssignmentCategory.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace quenlar;

TEST(BasicFunction, NamesAreMatchedExactlyByTheirEnglishWords) {
    struct Row {
        const char *name;
        bool found;
        KeyAction action;
    };
    const Row rows[] = {
        {"Task Management", true, {0, 0xE0, 0xE2, 0x4C}},
        {"Homepage", true, {3, 0, 0x23, 0x02}},
        {"Media Player", true, {3, 0, 0x83, 0x01}},
        {"Max", true, {0, 0xE2, 0x2C, 0x1B}},
        {"Search", true, {0, 0xE3, 0x09, 0}},
        {"Close", true, {0, 0xE2, 0x3D, 0}},
        {"任务管理器", false, {}},
        {"task management", false, {}},
        {"Media", false, {}}, // a group, not a function
        {"", false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto function = findBasicFunction(row.name);
        ASSERT_EQ(function.has_value(), row.found);
        if (row.found) {
            EXPECT_EQ(function->action, row.action);
            // The reverse lookup by action must land on the same entry; STREQ compares the name
            // text, not the pointers.
            EXPECT_STREQ(findBasicFunction(row.action)->englishName, function->englishName);
        }
    }
}

// Names as some language shows them: every name goes through the given lookup, and only an exact
// match counts.
TEST(BasicFunction, NamesAreMatchedAsALanguageShowsThem) {
    // A rendering that shows every English name in upper case. The lookup compares the request
    // against this rendering, which is why the mixed-case English name is not found.
    const auto shouted = [](const Text &text) {
        std::string words = text.english();
        for (char &c : words)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return words;
    };
    ASSERT_TRUE(findBasicFunction("TASK MANAGEMENT", shouted));
    EXPECT_EQ(findBasicFunction("TASK MANAGEMENT", shouted)->action, (KeyAction{0, 0xE0, 0xE2, 0x4C}));
    EXPECT_FALSE(findBasicFunction("Task Management", shouted));
    EXPECT_FALSE(findBasicFunction("MEDIA", shouted)); // a group
}

// The catalogue has 23 entries in tree order: the first has an empty group, index 2 is in Media,
// index 10 in Shortcut and the last in Windows.
TEST(BasicFunction, CatalogueKeepsTheTreeOrderAndGroups) {
    const auto all = basicFunctions();
    ASSERT_EQ(all.size(), 23u);
    EXPECT_STREQ(all.front().englishName, "Search");
    EXPECT_STREQ(all.front().englishGroup, "");
    EXPECT_EQ(all[2].group().english(), "Media");
    EXPECT_EQ(all[10].group().english(), "Shortcut");
    EXPECT_STREQ(all.back().englishName, "Close");
    EXPECT_EQ(all.back().group().english(), "Windows");
    EXPECT_STREQ(all.back().name().context(), kBasicFunctionContext);
    // F1's plain usage is the action of no basic function.
    EXPECT_FALSE(findBasicFunction(KeyAction{0, 0, 0x3A, 0}));
}

TEST(AssignmentCategory, LabelsAndPageTitles) {
    EXPECT_EQ(categoryLabel(AssignmentCategory::OpenFolder).english(), "Open Folder");
    EXPECT_EQ(categoryLabel(AssignmentCategory::Combine).english(), "Combine");
    // RestoreKey has no label text.
    EXPECT_TRUE(categoryLabel(AssignmentCategory::RestoreKey).empty());
    EXPECT_EQ(pageTitle(AssignmentPage::SingleCombine).english(), "Single/Combine");
}
