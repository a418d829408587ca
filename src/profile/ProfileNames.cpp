/*
 * Converts between shown profile names and their file names, checks names the user types, and
 * generates fresh names for New and Copy. Generation loops until the caller's NameTaken callback
 * refuses no more, so whether a name counts as free is decided entirely by the caller.
 */
#include "profile/ProfileNames.h"

#include <algorithm>

namespace quenlar {

namespace {
// The match is case-sensitive, and only one final ".bin" is stripped or added.
constexpr std::string_view kExtension = ".bin";
}

std::string profileDisplayName(std::string_view fileName) {
    if (fileName.ends_with(kExtension))
        fileName.remove_suffix(kExtension.size());
    return std::string(fileName);
}

std::string profileFileName(std::string_view name) {
    std::string file(name);
    if (!name.ends_with(kExtension))
        file += kExtension;
    return file;
}

// For example "x" and "x.bin" both show as "x" and so clash.
bool profileNamesClash(std::string_view a, std::string_view b) {
    return profileDisplayName(a) == profileDisplayName(b);
}

// There is no upper bound: the loop ends only when taken() accepts a candidate.
std::string makeProfileName(const NameTaken &taken) {
    for (int i = 1;; ++i) {
        std::string candidate;
        if (i < 10)
            candidate = "Profile_" + std::to_string(i);
        else if (i <= 98)
            candidate = "Profile0" + std::to_string(i);
        else
            candidate = "Profile" + std::to_string(i);
        if (!taken(candidate))
            return candidate;
    }
}

Text copyNamePrefix() {
    return QUENLAR_TEXT("ProfileNames", "Copy of ");
}

std::string makeCopyName(const std::string &source, const std::string &prefix, const NameTaken &taken) {
    const std::string base = prefix + " " + source;
    if (!taken(base))
        return base;
    // Numbering starts at 1, after the unnumbered name has been refused.
    for (int n = 1;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken(candidate))
            return candidate;
    }
}

ProfileNameProblem checkProfileName(std::string_view name) {
    // Tested first, so a name such as "../a" is reported as leaving the folder before any other
    // problem.
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return ProfileNameProblem::LeavesFolder;
    // Going through the file name makes "" and ".bin" both empty: each becomes ".bin", which shows
    // as "".
    if (profileDisplayName(profileFileName(name)).empty())
        return ProfileNameProblem::Empty;
    // Bytes below 0x20 and DEL; UTF-8 sequences never contain them.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return ProfileNameProblem::ControlCharacter;
    // The limit applies with ".bin" added: a 251-byte name gives 255 bytes and passes, while a
    // 252-byte one gives 256 and is TooLong.
    if (profileFileName(name).size() > kMaxProfileFileNameBytes)
        return ProfileNameProblem::TooLong;
    return ProfileNameProblem::None;
}

} // namespace quenlar
