#pragma once
// Where the program finds its files.
//
// ProgramFolder is the folder of the running executable, always with a trailing "/", whatever
// the executable is called. The skin images live beside the executable; the data files
// (keymap.bin, MacroDefine.bin, VER.bin and the profile folder Configure) live there too,
// unless --data-dir=DIR names another folder for them.

#include "model/Language.h"
#include "model/Text.h"

#include <filesystem>
#include <string>

namespace quenlar {

// The folder of the given executable path, with a trailing "/".
std::string folderOfExecutable(const std::filesystem::path &executable);

// The folder of the running executable (read from /proc/self/exe), with a trailing "/".
// Falls back to the current folder when the link cannot be read.
std::string programFolder();

struct DataPaths {
    std::string programFolder; // the executable's folder, trailing "/"
    std::string dataFolder;    // where the data files live, trailing "/"

    std::filesystem::path keymapFile() const { return dataFolder + "keymap.bin"; }
    std::filesystem::path macroLibraryFile() const { return dataFolder + "MacroDefine.bin"; }
    std::filesystem::path versionFile() const { return dataFolder + "VER.bin"; }
    // The profile folder, without a trailing "/".
    std::filesystem::path profileFolder() const { return dataFolder + "Configure"; }
    // The skin images for the interface language, trailing "/"; always beside the executable.
    std::string skinFolder(Language language) const {
        return programFolder + (language == Language::Chinese ? "png/chinese/" : "png/english/");
    }
    // The firmware updater, started only if it exists.
    std::filesystem::path updaterProgram() const { return programFolder + "Quenlar UK_Update"; }
    // At start: a paired write a crash stopped is finished, and what writes killed before they
    // finished left in the data folder and the profile folder goes. Returns what is wrong with an
    // unfinished write's journal (kept aside, nothing renamed), for the user; empty otherwise.
    Text removeStaleTemporaries() const;
};

// The paths of a program living in `programFolder` whose data files are in `dataFolder` (the
// program's folder when empty). Both end with "/".
DataPaths dataPathsIn(const std::string &dataFolder, const std::string &programFolder);

} // namespace quenlar
