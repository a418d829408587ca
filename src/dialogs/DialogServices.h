#pragma once
// What the dialogs ask of the user beyond the data logic's questions: the Advance page's file
// choosers and folder browser. The program answers with message boxes and the platform's file
// dialogs (QtDialogServices); tests answer from a script.

#include "model/UserPrompts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quenlar::dialogs {

// An open-file chooser of the Advance page. The chosen file must exist; what the user types is
// taken as it is, no suffix added.
struct FileChooserSpec {
    // Qt name filters, the first one selected: "Audio files (*.mp3 *.wav)".
    std::vector<std::string> nameFilters;
    // Set for the chooser of a program to start: it lists only programs (isProgramFile) and
    // refuses any other file with this message.
    std::string notAProgramMessage;
    bool programsOnly() const { return !notAProgramMessage.empty(); }
};

// A program the Startup action can start: an executable file, or a desktop entry (.desktop),
// which is started through the desktop.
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

class DialogServices : public UserPrompts {
public:
    // nullopt on cancel.
    virtual std::optional<std::filesystem::path> chooseActionFile(const FileChooserSpec &spec) = 0;
    // A folder browser with this title and a field to type the folder in. nullopt on cancel; an
    // empty path when the user confirmed without a folder.
    virtual std::optional<std::filesystem::path> chooseFolder(const std::string &title) = 0;
};

// The caption of the key assignment dialog's messages: the executable's name without extension.
std::string applicationCaption();

} // namespace quenlar::dialogs
