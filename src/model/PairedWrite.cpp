#include "model/PairedWrite.h"

#include "model/FileIo.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quenlar {

namespace {

struct Rename {
    std::filesystem::path temporary;
    std::filesystem::path file;
};

std::filesystem::path journalFile(const std::filesystem::path &folder) { return folder / kJournalFileName; }

// The journal's renames; empty when there is no journal or it is not one (it is created whole by
// a rename, so a journal without its end line was never this program's).
std::vector<Rename> readJournal(const std::filesystem::path &folder) {
    const auto bytes = readWholeFile(journalFile(folder), 1u << 16);
    if (!bytes)
        return {};
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::vector<Rename> renames;
    for (std::string line; std::getline(in, line);) {
        if (line == "end")
            return renames;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            return {};
        renames.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return {};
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
        journal += renames.back().temporary.string() + "\t" + renames.back().file.string() + "\n";
    }
    journal += "end\n";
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
            continue;  // renamed before the writer stopped
        if (std::rename(rename.temporary.c_str(), rename.file.c_str()) == 0)
            ++finished;
        else
            stuck = true;  // the journal stays for a later try; its temporaries are kept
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
