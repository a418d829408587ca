/*
 * Carries out the profile manager's commands on NAME.bin files in one folder, keeping entries_ as
 * the list the user sees. Commands take a list index, act on the file remembered for that entry,
 * write through the atomic file writer, and end by calling reload() so the list matches the disk
 * even after a failure. Name choices are checked both against the list (by shown name) and against
 * files on disk. Load and Copy validate a file before using it, and Load works on copies of the
 * working configuration, committing them only after the profile has been written.
 */
#include "profile/ProfileStore.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "model/FileIo.h"
#include "profile/ProfileNames.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace quenlar {

ProfileStore::ProfileStore(fs::path profileFolder, UserPrompts &prompts, KeyboardState &working,
                           HostKeyRecords &records, const KeyboardState &keyboard)
    : folder_(std::move(profileFolder)), prompts_(prompts), working_(working), records_(records), keyboard_(keyboard) {}

// Notices end in a line break, so the detail lands on its own line below the message; the detail
// itself is followed by one more break.
void ProfileStore::tell(ProfileMessage message, const Text &detail) {
    Text text = profileMessage(message);
    if (!detail.empty())
        text = joined(std::move(text), QUENLAR_TEXT("ProfileStore", "%1\n").arg(detail));
    prompts_.inform(text, profileCaption());
}

// Compares shown names, so "x.bin" counts as listed when "x" is shown.
bool ProfileStore::listed(const std::string &name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const ProfileEntry &e) { return profileNamesClash(e.name, name); });
}

// An index below kNoSelection or past the end is a caller error checked only by the assert;
// kNoSelection itself is a normal "nothing selected".
bool ProfileStore::validSelection(int selection) const {
    assert(selection >= kNoSelection && selection < static_cast<int>(entries_.size()));
    return selection >= 0;
}

bool ProfileStore::ensureFolder() {
    std::error_code error;
    // Succeeds when the folder already exists; only a real failure sets error.
    fs::create_directories(folder_, error);
    if (error) {
        tell(ProfileMessage::CannotWrite, untranslated(error.message()));
        return false;
    }
    return true;
}

// Any failure is reported here, so callers only need the returned flag.
bool ProfileStore::write(const fs::path &file, const std::vector<uint8_t> &bytes) {
    const Result written = writeFileAtomically(file, bytes);
    if (!written)
        tell(ProfileMessage::CannotWrite, written.message());
    return written.ok();
}

bool ProfileStore::writeProfile(const fs::path &file, const std::vector<uint8_t> &bytes) {
    // A profile file that cannot be read, or is not of a configuration's size, is kept under a
    // new name before anything replaces it. (A file of the right size with odd values is the
    // user's to save over: it may hold what a keyboard reported.)
    if (holdsUnusableFile(writeTarget(file), {kKeymapFileSize, kKeyboardStateSize})) {
        // If the file cannot be moved aside, nothing is written and it stays where it is.
        const auto kept = keepAside(file);
        if (!kept) {
            tell(ProfileMessage::CannotWrite, untranslated(file.string()));
            return false;
        }
        tell(ProfileMessage::KeptAside, untranslated(kept->string()));
    }
    return write(file, bytes);
}

void ProfileStore::reload() {
    entries_.clear();
    profileCount_ = 0;
    std::error_code error;
    // An iterator error, such as a missing folder, ends the loop with what was gathered so far,
    // leaving an empty list in that case.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        std::error_code typeError;
        // An entry whose type cannot be read is skipped, like any entry that is not a regular
        // file.
        if (!fileName.ends_with(".bin") || !it->is_regular_file(typeError))
            continue;
        ++profileCount_;
        // The seventh match is counted but not listed, so profileCount_ reaches at most
        // kMaxProfiles + 1.
        if (profileCount_ > kMaxProfiles)
            break;
        entries_.push_back({profileDisplayName(fileName), it->path()});
    }
    // std::string ordering compares bytes, so "Zeta" sorts before "alpha".
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ProfileEntry &a, const ProfileEntry &b) { return a.name < b.name; });
}

std::string ProfileStore::makeProfileName() const {
    return quenlar::makeProfileName([&](const std::string &name) {
        std::error_code error;
        // Checking the disk as well keeps New from overwriting a file that was left off the list,
        // such as a seventh .bin file.
        return listed(name) || fs::exists(folder_ / profileFileName(name), error);
    });
}

void ProfileStore::newProfile() {
    // The limit is measured on the list, not on profileCount_.
    if (static_cast<int>(entries_.size()) >= kMaxProfiles) {
        tell(ProfileMessage::SixProfiles);
        return;
    }
    const std::string name = makeProfileName();
    // The configuration the user works on now: loading the new profile changes nothing.
    if (ensureFolder())
        write(folder_ / profileFileName(name), keymapFileBytes(working_, records_));
    reload();
}

void ProfileStore::copyProfile(int selection) {
    if (!validSelection(selection)) {
        tell(ProfileMessage::SelectToCopy);
        return;
    }
    // A full list ends the copy without a notice.
    if (static_cast<int>(entries_.size()) >= kMaxProfiles)
        return;
    const ProfileEntry source = entries_[selection];
    // The source is read and validated first, so an unreadable or invalid profile is not
    // duplicated; the copy gets exactly the bytes read.
    const auto bytes = readConfigurationFile(source.file);
    if (!bytes) {
        tell(ProfileMessage::CannotRead, untranslated(source.file.filename().string()));
        return;
    }
    if (const auto problem = configurationProblem(*bytes)) {
        tell(ProfileMessage::NotAConfiguration,
             QUENLAR_TEXT("ProfileStore", "%1: %2").arg(source.file.filename().string()).arg(*problem));
        return;
    }
    const std::vector<uint8_t> &copy = *bytes;

    // The prefix comes back in the interface language, so the copy's name is in that language.
    const std::string prefix = prompts_.interfaceText(copyNamePrefix());
    const std::string name = makeCopyName(source.name, prefix, [&](const std::string &candidate) {
        std::error_code error;
        return listed(candidate) || fs::exists(folder_ / profileFileName(candidate), error);
    });
    if (ensureFolder())
        write(folder_ / profileFileName(name), copy);
    reload();
}

