// profile list|new|copy|delete|rename|save|load: the profile manager without its window. The
// ProfileStore carries out every command with its own rules and messages; the terminal names
// the profile the window would have selected, and the files its choosers would have returned.

#include "CommandLine.h"
#include "CtlTexts.h"

#include "keymap/KeymapFile.h"
#include "profile/ProfileStore.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace quenlar::ctl {

namespace {

int indexOf(const ProfileStore &store, const std::string &name) {
    const auto &list = store.profiles();
    const auto it = std::find_if(list.begin(), list.end(), [&](const ProfileEntry &e) { return e.name == name; });
    return it == list.end() ? ProfileStore::kNoSelection : static_cast<int>(it - list.begin());
}

bool listed(const ProfileStore &store, const std::string &name) {
    return indexOf(store, name) >= 0;
}

std::vector<std::string> names(const ProfileStore &store) {
    std::vector<std::string> result;
    for (const auto &e : store.profiles())
        result.push_back(e.name);
    return result;
}

// The name that appeared in the list, if one did.
std::string addedName(const std::vector<std::string> &before, const ProfileStore &store) {
    for (const auto &e : store.profiles())
        if (std::find(before.begin(), before.end(), e.name) == before.end())
            return e.name;
    return {};
}

// The profile manager on the profile folder, under the data folder's lock. With a profile
// name, that profile is selected as the window's list would have it; with `working`, keymap.bin
// is loaded as the working configuration that new, save and load work on. keymap.bin holds what
// the keyboard reported at its last read, so a load asks only about values it does not hold (and
// `apply` asks again against the keyboard itself).
struct Manager {
    explicit Manager(const Context &context)
        : prompts(context.options.yes, context.options.language),
          store(context.paths.profileFolder(), prompts, working, *records, working) {}
    KeyboardState working;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
    TerminalPrompts prompts;
    ProfileStore store;
    int selection = ProfileStore::kNoSelection;
    std::vector<std::string> before; // the names listed when the command began
};

struct OpenManager {
    std::unique_ptr<DataFolderLock> lock;
    std::unique_ptr<Manager> manager;
};

int openManager(const Context &context, OpenManager &open, const std::string *name = nullptr, bool working = false) {
    open.lock = lockDataFolder(context);
    if (!open.lock)
        return kFailed;
    open.manager = std::make_unique<Manager>(context);
    Manager &manager = *open.manager;
    manager.store.reload();
    if (name) {
        manager.selection = indexOf(manager.store, *name);
        if (manager.selection < 0)
            return fail("there is no profile called \"" + *name + "\" (quenlar-ctl profile list)");
    }
    if (working)
        if (int status = loadWorkingConfiguration(context, manager.working, *manager.records); status != kDone)
            return status;
    manager.before = names(manager.store);
    return kDone;
}

// The core's notice or refused question, as the command's failure; kDone when there was none.
int problemOf(const Manager &manager) {
    return manager.prompts.problem().empty() ? kDone : fail(manager.prompts.problem());
}

// A profile the store just added, printed; `what` says which step failed when none was added.
int printAdded(Context &context, const Manager &manager, const std::string &what) {
    if (int status = problemOf(manager); status != kDone)
        return status;
    const std::string added = addedName(manager.before, manager.store);
    if (added.empty())
        return fail(what);
    context.out << added << "\n";
    return kDone;
}

int listProfiles(Context &context) {
    OpenManager open;
    if (int status = openManager(context, open); status != kDone)
        return status;
    for (const auto &name : open.manager->before)
        context.out << name << "\n";
    return kDone;
}

int newProfile(Context &context) {
    OpenManager open;
    if (int status = openManager(context, open, nullptr, true); status != kDone)
        return status;
    open.manager->store.newProfile();
    return printAdded(context, *open.manager, "no profile was created in " + open.manager->store.folder().string());
}

int copyProfile(Context &context, const std::string &name) {
    OpenManager open;
    if (int status = openManager(context, open, &name); status != kDone)
        return status;
    // With six profiles the store copies nothing and says nothing; the terminal says why.
    if (static_cast<int>(open.manager->before.size()) >= ProfileStore::kMaxProfiles)
        return fail(textIn(context.options.language, profileMessage(ProfileMessage::SixProfiles)));
    open.manager->store.copyProfile(open.manager->selection);
    return printAdded(context, *open.manager, "the copy was not made");
}

int deleteProfile(Context &context, const std::string &name) {
    OpenManager open;
    if (int status = openManager(context, open, &name); status != kDone)
        return status;
    open.manager->store.deleteProfile(open.manager->selection);
    if (int status = problemOf(*open.manager); status != kDone)
        return status;
    return listed(open.manager->store, name) ? fail("profile \"" + name + "\" was not deleted") : kDone;
}

int renameProfile(Context &context, const std::string &oldName, const std::string &newName) {
    OpenManager open;
    if (int status = openManager(context, open, &oldName); status != kDone)
        return status;
    if (newName == oldName)
        return kDone;
    open.manager->store.renameProfile(open.manager->selection, newName);
    if (int status = problemOf(*open.manager); status != kDone)
        return status;
    return listed(open.manager->store, oldName) ? fail("a profile called \"" + newName + "\" exists already") : kDone;
}

int saveProfile(Context &context, const std::string &name, const std::optional<std::string> &exportFile) {
    OpenManager open;
    if (int status = openManager(context, open, &name, true); status != kDone)
        return status;
    open.manager->prompts.fileToSave = exportFile;
    open.manager->store.saveProfile(open.manager->selection);
    return problemOf(*open.manager);
}

// The chosen file (by default the profile's own) becomes the working configuration and is
// stored in the profile; the window's refresh then saves keymap.bin.
int loadProfile(Context &context, const std::string &name, const std::optional<std::string> &fromFile) {
    const Language language = context.options.language;
    OpenManager open;
    if (int status = openManager(context, open, &name); status != kDone)
        return status;
    std::error_code error;
    if (fromFile && !std::filesystem::is_regular_file(*fromFile, error))
        return fail(textIn(language, profileMessage(ProfileMessage::CannotRead)) + *fromFile);
    if (int status = loadWorkingConfiguration(context, open.manager->working, *open.manager->records); status != kDone)
        return status;
    Manager &manager = *open.manager;
    manager.prompts.fileToOpen =
        fromFile ? std::filesystem::path(*fromFile) : manager.store.profiles()[manager.selection].file;
    manager.store.loadProfile(manager.selection);
    if (int status = problemOf(manager); status != kDone)
        return status;
    if (Result saved = saveKeymapFile(context.paths.keymapFile(), manager.working, *manager.records); !saved)
        return fail(textIn(language, saved.message()));
    context.out << "Loaded into " << context.paths.keymapFile().string()
                << "; quenlar-ctl apply sends it to the keyboard.\n";
    return kDone;
}

struct ProfileArguments {
    std::string name, newName;
    std::optional<std::string> file; // --export=FILE of save, --from=FILE of load
};

CLI::Option *nameOption(CLI::App &command, std::string &name) {
    return command.add_option("name", name, "the profile's name")->required()->type_name("NAME");
}

} // namespace

