#include "model/PairedWrite.h"

#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlar {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMarker = ".partial-"; // as FileIo names a write's temporary
constexpr std::size_t kTemporaryLetters = 6;               // what mkstemp() fills in
constexpr std::size_t kMaxJournalBytes = 1u << 16;

struct Rename {
    fs::path temporary;  // absolute, beside `file`
    fs::path file;       // absolute: where the data file's write lands (writeTarget)
    bool present = true; // false when the temporary is gone: renamed before the writer stopped
};

// Why a journal is not trusted; each renames nothing and keeps the journal aside.
enum class Damage {
    None,
    NotAFile,         // a link, a folder, a FIFO ... in the journal's place
    NotTheUsers,      // another user's file
    Unreadable,       // cannot be read, or too big for a journal
    Malformed,        // empty, no closing "end", an odd number of names, no rename
    ForeignNames,     // a name with '/', "..", another file than the data files or their temporaries
    ForeignTemporary, // a temporary that is a link, not a file, or another user's
};

struct Journal {
    bool exists = false;
    Damage damage = Damage::None;
    std::vector<Rename> renames;
};

fs::path journalFile(const fs::path &folder) {
    return folder / kJournalFileName;
}

bool isPairedFileName(std::string_view name) {
    return std::find(kPairedFileNames.begin(), kPairedFileNames.end(), name) != kPairedFileNames.end();
}

// A name of a file in the folder itself: no folder part, nothing that leaves the folder.
bool isBareName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// "<of>.partial-XXXXXX", X an ASCII letter or digit, as FileIo's writes name their temporaries.
bool isTemporaryNameOf(const std::string &name, const std::string &of) {
    const std::string prefix = of + std::string(kTemporaryMarker);
    if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

fs::path absoluteNormal(const fs::path &path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

// Where a write of the data file `name` of `folder` lands.
fs::path landingOf(const fs::path &folder, const std::string &name) {
    return absoluteNormal(writeTarget(folder / name));
}

Journal readJournal(const fs::path &folder) {
    Journal journal;
    const fs::path path = journalFile(folder);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return journal; // none (or not even visible: nothing can be finished then)
    journal.exists = true;
    auto damaged = [&](Damage damage) {
        journal.damage = damage;
        journal.renames.clear();
        return journal;
    };
    if (!S_ISREG(info.st_mode))
        return damaged(Damage::NotAFile);
    if (info.st_uid != ::geteuid())
        return damaged(Damage::NotTheUsers);
    const auto bytes = readWholeFile(path, kMaxJournalBytes);
    if (!bytes)
        return damaged(Damage::Unreadable);

    // Fields end with a zero byte: "<temporary>\0<data file>\0" per rename, then "end\0". The
    // journal is created whole by a rename, so one that is cut short was never the program's.
    if (bytes->empty() || bytes->back() != 0)
        return damaged(Damage::Malformed);
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i + 1 < bytes->size(); ++i) {
        if ((*bytes)[i] == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>((*bytes)[i]);
    }
    if (fields.size() < 3 || fields.size() % 2 == 0 || fields.back() != "end")
        return damaged(Damage::Malformed);

    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::string &temporary = fields[i];
        const std::string &name = fields[i + 1];
        if (!isBareName(temporary) || !isBareName(name) || !isPairedFileName(name) ||
            std::find(names.begin(), names.end(), name) != names.end())
            return damaged(Damage::ForeignNames);
        names.push_back(name);
        // The temporary is named after the file it replaces and lies beside it.
        const fs::path file = landingOf(folder, name);
        if (!isBareName(file.filename().string()) || !isTemporaryNameOf(temporary, file.filename().string()))
            return damaged(Damage::ForeignNames);
        Rename rename{file.parent_path() / temporary, file};
        struct stat temporaryInfo {};
        if (::lstat(rename.temporary.c_str(), &temporaryInfo) != 0)
            rename.present = errno != ENOENT; // gone: renamed already; else its rename says why not
        else if (!S_ISREG(temporaryInfo.st_mode) || temporaryInfo.st_uid != ::geteuid())
            return damaged(Damage::ForeignTemporary);
        journal.renames.push_back(std::move(rename));
    }
    return journal;
}

// The user's message about a damaged journal, which is kept aside as `kept` (nullopt: it could not
// be moved and stays).
Text damagedMessage(const fs::path &journal, Damage damage, const std::optional<fs::path> &kept) {
    Text what = QUENLAR_TEXT("PairedWrite", "is damaged");
    switch (damage) {
    case Damage::None:
        break;
    case Damage::NotAFile:
        what = QUENLAR_TEXT("PairedWrite", "is not a regular file");
        break;
    case Damage::NotTheUsers:
        what = QUENLAR_TEXT("PairedWrite", "belongs to another user");
        break;
    case Damage::Unreadable:
        what = QUENLAR_TEXT("PairedWrite", "cannot be read");
        break;
    case Damage::Malformed:
        what = QUENLAR_TEXT("PairedWrite", "is incomplete or damaged");
        break;
    case Damage::ForeignNames:
        what = QUENLAR_TEXT("PairedWrite", "names files outside its folder or other than the data files");
        break;
    case Damage::ForeignTemporary:
        what = QUENLAR_TEXT("PairedWrite", "names a temporary file that is not a regular file of this user");
        break;
    }
    if (kept)
        return QUENLAR_TEXT("PairedWrite",
                            "The unfinished-write record %1 %2; nothing was renamed and it was kept as %3.")
            .arg(journal.string())
            .arg(std::move(what))
            .arg(kept->string());
    return QUENLAR_TEXT("PairedWrite", "The unfinished-write record %1 %2; nothing was renamed, and it could not be "
                                       "moved aside, so it stays where it is.")
        .arg(journal.string())
        .arg(std::move(what));
}

// The user's message about a write that could not be finished and is tried again at the next start.
Text stuckMessage(const fs::path &journal, Text why) {
    return QUENLAR_TEXT("PairedWrite", "The unfinished write recorded in %1 could not be finished: %2; the record "
                                       "and its temporary files are kept, and the next start tries again.")
        .arg(journal.string())
        .arg(std::move(why));
}

} // namespace

