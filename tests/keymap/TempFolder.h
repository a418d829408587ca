/*
 * Gives a test its own directory under the system temp directory, named from a tag, the process id
 * and a per-process counter. The directory is made on construction and removed with its contents
 * on destruction. fileCount counts the entries directly inside a folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// test ends.

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace quenlar::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string &tag = "quenlar") {
        // The counter is shared by every TempFolder in the process, so two folders with the same
        // tag get different names, e.g. quenlar-4242-0 and then quenlar-4242-1.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything left by an earlier process that had the same pid.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner permissions are added back first so that a test which locked the folder does not
        // block its removal. Errors are collected in ignored rather than thrown.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object removes the folder.
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Files in a folder, by name.
inline int fileCount(const std::filesystem::path &folder) {
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace quenlar::testing
