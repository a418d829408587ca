#pragma once
// Everything the program asks of the user: questions, notices, file and folder choosers. The
// program answers with message boxes and file dialogs (QtUserPrompts); tests answer from a
// script. Questions and notices arrive as Texts, which the answering side shows in the
// interface language; the choosers' filters are patterns with the window's own words.

#include "model/Text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quenlar {

// What the chooser of a file a key opens (a sound, a program, any file) lists and takes. The
// chosen file must exist; what the user types is taken as it is, no suffix added.
struct ChooserFilter {
    // Name filters, the first one selected: "Audio files (*.mp3 *.wav)".
    std::vector<std::string> nameFilters;
    // Set for the chooser of a program to start: it lists only programs (isProgramFile) and
    // refuses any other file with this message.
    std::string notAProgramMessage;
    bool programsOnly() const { return !notAProgramMessage.empty(); }
};

// A program a key can start: an executable file, or a desktop entry (.desktop), which is started
// through the desktop.
inline bool isProgramFile(const std::filesystem::path &file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    if (file.extension() == ".desktop")
        return true;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// The answers to a question about changes that are not kept yet.
enum class ChangesChoice { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // Save / Discard / Cancel about changes not kept yet. Where only yes and no can be asked
    // (a terminal), yes saves and no discards.
    virtual ChangesChoice askAboutChanges(const Text &text, const Text &caption) {
        return confirm(text, caption) ? ChangesChoice::Save : ChangesChoice::Discard;
    }
    // A yes/no (or OK/Cancel) question; true for yes/OK.
    virtual bool confirm(const Text &text, const Text &caption) = 0;
    // A notice with an OK button.
    virtual void inform(const Text &text, const Text &caption) = 0;
    // A text in the interface language, for words that become data the user sees later (the
    // name of a profile's copy).
    virtual std::string interfaceText(const Text &text) = 0;
    // File choosers; nullopt when the user cancels. filter is e.g. "Profile (*.bin)". The open
    // chooser takes only a file that exists; the save chooser takes a new name too (the filter's
    // suffix added when the name has none), asks before an existing file is replaced, and its
    // name field starts with suggestedName (empty: nothing typed yet).
    virtual std::optional<std::filesystem::path> chooseFileToOpen(const std::string &filter) = 0;
    virtual std::optional<std::filesystem::path> chooseFileToSave(const std::string &suggestedName,
                                                                  const std::string &filter) = 0;
    // The chooser of the file a key opens; nullopt on cancel.
    virtual std::optional<std::filesystem::path> chooseActionFile(const ChooserFilter &filter) = 0;
    // A folder browser with this title and a field to type the folder in. nullopt on cancel; an
    // empty path when the user confirmed without a folder.
    virtual std::optional<std::filesystem::path> chooseFolder(const Text &title) = 0;
};

} // namespace quenlar