void addProfileCommands(CommandLine &commandLine, CLI::App &program) {
    auto args = std::make_shared<ProfileArguments>();
    auto &profile =
        commandLine.add(program, "profile", "manage the six stored configurations",
                        {"",
                         {"quenlar-ctl profile new", "quenlar-ctl profile list", "quenlar-ctl profile save Profile_1",
                          "quenlar-ctl profile copy Profile_1", "quenlar-ctl profile rename Profile_1 Work",
                          "quenlar-ctl profile load Work", "quenlar-ctl profile save Work --export=work.bin",
                          "quenlar-ctl profile load Work --from=work.bin", "quenlar-ctl profile delete Work --yes"}});
    commandLine.add(profile, "list", "the profiles", {}, listProfiles);
    commandLine.add(profile, "new", "a new profile holding the working configuration (keymap.bin)", {}, newProfile);
    nameOption(commandLine.add(profile, "copy", "a copy of profile NAME", {},
                               [args](Context &context) { return copyProfile(context, args->name); }),
               args->name);
    nameOption(commandLine.add(profile, "delete", "delete profile NAME (asks; --yes confirms)", {},
                               [args](Context &context) { return deleteProfile(context, args->name); }),
               args->name);
    auto &rename = commandLine.add(profile, "rename", "rename a profile", {}, [args](Context &context) {
        return renameProfile(context, args->name, args->newName);
    });
    rename.add_option("old", args->name, "the profile's name")->required()->type_name("OLD");
    rename.add_option("new", args->newName, "the new name")->required()->type_name("NEW");
    auto &save = commandLine.add(profile, "save", "store the working configuration (keymap.bin) in profile NAME", {},
                                 [args](Context &context) { return saveProfile(context, args->name, args->file); });
    nameOption(save, args->name);
    save.add_option("--export", args->file, "also write the profile to FILE")->type_name("FILE");
    auto &load = commandLine.add(profile, "load",
                                 "make profile NAME (or FILE, which is then stored in NAME) the working\n"
                                 "configuration in keymap.bin",
                                 {}, [args](Context &context) { return loadProfile(context, args->name, args->file); });
    nameOption(load, args->name);
    load.add_option("--from", args->file, "take the configuration from FILE")->type_name("FILE");
}

} // namespace quenlar::ctl
