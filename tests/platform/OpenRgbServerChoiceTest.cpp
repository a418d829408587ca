// The window's remembered OpenRGB server choice: what a hand-edited file may hold, that what the
// window writes reads back, and the quenlar-ctl command line that serves the window's keyboard.

#include "platform/OpenRgbServerChoice.h"
#include "keymap/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include <sys/stat.h>

using namespace quenlar;
using quenlar::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

void writeText(const fs::path &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Each line of a file, and the choice it leaves; what is unusable keeps the default.
TEST(OpenRgbServerChoice, ReadsWhatAFileHoldsAndKeepsDefaultsForTheRest) {
    TempFolder folder;
    const fs::path file = folder.path() / "openrgb-server.conf";
    struct Case {
        std::string text;
        bool on;
        int port;
        std::string listen;
        int layer;
    };
    const Case cases[] = {
        {"", false, 6742, "127.0.0.1", 5},
        {"on=yes\nport=6800\nlisten=0.0.0.0\ndirect-layer=2\n", true, 6800, "0.0.0.0", 2},
        {"on=yes\r\nport=0\r\n", true, 0, "127.0.0.1", 5}, // written on Windows; port 0: any free port
        {"on=true\nport=70000\nlisten=localhost\ndirect-layer=6\n", false, 6742, "127.0.0.1", 5},
        {"port=-1\nport=12ab\nlisten=1.2.3\nlisten=1.2.3.4.\nlisten=256.0.0.1\ndirect-layer=0\n", false, 6742,
         "127.0.0.1", 5},
        {"# comment\n\nunknown=1\non\non=no\non=yes\n", true, 6742, "127.0.0.1", 5}, // the last line wins
    };
    for (const Case &c : cases) {
        writeText(file, c.text);
        const OpenRgbServerChoice choice = readOpenRgbServerChoice(file);
        EXPECT_EQ(choice.on, c.on) << c.text;
        EXPECT_EQ(choice.port, c.port) << c.text;
        EXPECT_EQ(choice.listen, c.listen) << c.text;
        EXPECT_EQ(choice.directLayer, c.layer) << c.text;
    }
    EXPECT_FALSE(readOpenRgbServerChoice(folder.path() / "missing.conf").on);
}

// The window writes the whole choice into a folder it makes; it reads back as written.
TEST(OpenRgbServerChoice, WhatIsWrittenReadsBack) {
    TempFolder folder;
    const fs::path file = folder.path() / "config" / "quenlar" / "openrgb-server.conf";
    OpenRgbServerChoice written;
    written.on = true;
    written.port = 7000;
    written.listen = "192.168.1.5";
    written.directLayer = 3;
    ASSERT_TRUE(writeOpenRgbServerChoice(written, file));
    const OpenRgbServerChoice read = readOpenRgbServerChoice(file);
    EXPECT_TRUE(read.on);
    EXPECT_EQ(read.port, 7000);
    EXPECT_EQ(read.listen, "192.168.1.5");
    EXPECT_EQ(read.directLayer, 3);
}

// A FIFO in the file's place is no choice, and is never waited on (the window reads the choice on
// its own thread when it starts).
TEST(OpenRgbServerChoice, AFifoInItsPlaceIsNotWaitedOn) {
    TempFolder folder;
    const fs::path file = folder.path() / "openrgb-server.conf";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return readOpenRgbServerChoice(file); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the FIFO was waited on";
    EXPECT_FALSE(read.get().on);
}

// The server runs on the window's keyboard and data folder, in the window's language; a virtual
// keyboard can be shared only through its state file.
TEST(OpenRgbServerChoice, ServesTheWindowsKeyboard) {
    OpenRgbServerChoice choice;
    choice.port = 0;
    choice.directLayer = 2;
    struct Case {
        ServedKeyboard keyboard;
        bool servable;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {{false, "", "", false},
         true,
         {"--device=hid", "--language=english", "openrgb-server", "--port=0", "--listen=127.0.0.1",
          "--direct-layer=2"}},
        {{true, "/tmp/kb.bin", "/data", true},
         true,
         {"--device=virtual:/tmp/kb.bin", "--data-dir=/data", "--language=chinese", "openrgb-server", "--port=0",
          "--listen=127.0.0.1", "--direct-layer=2"}},
        {{true, "", "", false},
         false,
         {"--device=virtual:", "--language=english", "openrgb-server", "--port=0", "--listen=127.0.0.1",
          "--direct-layer=2"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(servable(c.keyboard), c.servable);
        EXPECT_EQ(openRgbServerArguments(c.keyboard, choice), c.arguments);
    }
}

} // namespace
