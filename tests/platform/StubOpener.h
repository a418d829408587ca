#pragma once
// Stands in for the desktop's opener: an executable "xdg-open" in a folder of its own that
// appends each argument it gets, one per line, to a log file, so a test sees exactly what the
// opener received. Put its folder first in PATH for the process that opens things.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quenlar::testing {

class StubOpener {
public:
    explicit StubOpener(const std::filesystem::path &folder) : folder_(folder / "bin"), log_(folder / "opened.log") {
        std::filesystem::create_directories(folder_);
        const auto script = folder_ / "xdg-open";
        // The whole call goes to the log in one write, so that calls running at once (they are
        // detached) never interleave their lines.
        std::ofstream(script)
            << "#!/bin/sh\nrecord=$(for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf '%s' '--end--')\n"
            << "printf '%s\\n' \"$record\" >> '" << log_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    const std::filesystem::path &folder() const { return folder_; }
    // PATH with the stub's folder first.
    std::string path() const {
        const char *current = std::getenv("PATH");
        return folder_.string() + ":" + (current ? current : "/usr/bin:/bin");
    }

    // The arguments of each call so far, once `calls` calls have ended or the deadline passed.
    std::vector<std::vector<std::string>> waitForCalls(size_t calls, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            auto seen = this->calls();
            if (seen.size() >= calls || std::chrono::steady_clock::now() > end)
                return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::vector<std::vector<std::string>> calls() const {
        std::ifstream in(log_);
        std::vector<std::vector<std::string>> calls(1);
        for (std::string line; std::getline(in, line);) {
            if (line == "--end--")
                calls.emplace_back();
            else
                calls.back().push_back(line);
        }
        calls.pop_back(); // the call still being written, or the empty one after the last end
        return calls;
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path log_;
};

} // namespace quenlar::testing