Result writeFilesTogether(const std::filesystem::path &folder, std::span<const FileContent> files,
                          const std::function<void(PairedWriteStep)> &atStep) {
    auto step = [&](PairedWriteStep s) {
        if (atStep)
            atStep(s);
    };
    // Only the data files of the folder, each once: the journal names nothing else.
    std::vector<std::string> names;
    for (const auto &content : files) {
        const std::string name = content.file.filename().string();
        if (!isPairedFileName(name) || std::find(names.begin(), names.end(), name) != names.end() ||
            absoluteNormal(content.file) != absoluteNormal(folder / name))
            return Result::failure(untranslated("Cannot write " + content.file.string() +
                                                " together with the data files of " + folder.string() +
                                                ": it is not one of them."));
        names.push_back(name);
    }
    std::vector<Rename> renames;
    auto dropTemporaries = [&] {
        for (const auto &rename : renames)
            ::unlink(rename.temporary.c_str());
    };
    std::string journal;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string temporary;
        if (Result written = writeTemporaryFor(files[i].file, files[i].bytes, temporary); !written) {
            dropTemporaries();
            return written;
        }
        // The temporary lies beside the file the write lands in and is named after it.
        renames.push_back({temporary, writeTarget(files[i].file)});
        journal += renames.back().temporary.filename().string() + '\0' + names[i] + '\0';
    }
    journal += "end";
    journal += '\0';
    step(PairedWriteStep::TemporariesWritten);
    const std::vector<uint8_t> journalBytes(journal.begin(), journal.end());
    if (Result written = writeOwnFileAtomically(journalFile(folder), journalBytes); !written) {
        dropTemporaries();
        return written;
    }
    step(PairedWriteStep::JournalWritten);
    for (const auto &rename : renames) {
        if (std::rename(rename.temporary.c_str(), rename.file.c_str()) != 0)
            return Result::failure(untranslated("Cannot replace " + rename.file.string() + ": " + std::strerror(errno) +
                                                "; the next start of the program finishes the write."));
        step(PairedWriteStep::FileRenamed);
    }
    step(PairedWriteStep::AllRenamed);
    std::error_code ignored;
    std::filesystem::remove(journalFile(folder), ignored);
    return Result::success();
}

JournalFinish finishPairedWrite(const std::filesystem::path &folder) {
    const Journal journal = readJournal(folder);
    if (!journal.exists)
        return {};
    const fs::path path = journalFile(folder);
    if (journal.damage != Damage::None)
        return {0, damagedMessage(path, journal.damage, keepOwnFileAside(path))};

    // Only a regular file is replaced (or a missing one made): checked for every file before any
    // rename, so that a folder or a FIFO in one's place stops the finish before it begins.
    for (const auto &rename : journal.renames) {
        struct stat info {};
        if (rename.present && ::stat(rename.file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return {0, stuckMessage(path,
                                    QUENLAR_TEXT("PairedWrite", "%1 is not a regular file").arg(rename.file.string()))};
    }
    JournalFinish finish;
    for (const auto &rename : journal.renames) {
        if (!rename.present)
            continue;
        if (std::rename(rename.temporary.c_str(), rename.file.c_str()) == 0) {
            ++finish.replaced;
        } else if (finish.problem.empty()) { // the journal stays for a later try; its temporaries are kept
            finish.problem = stuckMessage(path, QUENLAR_TEXT("PairedWrite", "cannot replace %1 (%2)")
                                                    .arg(rename.file.string())
                                                    .arg(std::strerror(errno)));
        }
    }
    if (finish.problem.empty()) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    return finish;
}

std::vector<std::filesystem::path> journaledTemporaries(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> temporaries;
    for (const auto &rename : readJournal(folder).renames)
        temporaries.push_back(rename.temporary);
    return temporaries;
}

} // namespace quenlar
