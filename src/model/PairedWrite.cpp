#include "model/PairedWrite.h"

#include "model/FileIo.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace quenlar {

namespace {

struct Rename {
    std::filesystem::path temporary;
    std::filesystem::path file;
};

std::filesystem::path journalFile(const std::filesystem::path &folder) {
    return folder / kJournalFileName;
}

// The journal's renames; empty when there is no journal or it is not one (it is created whole by
// a rename, so a journal without its closing "end" was never this program's).
std::vector<Rename> readJournal(const std::filesystem::path &folder) {
    const auto bytes = readWholeFile(journalFile(folder), 1u << 16);
    if (!bytes)
        return {};
    // Fields end with a zero byte, which no path holds: "<temporary>\0<file>\0" per rename, "end\0".
    std::vector<std::string> fields;
    std::string field;
    for (uint8_t byte : *bytes) {
        if (byte != 0) {
            field += static_cast<char>(byte);
            continue;
        }
        fields.push_back(std::move(field));
        field.clear();
    }
    if (fields.empty() || fields.back() != "end" || fields.size() % 2 == 0)
        return {};
    std::vector<Rename> renames;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        renames.push_back({fields[i], fields[i + 1]});
    return renames;
}

} // namespace

Result writeFilesTogether(const std::filesystem::path &folder, std::span<const FileContent> files,
                          const std::function<void(PairedWriteStep)> &atStep) {
    auto step = [&](PairedWriteStep s) {
        if (atStep)
            atStep(s);
    };
    std::vector<Rename> renames;
    auto dropTemporaries = [&] {
        for (const auto &rename : renames)
            ::unlink(rename.temporary.c_str());
    };
    std::string journal;
    for (const auto &content : files) {
        std::string temporary;
        if (Result written = writeTemporaryFor(content.file, content.bytes, temporary); !written) {
            dropTemporaries();
            return written;
        }
        renames.push_back({std::filesystem::absolute(temporary), std::filesystem::absolute(writeTarget(content.file))});
        journal += renames.back().temporary.string() + '\0' + renames.back().file.string() + '\0';
    }
    journal += "end";
    journal += '\0';
    step(PairedWriteStep::TemporariesWritten);
    const std::vector<uint8_t> journalBytes(journal.begin(), journal.end());
    if (Result written = writeFileAtomically(journalFile(folder), journalBytes); !written) {
        dropTemporaries();
        return written;
    }
    step(PairedWriteStep::JournalWritten);
    for (const auto &rename : renames) {
        if (std::rename(rename.temporary.c_str(), rename.file.c_str()) != 0)
            return Result::failure("Cannot replace " + rename.file.string() +
                                   "; the next start of the program finishes the write.");
        step(PairedWriteStep::FileRenamed);
    }
    step(PairedWriteStep::AllRenamed);
    std::error_code ignored;
    std::filesystem::remove(journalFile(folder), ignored);
    return Result::success();
}

int finishPairedWrite(const std::filesystem::path &folder) {
    std::error_code error;
    if (!std::filesystem::exists(journalFile(folder), error))
        return 0;
    int finished = 0;
    bool stuck = false;
    for (const auto &rename : readJournal(folder)) {
        if (!std::filesystem::is_regular_file(rename.temporary, error))
            continue; // renamed before the writer stopped
        if (std::rename(rename.temporary.c_str(), rename.file.c_str()) == 0)
            ++finished;
        else
            stuck = true; // the journal stays for a later try; its temporaries are kept
    }
    if (!stuck)
        std::filesystem::remove(journalFile(folder), error);
    return finished;
}

std::vector<std::filesystem::path> journaledTemporaries(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> temporaries;
    for (const auto &rename : readJournal(folder))
        temporaries.push_back(rename.temporary.lexically_normal());
    return temporaries;
}

} // namespace quenlar
