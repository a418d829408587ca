/*
 * Tests runHostAction, which takes a key code and the host key records and asks a RecordingShell
 * to open the path of the matching record. Each case builds fresh records with the virtual keys
 * filled in, assigns categories and paths to chosen records, and runs the action once. It then
 * checks the returned outcome and the single call the shell recorded, or that no call was made.
 * Further tests cover a shell that refuses, a damaged path with no terminator, and whether UTF-8
 * validity matches a lossless round trip through UTF-16.
 */
#include "keymap/HostAction.h"

#include "keymap/RecordingShell.h"
#include "keymap/Utf16.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

// Record indices into HostKeyRecords. Fn sits before App, which the shared-code case relies on.
constexpr int kF1 = 1, kFn = 100, kApp = 101;
// Category values stored in a record. Category 0 has no action, so a record left with a path but
// category 0 yields NoRecord.
constexpr uint8_t kOpenFolder = 7, kStartup = 5, kPlaySound = 4, kOpenFile = 6;

struct Assigned {
    int record;
    uint8_t category;
    std::u16string path;
};

struct Case {
    const char *name;
    std::vector<Assigned> assigned;
    uint32_t code;
    HostActionOutcome outcome;
    std::optional<RecordingShell::Call> call;
};

// Builds records whose virtual keys come from the key table, so a code finds its key's record
// (F1's record matches 0x70). Each assignment then sets a category and path, and a later entry for
// the same record overwrites an earlier one.
std::unique_ptr<HostKeyRecords> recordsWith(const std::vector<Assigned> &assigned) {
    auto records = std::make_unique<HostKeyRecords>();
    fillVirtualKeys(*records);
    for (const auto &a : assigned) {
        (*records)[a.record].category = a.category;
        (*records)[a.record].setActionPath(a.path);
    }
    return records;
}

} // namespace

TEST(HostAction, OpensThePathOfTheFirstMatchingRecord) {
    using O = HostActionOutcome;
    using Call = RecordingShell::Call;
    // Worked cases: 0x170 keeps only its low byte 0x70, so it still finds F1. A startup program
    // runs in the part of its path before the last slash, and "/run" gives "/". A path that is
    // empty, has no slash, or ends in a slash names no file, so nothing is opened.
    const std::vector<Case> cases = {
        {"open folder",
         {{kF1, kOpenFolder, u"/home/ann/Music"}},
         0x70,
         O::Started,
         Call{"folder", "/home/ann/Music", {}}},
        {"only the low byte of the code counts",
         {{kF1, kOpenFolder, u"/home/ann/Music"}},
         0x170,
         O::Started,
         Call{"folder", "/home/ann/Music", {}}},
        {"startup runs the program in its folder",
         {{kF1, kStartup, u"/opt/game/bin/run"}},
         0x70,
         O::Started,
         Call{"program", "/opt/game/bin/run", "/opt/game/bin"}},
        {"program in the root folder", {{kF1, kStartup, u"/run"}}, 0x70, O::Started, Call{"program", "/run", "/"}},
        {"play sound", {{kF1, kPlaySound, u"/m/song.mp3"}}, 0x70, O::Started, Call{"document", "/m/song.mp3", {}}},
        {"open file",
         {{kF1, kOpenFile, u"/home/ann/notes.txt"}},
         0x70,
         O::Started,
         Call{"document", "/home/ann/notes.txt", {}}},
        {"path in Chinese",
         {{kF1, kOpenFile, u"/home/ann/\u97F3\u4E50/a.txt"}},
         0x70,
         O::Started,
         Call{"document", "/home/ann/\xE9\x9F\xB3\xE4\xB9\x90/a.txt", {}}},
        {"a stale path of a key given another category",
         {{kF1, 0, u"/home/ann/Music"}},
         0x70,
         O::NoRecord,
         std::nullopt},
        {"Fn and App share code 93: the Fn record wins",
         {{kApp, kOpenFile, u"/app.txt"}, {kFn, kOpenFile, u"/fn.txt"}},
         93,
         O::Started,
         Call{"document", "/fn.txt", {}}},
        {"root folder names no file", {{kF1, kOpenFolder, u"/"}}, 0x70, O::NothingToOpen, std::nullopt},
        {"trailing slash names no file", {{kF1, kOpenFolder, u"/home/ann/"}}, 0x70, O::NothingToOpen, std::nullopt},
        {"path without a slash", {{kF1, kOpenFolder, u"Music"}}, 0x70, O::NothingToOpen, std::nullopt},
        {"empty path", {{kF1, kOpenFile, u""}}, 0x70, O::NothingToOpen, std::nullopt},
        {"no record for the code", {{kF1, kOpenFolder, u"/home/ann/Music"}}, 0x71, O::NoRecord, std::nullopt},
    };
    // Each case gets its own records and shell, so calls from one case never show up in the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = recordsWith(c.assigned);
        RecordingShell shell;
        EXPECT_EQ(runHostAction(c.code, *records, shell), c.outcome);
        if (c.call) {
            // The size is asserted first so that calls[0] is never read from an empty list.
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(shell.calls[0], *c.call);
        } else {
            EXPECT_TRUE(shell.calls.empty());
        }
    }
}

