// Creating, deleting and renaming macros in the manager's working table, and the options that
// travel with a macro (loop count, delay mode).
#include "MacroTestSupport.h"

#include "macro/MacroLibraryFile.h"

#include <filesystem>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::test;

namespace {
// Collects the names of the first macroCount() records in index order, so a test can compare the
// whole visible list, order included, in one check. An empty session gives an empty vector.
std::vector<std::u16string> listed(const MacroEditSession &session) {
    std::vector<std::u16string> names;
    for (int i = 0; i < session.macroCount(); ++i)
        names.emplace_back(session.macroName(i));
    return names;
}
} // namespace

// Each row fills the first records of a fresh table with the listed names and checks the name
// makeNewMacroName proposes. The expected results show that the lowest free Macro_NNN number is
// taken. For example, {Macro_002, Macro_003} gives Macro_001. Names differing in case or by a
// trailing space, or names outside the pattern, do not take a number.
TEST(MacroLibrary, NewMacroNames) {
    struct Row {
        const char *name;
        std::vector<std::u16string> existing;
        std::u16string expected;
    };
    // For n = 1..9 the name is "Macro_00" plus one digit. For n = 10..31 it is "Macro_0" plus the
    // tens and units digits, so n = 31 gives '3', '1' and "Macro_031". thirtyOne therefore holds
    // Macro_001 to Macro_031, and the next free name is Macro_032.
    std::vector<std::u16string> nine, thirtyOne;
    for (int n = 1; n <= 9; ++n)
        nine.push_back(u"Macro_00" + std::u16string(1, static_cast<char16_t>(u'0' + n)));
    thirtyOne = nine;
    for (int n = 10; n <= 31; ++n)
        thirtyOne.push_back(u"Macro_0" +
                            std::u16string{static_cast<char16_t>(u'0' + n / 10), static_cast<char16_t>(u'0' + n % 10)});
    const Row rows[] = {
        {"empty library", {}, u"Macro_001"},
        {"one macro", {u"Macro_001"}, u"Macro_002"},
        {"a gap is reused", {u"Macro_002", u"Macro_003"}, u"Macro_001"},
        {"comparison is exact", {u"macro_001", u"Macro_001 "}, u"Macro_001"},
        {"renamed macros do not count", {u"Fire", u"Macro_001"}, u"Macro_002"},
        {"tenth", nine, u"Macro_010"},
        {"thirty-second", thirtyOne, u"Macro_032"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new table for every row keeps names from an earlier row out of the next one.
        auto table = std::make_unique<MacroTable>();
        // Names go into records 0, 1, 2… in order, and every later record stays unnamed.
        for (std::size_t i = 0; i < row.existing.size(); ++i)
            setMacroName((*table)[i], row.existing[i]);
        EXPECT_EQ(makeNewMacroName(*table), row.expected);
    }
}

using MacroLibrarySession = SessionFixture;

TEST_F(MacroLibrarySession, NewAppendsAndReusesDeletedNames) {
    openWith({});
    EXPECT_EQ(session->macroCount(), 0);
    EXPECT_FALSE(session->selectedMacro());
    // With no macro selected, the loop field is empty and both modes are off, rather than showing
    // a default count.
    EXPECT_EQ(session->loopFieldText(), "");
    EXPECT_FALSE(session->loopMode());
    EXPECT_FALSE(session->delayMode());

    ASSERT_TRUE(session->newMacro());
    ASSERT_TRUE(session->newMacro());
    EXPECT_EQ(listed(*session), (std::vector<std::u16string>{u"Macro_001", u"Macro_002"}));
    // The macro just created becomes the selected one and starts with a loop count of 1, which the
    // loop field mirrors as "1".
    EXPECT_EQ(session->selectedMacro(), 1);
    EXPECT_EQ(session->workingTable()[1].loopCount, 1);
    EXPECT_EQ(session->loopFieldText(), "1");

    // Deleting index 0 moves Macro_002 down to index 0. The next new macro is then appended at
    // index 1 and takes the freed number 001, so list order no longer follows name order.
    session->selectMacro(0);
    session->deleteMacro();
    ASSERT_TRUE(session->newMacro());
    EXPECT_EQ(listed(*session), (std::vector<std::u16string>{u"Macro_002", u"Macro_001"}));
    EXPECT_EQ(session->selectedMacro(), 1);
    EXPECT_FALSE(session->workingTable()[2].named());
    // openWith({}) left the master table empty, so it must still equal a default table after all
    // these edits.
    EXPECT_EQ(*master, MacroTable{}) << "only the working copy changes";
}

TEST_F(MacroLibrarySession, NewStopsRecordingAndStartsFromCleanOptions) {
    openWith({u"Macro_001"});
    session->toggleDelayMode();
    session->toggleLoopMode();
    session->setLoopFieldText("7");
    // Recording starts and one tap lands in Macro_001, which is what installs the hook checked
    // next.
    session->toggleRecording();
    tap('A');
    ASSERT_TRUE(hook.installed);

    ASSERT_TRUE(session->newMacro());
    EXPECT_FALSE(session->recording());
    EXPECT_FALSE(session->hookActive());
    EXPECT_FALSE(hook.installed);
    EXPECT_FALSE(session->delayMode());
    EXPECT_FALSE(session->loopMode());
    EXPECT_EQ(session->loopFieldText(), "1");
    EXPECT_TRUE(session->lines().empty());
    EXPECT_EQ(session->buffer(), MacroEditBuffer{});
    // The existing macro sits at index 0, so the new one is the record at index 1.
    const MacroRecord &created = session->workingTable()[1];
    EXPECT_EQ(created.nameView(), u"Macro_002");
    EXPECT_EQ(created.loopCount, 1);
    EXPECT_EQ(created.deviceEvents, MacroStream{});
    // The macro recorded before keeps what it got.
    EXPECT_EQ(head(session->workingTable()[0].hostEvents, 4), (std::vector<int>{0x01, 'A', 0x81, 'A'}));
}

// Thirty-two creations fill Macro_001 to Macro_032. A thirty-third is refused and leaves the
// working table byte for byte unchanged.
TEST_F(MacroLibrarySession, NoMoreThanThirtyTwoMacros) {
    openWith({});
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(session->newMacro());
    EXPECT_EQ(session->workingTable()[31].nameView(), u"Macro_032");
    const MacroTable before = session->workingTable();
    EXPECT_FALSE(session->newMacro());
    EXPECT_EQ(session->workingTable(), before);
    EXPECT_EQ(session->macroCount(), 32);
}

// Each row records a distinct key into every macro ('A' into macro 0, 'B' into macro 1…), deletes
// one, and then checks names, events and the new selection. Deleting the last macro selects the
// one before it; otherwise the macro that slides into the freed index is selected; deleting the
// only macro leaves nothing selected.
TEST_F(MacroLibrarySession, DeleteClosesTheGapAndSelectsANeighbour) {
    struct Row {
        const char *name;
        int macros;
        int selected;
        std::optional<int> selectedAfter;
        std::vector<std::u16string> namesAfter;
    };
    const Row rows[] = {
        {"first of three", 3, 0, 0, {u"Macro_002", u"Macro_003"}},
        {"middle of three", 3, 1, 1, {u"Macro_001", u"Macro_003"}},
        {"last of three", 3, 2, 1, {u"Macro_001", u"Macro_002"}},
        {"the only one", 1, 0, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        openWith({});
        for (int i = 0; i < row.macros; ++i)
            ASSERT_TRUE(session->newMacro());
        // Give every macro its own events so that a move is visible.
        for (int i = 0; i < row.macros; ++i) {
            session->selectMacro(i);
            session->toggleRecording();
            tap('A' + i);
            session->toggleRecording();
        }
        // The selection is set after the recording loop, which had moved it to the last macro.
        session->selectMacro(row.selected);
        session->deleteMacro();
        EXPECT_EQ(listed(*session), row.namesAfter);
        EXPECT_EQ(session->selectedMacro(), row.selectedAfter);
        // After the gap closes, the record just past the remaining macros must be fully reset to a
        // default record, not just unnamed.
        EXPECT_FALSE(session->workingTable()[row.macros - 1].named()) << "the record after the last macro is free";
        EXPECT_EQ(session->workingTable()[row.macros - 1], MacroRecord{});
        for (int i = 0; i < session->macroCount(); ++i) {
            // Positions before the deleted one keep their macro, and later positions hold the one
            // that was one slot further on. Deleting the middle of three gives i = 0 → 'A' and i =
            // 1 → 'C'.
            const int original = i < row.selected ? i : i + 1;
            // Byte 1 of the host stream is the key code of the first event, the press recorded for
            // that macro.
            EXPECT_EQ(session->workingTable()[i].hostEvents[1], 'A' + original) << i;
        }
        if (row.selectedAfter) {
            // The newly selected macro's events are in the list.
            const uint8_t vk = session->workingTable()[*row.selectedAfter].hostEvents[1];
            // The event list is rebuilt for the newly selected macro: one press line and one
            // release line for its key.
            EXPECT_EQ(lineTexts(),
                      (std::vector<std::string>{keyLineText(keys.name(vk), false), keyLineText(keys.name(vk), true)}));
        } else {
            EXPECT_TRUE(session->lines().empty());
        }
    }
}

// Every row expects exactly one confirmation question, even when nothing is selected. The
// missing-selection notice is expected only when the answer is yes, and a cancelled or unselected
// delete keeps both macros.
TEST_F(MacroLibrarySession, DeleteAsksFirstAndNeedsASelection) {
    struct Row {
        const char *name;
        Language language;
        bool answer;
        bool selected;
        std::vector<Shown> informed;
        int macrosAfter;
    };
    const Row rows[] = {
        {"cancelled", Language::English, false, true, {}, 2},
        {"confirmed", Language::English, true, true, {}, 1},
        {"nothing selected",
         Language::English,
         true,
         false,
         {{"Please select a Macro file to delete\n", "Macro Manager"}},
         2},
        {"nothing selected, Chinese", Language::Chinese, true, false, {{"请选择一个宏指令文件删除\n", "宏管理"}}, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The Chinese row needs the translation catalogue and is skipped in builds without it.
        if (row.language == Language::Chinese && !quenlar::testing::kHaveCatalogue)
            continue;
        // Prompts are reset per row so the question and notice counts belong to this row alone.
        prompts = ScriptedPrompts{};
        prompts.confirmAnswer = row.answer;
        openWith({u"Macro_001", u"Macro_002"}, row.language);
        if (!row.selected)
            session->selectMacro(std::nullopt);
        session->deleteMacro();
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.question(0), row.language == Language::English
                                           ? (Shown{"Confirm to delete?", "Macro Manager"})
                                           : (Shown{"确认删除吗？", "宏管理"}));
        EXPECT_EQ(prompts.shownNotices(), row.informed);
        EXPECT_EQ(session->macroCount(), row.macrosAfter);
    }
}

// Macro 0 is selected at opening, so it is the one being recorded and then deleted. After that,
// Macro_002 moves to index 0, and its device stream must stay empty because the hook is gone.
TEST_F(MacroLibrarySession, DeleteStopsRecording) {
    openWith({u"Macro_001", u"Macro_002"});
    session->toggleRecording();
    ASSERT_TRUE(hook.installed);
    session->deleteMacro();
    EXPECT_FALSE(session->recording());
    EXPECT_FALSE(session->hookActive());
    EXPECT_FALSE(hook.installed);
    // Keys arriving afterwards are not recorded anywhere.
    tap('A');
    EXPECT_EQ(session->workingTable()[0].deviceEvents, MacroStream{});
}

// A name is accepted with 1 to 254 UTF-16 units and no control characters. An embedded null, a
// newline and a tab are all refused, as are 255 units and an empty name. Every case is run in both
// languages, and each refusal shows one notice and leaves the record as it was.
TEST_F(MacroLibrarySession, RenameRefusesNamesThatDoNotFitTheirField) {
    struct Row {
        const char *name;
        std::u16string newName;
        bool accepted;
    };
    const Row rows[] = {
        {"ordinary", u"Fire combo", true},
        {"Chinese", u"火焰连招", true},
        {"254 units", std::u16string(254, u'n'), true},
        {"255 units", std::u16string(255, u'n'), false},
        {"far too long", std::u16string(1000, u'n'), false},
        {"empty", u"", false},
        {"null inside", std::u16string(u"ab\0cd", 5), false},
        {"line break", u"two\nlines", false},
        {"tab", u"a\tb", false},
    };
    for (const Language language : {Language::English, Language::Chinese}) {
        if (language == Language::Chinese && !quenlar::testing::kHaveCatalogue)
            continue;
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            prompts = ScriptedPrompts{};
            openWith({u"Macro_001", u"Macro_002"}, language);
            // Taken by value so the refusal check can compare the whole record against its state
            // before the call.
            const MacroRecord before = session->workingTable()[1];
            EXPECT_EQ(session->renameMacro(1, row.newName), row.accepted);
            const MacroRecord &after = session->workingTable()[1];
            if (row.accepted) {
                EXPECT_EQ(after.nameView(), row.newName);
                EXPECT_TRUE(prompts.notices.empty());
                // The stored name must be terminated right after the new text, so no tail of a
                // longer earlier name survives.
                EXPECT_EQ(after.name[row.newName.size()], u'\0');
            } else {
                EXPECT_EQ(after, before);
                ASSERT_EQ(prompts.notices.size(), 1u);
                EXPECT_EQ(prompts.notice(0),
                          language == Language::English
                              ? (Shown{"A macro name must have 1 to 254 characters and no line breaks or other "
                                       "control characters.\n",
                                       "Macro Manager"})
                              : (Shown{"宏名称必须为1到254个字符，且不能包含换行等控制字符。\n", "宏管理器"}));
            }
            EXPECT_EQ(session->macroCount(), 2) << "the macros after it stay listed";
        }
    }
}

TEST_F(MacroLibrarySession, RenamedMacroBecomesTheOneBeingEdited) {
    // The master is edited after openWith, so open is called again to reload the working copy with
    // these events.
    openWith({u"Macro_001", u"Macro_002"});
    (*master)[1].deviceEvents = streamOf({0x01, 0x05, 0x81, 0x05});
    (*master)[1].hostEvents = streamOf({0x01, 'B', 0x81, 'B'});
    session->open(*master);
    ASSERT_EQ(session->selectedMacro(), 0);
    ASSERT_TRUE(session->renameMacro(1, u"Second"));
    EXPECT_EQ(session->selectedMacro(), 1);
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"B  dn", "B  up"}));
    // An edit now lands in the renamed macro, not in the one selected before.
    session->selectLine(1);
    // The click is inserted after the "B  up" line, so the renamed macro's host stream gains 0x01,
    // 0xF0, 0x81, 0xF0 after its own four bytes, while macro 0 stays empty.
    session->insertMouseKey(MouseButton::Left, MouseKeyAction::Click);
    EXPECT_EQ(session->workingTable()[0].deviceEvents, MacroStream{});
    EXPECT_EQ(head(session->workingTable()[1].hostEvents, 8),
              (std::vector<int>{0x01, 'B', 0x81, 'B', 0x01, 0xF0, 0x81, 0xF0}));
}

