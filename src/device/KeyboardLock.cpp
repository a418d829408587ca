#include "device/KeyboardLock.h"

#include "model/WaitControl.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlar {

namespace {

// A file name from any text: letters, digits, '.', '-' and '_' stay, the rest become '_'; a long
// name keeps its end and a hash of the whole.
std::string fileNamePart(const std::string &key) {
    std::string name;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name += plain ? c : '_';
    }
    if (name.size() > 120)
        name = std::to_string(std::hash<std::string>{}(key)) + "-" + name.substr(name.size() - 100);
    return name;
}

// The write count, the lock file's second line (its first names the holder, LockFile.h).
std::optional<uint64_t> writeCountIn(const std::string &text) {
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    uint64_t writes = 0;
    if (in >> writes)
        return writes;
    if (text.empty())
        return 0; // a lock file nobody wrote yet
    return std::nullopt;
}

} // namespace

std::optional<KeyboardLockOptions> lockOptionsFor(std::string program, bool virtualDevice,
                                                  const std::string &stateFile) {
    KeyboardLockOptions options;
    options.program = std::move(program);
    if (virtualDevice) {
        if (stateFile.empty())
            return std::nullopt;
        options.fixedFile = stateFile + ".lock";
    }
    return options;
}

KeyboardLock::KeyboardLock(KeyboardLockOptions options) : options_(std::move(options)) {
    if (options_.folder.empty() && options_.fixedFile.empty()) {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        options_.folder = runtimeFolder(options_.tmpRoot);
        ownFolder_ = !(runtime && options_.folder == runtime);
    }
}

KeyboardLock::~KeyboardLock() {
    release();
}

std::string KeyboardLock::runtimeFolder(const std::string &tmpRoot) {
    // Without a runtime folder of the user's own (sudo, cron, ssh), a folder of the program's in
    // the shared /tmp, private to the user: no other user can plant a file or a link in it.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && !lockFolderProblem(runtime, false))
        return runtime;
    std::string root = tmpRoot;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root + "/quenlar-" + std::to_string(::geteuid());
}

std::string KeyboardLock::pathFor(const std::string &deviceKey) const {
    if (!options_.fixedFile.empty())
        return options_.fixedFile;
    return options_.folder + "/quenlar-" + fileNamePart(deviceKey) + ".lock";
}

std::optional<Text> runtimeLockFolderProblem(const std::string &folder, bool ownFolder) {
    if (ownFolder)
        (void)::mkdir(folder.c_str(), 0700); // there already: checked all the same
    auto problem = lockFolderProblem(folder, ownFolder);
    if (!problem)
        return std::nullopt;
    if (ownFolder)
        return QUENLAR_TEXT("KeyboardLock",
                            "its folder %1 %2; remove it, or set XDG_RUNTIME_DIR to a folder of your own")
            .arg(folder)
            .arg(std::move(*problem));
    return QUENLAR_TEXT("KeyboardLock", "its folder %1 %2; set XDG_RUNTIME_DIR to a folder of your own")
        .arg(folder)
        .arg(std::move(*problem));
}

std::optional<Text> KeyboardLock::folderProblem() const {
    if (!options_.fixedFile.empty())
        return std::nullopt; // beside the user's own state file, wherever the user put it
    return runtimeLockFolderProblem(options_.folder, ownFolder_);
}

LockAttempt KeyboardLock::acquire(const std::string &deviceKey, WaitControl *control) {
    release();
    const std::string path = pathFor(deviceKey);
    if (auto problem = folderProblem())
        return LockAttempt::refused(path, std::move(*problem));
    LockFileOptions options;
    options.wait = options_.wait;
    options.poll = options_.poll;
    options.control = control;
    options.thing = LockedThing::Keyboard;
    LockAttempt attempt = file_.acquire(path, options);
    if (attempt.held()) {
        writes_ = writeCountIn(file_.content()).value_or(0);
        writeContent();
    }
    return attempt;
}

void KeyboardLock::release() {
    file_.release();
}

void KeyboardLock::countWrite() {
    if (!file_.held())
        return;
    ++writes_;
    writeContent();
}

void KeyboardLock::writeContent() {
    file_.write(std::to_string(::getpid()) + " " + options_.program + "\n" + std::to_string(writes_) + "\n");
}

std::optional<uint64_t> KeyboardLock::peekWriteCount(const std::string &deviceKey) const {
    bool missing = false;
    const auto text = peekLockFile(pathFor(deviceKey), &missing);
    if (!text)
        return missing ? std::optional<uint64_t>(0) : std::nullopt;
    return writeCountIn(*text);
}

} // namespace quenlar
