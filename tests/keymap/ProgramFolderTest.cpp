/*
 * Tests the functions that locate the program and its data. folderOfExecutable cuts the path after
 * its last slash and keeps the slash. programFolder gives the folder of the running test binary.
 * dataPathsIn builds a DataPaths whose keymap, macro library, version and profile paths follow the
 * data folder, while the skin folders stay under the program folder.
 */
#include "keymap/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quenlar;

TEST(ProgramFolder, IsTheExecutablesFolderWhateverItsName) {
    struct Row {
        const char *executable;
        const char *folder;
    };
    const Row rows[] = {
        {"/opt/quenlar/Quenlar UK", "/opt/quenlar/"},
        {"/opt/quenlar/Quenlar UK.exe", "/opt/quenlar/"},
        {"/home/ann/bin/quenlar-renamed", "/home/ann/bin/"},
        // The program's own name inside a folder name must survive.
        {"/srv/Quenlar UK.exe/bin/Quenlar UK.exe", "/srv/Quenlar UK.exe/bin/"},
        {"/quenlar", "/"},
    };
    // The executable string is streamed into any failure message, so a failing row names itself.
    for (const auto &row : rows)
        EXPECT_EQ(folderOfExecutable(row.executable), row.folder) << row.executable;
}

TEST(ProgramFolder, RunningProgramFindsFilesBesideItself) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder must hold keymap_tests, the name this test binary runs under, which shows the
    // folder is the one holding the running program.
    EXPECT_TRUE(std::filesystem::exists(folder + "keymap_tests"));
}

TEST(ProgramFolder, DataFolderMovesOnlyTheDataFiles) {
    struct Row {
        const char *name;
        const char *dataDir;
        const char *dataFolder;
    };
    const Row rows[] = {
        {"none named: the program's folder", "", "/opt/q/"},
        {"named", "/var/lib/q", "/var/lib/q/"},
        {"trailing slash kept single", "/var/lib/q/", "/var/lib/q/"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty dataDir falls back to the program folder, and a slash is added only when
        // missing, so "/var/lib/q" and "/var/lib/q/" both give "/var/lib/q/".
        const DataPaths paths = dataPathsIn(row.dataDir, "/opt/q");
        EXPECT_EQ(paths.programFolder, "/opt/q/");
        EXPECT_EQ(paths.dataFolder, row.dataFolder);
        EXPECT_EQ(paths.keymapFile(), std::string(row.dataFolder) + "keymap.bin");
        EXPECT_EQ(paths.macroLibraryFile(), std::string(row.dataFolder) + "MacroDefine.bin");
        EXPECT_EQ(paths.versionFile(), std::string(row.dataFolder) + "VER.bin");
        EXPECT_EQ(paths.profileFolder(), std::string(row.dataFolder) + "Configure");
        // Skin folders stay under the program folder whatever the data folder is.
        EXPECT_EQ(paths.skinFolder(Language::English), "/opt/q/png/english/");
        EXPECT_EQ(paths.skinFolder(Language::Chinese), "/opt/q/png/chinese/");
    }
}