TEST_F(MacroLibrarySession, RenameReachesTheFileOnlyWithOk) {
    // The process id in the file name keeps concurrent test runs from sharing one temporary file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quenlar-macro-rename-" + std::to_string(::getpid()) + ".bin");
    openWith({u"Macro_001"});
    ASSERT_TRUE(saveMacroLibrary(file, *master));

    // Cancel: the caller throws the working table away.
    ASSERT_TRUE(session->renameMacro(0, u"Jump"));
    // Closing without accept discards the working copy, so the master keeps the old name.
    session->close();
    EXPECT_EQ((*master)[0].nameView(), u"Macro_001");

    // OK: the caller copies the working table into the master table and saves it.
    session->open(*master);
    ASSERT_TRUE(session->renameMacro(0, u"Jump"));
    *master = session->accept();
    ASSERT_TRUE(saveMacroLibrary(file, *master));
    auto loaded = std::make_unique<MacroTable>();
    ASSERT_TRUE(loadMacroLibrary(file, *loaded));
    EXPECT_EQ((*loaded)[0].nameView(), u"Jump");
    std::filesystem::remove(file);
}

// An opening shows a stored 0 as "0" with looping off and keeps it. A later selection turns that 0
// into 1 and writes it back. With looping on, the field feeds the count directly: "12" gives 12
// and "" gives 0. Turning looping off resets both the field and the count to 1, whatever the field
// held.
TEST_F(MacroLibrarySession, LoopCountFollowsTheLoopField) {
    openWith({u"Macro_001", u"Macro_002"});
    (*master)[0].loopCount = 0;
    (*master)[1].loopCount = 5;
    (*master)[1].delayFlag = 1;
    session->open(*master);
    // At opening, the first macro shows its stored count as it is, and keeps it.
    EXPECT_EQ(session->loopFieldText(), "0");
    EXPECT_FALSE(session->loopMode());
    EXPECT_EQ(session->workingTable()[0].loopCount, 0);

    session->selectMacro(1);
    EXPECT_EQ(session->loopFieldText(), "5");
    EXPECT_TRUE(session->loopMode());
    EXPECT_TRUE(session->delayMode());

    // Selected later, a stored 0 shows as 1 with looping off, and the macro now holds the 1 shown.
    session->selectMacro(0);
    EXPECT_EQ(session->loopFieldText(), "1");
    EXPECT_FALSE(session->loopMode());
    EXPECT_FALSE(session->delayMode());
    EXPECT_EQ(session->workingTable()[0].loopCount, 1);
    EXPECT_EQ(session->workingTable()[1].loopCount, 5);

    session->toggleLoopMode();
    session->setLoopFieldText("12");
    EXPECT_EQ(session->workingTable()[0].loopCount, 12);
    session->setLoopFieldText("");
    EXPECT_EQ(session->workingTable()[0].loopCount, 0);
    session->setLoopFieldText("999");
    session->toggleLoopMode();
    EXPECT_EQ(session->loopFieldText(), "1");
    EXPECT_EQ(session->workingTable()[0].loopCount, 1);

    // OK takes the loop field into the selected macro while looping is on.
    session->toggleLoopMode();
    session->setLoopFieldText("42");
    EXPECT_EQ(session->accept()[0].loopCount, 42);
}

// Ticking the delay box changes only the session's mode. The flag reaches the record with the next
// change to the macro, here the first recorded key, which also stores the loop count of 1.
TEST_F(MacroLibrarySession, OptionsAreStoredWithTheNextChange) {
    openWith({u"Macro_001"});
    session->toggleDelayMode();
    EXPECT_EQ(selectedRecord().delayFlag, 0) << "ticking the box alone writes nothing";
    session->toggleRecording();
    tap('A');
    EXPECT_EQ(selectedRecord().delayFlag, 1);
    EXPECT_EQ(selectedRecord().loopCount, 1);
}
