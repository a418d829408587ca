#pragma once
// Names of profiles and of their files. A profile "Work" is the file Work.bin in the profile
// folder; the name shown for a file is its file name without the final ".bin", so that every
// listed name stands for one file of its own ("x" is x.bin, "x.bin" is x.bin.bin).

#include "model/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace quenlar {

using NameTaken = std::function<bool(const std::string &)>;

// The shown name of a profile file: the file name without its final ".bin".
std::string profileDisplayName(std::string_view fileName);

// The file name for a profile name typed by the user: ".bin" is appended unless the name
// already ends with it.
std::string profileFileName(std::string_view name);

// Whether two names would list alike once a final ".bin" is dropped: "x" and "x.bin" do. A typed
// or generated name that clashes with a listed one is refused, so that every listed name keeps
// acting on its own file and no name the user typed shows up as another's.
bool profileNamesClash(std::string_view a, std::string_view b);

// Profile_1 .. Profile_9, then Profile010 .. Profile098, then Profile99 and up: the first that
// is not taken.
std::string makeProfileName(const NameTaken &taken);

// The words a copy's name starts with, "Copy of " (ending in a blank); a copy's name is made in
// the interface language, so the caller gives these words in it.
Text copyNamePrefix();

// "Copy of  NAME" (two blanks: the prefix ends in one), then "Copy of  NAME 1", "... 2" and so
// on, with `prefix` the interface language's copyNamePrefix(). The first that is not taken.
std::string makeCopyName(const std::string &source, const std::string &prefix, const NameTaken &taken);

// The longest profile file name the system keeps (bytes of UTF-8, ".bin" included).
inline constexpr std::size_t kMaxProfileFileNameBytes = 255;

enum class ProfileNameProblem { None, Empty, LeavesFolder, ControlCharacter, TooLong };
// A name the user typed must stay inside the profile folder: no "/", "\" or "..". It must leave
// something to show once ".bin" is removed, hold no control character (a line break would break
// the lists that show it), and its file name must fit the system's limit.
ProfileNameProblem checkProfileName(std::string_view name);

} // namespace quenlar