TEST(HostAction, RefusalOfTheDesktopIsReported) {
    const auto records = recordsWith({{kF1, kOpenFile, u"/home/ann/notes.txt"}});
    RecordingShell shell;
    // A shell that does not accept the request turns a found path into Failed rather than Started.
    shell.accept = false;
    EXPECT_EQ(runHostAction(0x70, *records, shell), HostActionOutcome::Failed);
}

TEST(HostAction, DamagedRecordWithoutTerminatorReadsAtMost255Units) {
    auto records = recordsWith({});
    HostKeyRecord &record = (*records)[kF1];
    record.category = kOpenFile;
    // actionPath holds 512 bytes, read as little-endian UTF-16 units, and filling it with 'a'
    // makes 256 units of 0x6161.
    record.actionPath.fill('a'); // 256 units of U+6161, no terminator
    record.actionPath[0] = '/';
    record.actionPath[1] = 0;
    // Bytes 2 and 3 form the unit 0xD800, a high surrogate with no low surrogate after it.
    record.actionPath[2] = 0x00; // an unpaired surrogate after the slash
    record.actionPath[3] = 0xD8;
    RecordingShell shell;
    EXPECT_EQ(runHostAction(0x70, *records, shell), HostActionOutcome::Started);
    ASSERT_EQ(shell.calls.size(), 1u);
    // At most 255 units are read: the slash, the lone surrogate and 253 of the 254 remaining
    // units, so 1 + 1 + 253 = 255.
    std::string expected = "/\xEF\xBF\xBD"; // the slash, then U+FFFD for the lone surrogate
    for (int i = 0; i < 253; ++i)
        expected += "\xE6\x85\xA1"; // U+6161
    EXPECT_EQ(shell.calls[0].path, expected);
}

// A path a user types reaches a record only when it is UTF-8 text: exactly the texts that the
// conversion to the record's UTF-16 takes whole, and back to the same bytes, are valid.
TEST(HostAction, OnlyTextThatConvertsWholeIsValidUtf8) {
    struct Text {
        const char *name;
        std::string bytes;
        bool valid;
    };
    const std::vector<Text> texts = {
        {"empty", "", true},
        {"ASCII", "/home/me/notes.txt", true},
        {"Chinese", "/音乐/笔记.txt", true},
        {"outside the first plane", "/\xF0\x9F\x93\x81", true},
        {"the replacement character itself", "/\xEF\xBF\xBD", true},
        {"Latin-1 bytes", "x\xFF\xFE.txt", false},
        {"a stray continuation byte",
         "a\x80"
         "b",
         false},
        {"a sequence cut short at the end", "ab\xE4\xB8", false},
        {"a sequence cut short by ASCII",
         "\xE4"
         "a\xB8",
         false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an encoded surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    // Both checks must agree for every text: valid input converts to UTF-16 and back to the same
    // bytes, and invalid input comes back different.
    for (const Text &text : texts) {
        EXPECT_EQ(isValidUtf8(text.bytes), text.valid) << text.name;
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text.bytes)) == text.bytes, text.valid) << text.name;
    }
}