void ProfileStore::deleteProfile(int selection) {
    // Checked before the selection, so with one profile KeepOne is shown even when nothing is
    // selected.
    if (entries_.size() == 1) {
        tell(ProfileMessage::KeepOne);
        return;
    }
    if (!validSelection(selection)) {
        tell(ProfileMessage::SelectToDelete);
        return;
    }
    // Cancelling leaves the file in place; the list is reloaded either way.
    if (prompts_.confirm(profileMessage(ProfileMessage::ConfirmDelete), profileCaption())) {
        std::error_code error;
        fs::remove(entries_[selection].file, error);
        if (error)
            tell(ProfileMessage::CannotDelete, untranslated(error.message()));
    }
    reload();
}

void ProfileStore::renameProfile(int index, const std::string &newName) {
    assert(index >= 0 && index < static_cast<int>(entries_.size()));
    // An invalid name is refused and the reload puts the old name back in the list.
    if (const ProfileNameProblem problem = checkProfileName(newName); problem != ProfileNameProblem::None) {
        tell(problem == ProfileNameProblem::LeavesFolder       ? ProfileMessage::NameLeavesFolder
             : problem == ProfileNameProblem::Empty            ? ProfileMessage::NameEmpty
             : problem == ProfileNameProblem::ControlCharacter ? ProfileMessage::NameControlCharacter
                                                               : ProfileMessage::NameTooLong);
        reload();
        return;
    }
    const fs::path oldFile = entries_[index].file;
    const fs::path newFile = folder_ / profileFileName(newName);
    // Exact path comparison includes the profile's own file: renaming "x" to "x" gives x.bin,
    // which equals oldFile, so nothing happens.
    const bool isListed =
        std::any_of(entries_.begin(), entries_.end(), [&](const ProfileEntry &e) { return e.file == newFile; });
    if (isListed) {
        // The name of a listed profile (or the profile's own): the list shows the old name again.
        reload();
        return;
    }
    // The profile's own entry is excluded, so "x" (x.bin) may become "x.bin" (x.bin.bin). But
    // another profile renamed to "x.bin" clashes with a listed "x".
    const bool clashes = std::any_of(entries_.begin(), entries_.end(), [&](const ProfileEntry &e) {
        return e.file != oldFile && profileNamesClash(e.name, newName);
    });
    std::error_code error;
    // std::filesystem::rename would replace an existing file, so an existing target, or one whose
    // existence cannot be checked, is refused.
    if (clashes || fs::exists(newFile, error) || error) {
        tell(ProfileMessage::NameTaken);
        reload();
        return;
    }
    fs::rename(oldFile, newFile, error);
    if (error)
        tell(ProfileMessage::CannotRename, untranslated(error.message()));
    reload();
}

bool ProfileStore::saveProfile(int selection) {
    if (!validSelection(selection)) {
        tell(ProfileMessage::SelectToSave);
        return false;
    }
    const ProfileEntry target = entries_[selection];
    // The export file is asked for before anything is written; cancelling that chooser still saves
    // the profile.
    const auto exportFile = prompts_.chooseFileToSave({}, kFileFilter);
    // One set of bytes serves both files, so the profile and the export are identical.
    const std::vector<uint8_t> bytes = keymapFileBytes(working_, records_);
    if (!writeProfile(target.file, bytes))
        return false;
    // The export is attempted only after the profile has been written.
    return !exportFile || write(*exportFile, bytes);
}

bool ProfileStore::loadProfile(int selection) {
    if (!validSelection(selection)) {
        tell(ProfileMessage::SelectToOpen);
        return false;
    }
    const ProfileEntry target = entries_[selection];
    const auto chosen = prompts_.chooseFileToOpen(kFileFilter);
    if (!chosen)
        return false;
    const auto bytes = readConfigurationFile(*chosen);
    if (!bytes) {
        tell(ProfileMessage::CannotRead, untranslated(chosen->filename().string()));
        return false;
    }
    if (const auto problem = configurationProblem(*bytes)) {
        tell(ProfileMessage::NotAConfiguration,
             QUENLAR_TEXT("ProfileStore", "%1: %2").arg(chosen->filename().string()).arg(*problem));
        return false;
    }
    // A file of the state alone keeps the working records, as it leaves them in keymap.bin.
    KeyboardState loaded = working_;
    auto records = std::make_unique<HostKeyRecords>(records_);
    const std::vector<int> cleared = takeKeymapFileBytes(*bytes, KeymapLoadMode::Full, loaded, *records);
    // The loaded values are compared with what the keyboard holds; a "no" here returns before
    // anything has been written.
    if (const auto question = questionBeforeSending(loaded, keyboard_);
        question && !prompts_.confirm(*question, profileCaption()))
        return false;
    fillVirtualKeys(*records);
    // The profile receives the result of the load, after clearing and filling, not the raw bytes
    // of the chosen file.
    if (!writeProfile(target.file, keymapFileBytes(loaded, *records)))
        return false;
    // Committed only after the profile file has been written.
    working_ = loaded;
    records_ = *records;
    if (!cleared.empty())
        prompts_.inform(clearedRecordsMessage(cleared), profileCaption());
    return true;
}

} // namespace quenlar
