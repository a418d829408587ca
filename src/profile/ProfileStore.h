#pragma once
// The profile store: up to six whole configurations (a KeyboardState and the HostKeyRecords,
// laid out like keymap.bin) kept as NAME.bin files in the profile folder.
//
// The store keeps the list the profile manager shows, sorted by name, and carries out its
// commands. Every question and notice goes through UserPrompts, which shows it in the interface
// language.
// Profiles never go to the keyboard from here: Load changes the working configuration and
// the keyboard receives it with the next apply.
//
// Each listed profile remembers the file it was read from, so every command acts on exactly
// the file the user sees (old.bin.bin is listed as "old" and stays old.bin.bin). Every write
// goes through a temporary file and a rename; a name the user types never leaves the folder. A
// profile file that cannot be read or has not a configuration's size is kept aside under a new
// name before Save or Load replaces it.

#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"
#include "model/UserPrompts.h"
#include "profile/ProfileMessages.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenlar {

struct ProfileEntry {
    std::string name;           // as listed
    std::filesystem::path file; // the file it stands for
};

class ProfileStore {
public:
    static constexpr int kMaxProfiles = 6;
    static constexpr int kNoSelection = -1;
    static constexpr const char *kFileFilter = "bin Files(*.bin)";
    // What the export chooser's name field starts with.

    // working and records are the working configuration that New and Save store and Load
    // replaces; keyboard is what the keyboard was last known to hold (the values a load may
    // carry without a question).
    ProfileStore(std::filesystem::path profileFolder, UserPrompts &prompts, KeyboardState &working,
                 HostKeyRecords &records, const KeyboardState &keyboard);

    // The profiles in list order.
    const std::vector<ProfileEntry> &profiles() const { return entries_; }
    // How many .bin files the last scan met (at most kMaxProfiles + 1).
    int profileCount() const { return profileCount_; }
    const std::filesystem::path &folder() const { return folder_; }

    // Reload: scan the folder again. The first six .bin files in directory order are listed,
    // sorted by name. A missing folder gives an empty list.
    void reload();

    // The name New gives: the first of Profile_1, Profile_2, ... that is neither listed nor a file.
    std::string makeProfileName() const;

    // The commands of the profile manager. selection is a list index or kNoSelection.
    // New: a profile holding the working configuration, so that loading it changes nothing.
    void newProfile();
    void copyProfile(int selection);
    void deleteProfile(int selection);
    // Rename of the profile at index to the text the user typed. A name that is listed already
    // or names a file that exists brings the old name back; no file changes. So does a name that
    // would list like another profile's ("x.bin" beside "x", or "x" beside "x.bin"), with a notice.
    void renameProfile(int index, const std::string &newName);
    // Stores the working configuration in the selected profile and, if the user chooses a
    // file, exports it there too. True when the profile (and the export, where one was chosen)
    // was written.
    bool saveProfile(int selection);
    // Reads a file the user chooses into the working configuration and stores the result in
    // the selected profile. A file of 10056 bytes replaces the state and keeps the working key
    // records; unusable key records of the file are cleared, with a notice. Cancelling the
    // chooser changes nothing; so does a file that is not a configuration (the notice says why),
    // and one whose sending would need the user's yes (questionBeforeSending against `keyboard`)
    // when the user says no. True when the chosen file became the profile and the working
    // configuration.
    bool loadProfile(int selection);

private:
    void tell(ProfileMessage message, const Text &detail = {});
    bool listed(const std::string &name) const;
    bool validSelection(int selection) const;
    bool ensureFolder();
    bool write(const std::filesystem::path &file, const std::vector<uint8_t> &bytes);
    // write() over a listed profile's file, keeping a file there that cannot be used aside first.
    bool writeProfile(const std::filesystem::path &file, const std::vector<uint8_t> &bytes);

    std::filesystem::path folder_;
    UserPrompts &prompts_;
    KeyboardState &working_;
    HostKeyRecords &records_;
    const KeyboardState &keyboard_;
    std::vector<ProfileEntry> entries_;
    int profileCount_ = 0;
};

} // namespace quenlar
