#include "platform/AutostartEntry.h"

#include "model/FileIo.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace quenlar {

namespace fs = std::filesystem;

fs::path userConfigFolder() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const char *home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config";
}

fs::path autostartEntryPath() {
    return userConfigFolder() / "autostart" / kAutostartFileName;
}

std::string execArgument(const std::string &argument) {
    bool plain = !argument.empty();
    for (char c : argument) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                          c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@';
        plain = plain && safe;
    }
    if (plain)
        return argument;
    // Inside quotes, " ` $ and \ take a backslash; the value's own string escapes then double
    // every backslash, so a backslash is written as four. A percent sign is a field code unless
    // doubled.
    std::string out = "\"";
    for (char c : argument) {
        if (c == '\\')
            out += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            out += std::string("\\\\") + c;
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out + "\"";
}

std::string autostartEntryText(const std::string &program) {
    // TryExec takes the path as a plain string value: only a backslash needs its escape.
    std::string tryExec;
    for (char c : program)
        tryExec += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quenlar Keyboard\n"
           "Name[zh_CN]=Quenlar 键盘\n"
           "Comment=Carries out the keyboard's keys that open files, folders and programs\n"
           "Comment[zh_CN]=执行键盘上打开文件、文件夹和程序的按键\n"
           "Icon=quenlar-uk\n"
           "TryExec=" +
           tryExec +
           "\n"
           "Exec=" +
           execArgument(program) +
           " --hidden\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool autostartEnabled(const fs::path &entry) {
    // Read as every data file is: a FIFO or a device standing there is no entry, and never waited on.
    const auto bytes = readWholeFile(entry);
    if (!bytes)
        return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(in, line);)
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    return true;
}

Result setAutostart(bool on, const std::string &program, const fs::path &entry) {
    std::error_code error;
    if (!on) {
        fs::remove(entry, error);
        if (error)
            return Result::failure(
                QUENLAR_TEXT("AutostartEntry", "cannot remove %1: %2").arg(entry.string()).arg(error.message()));
        return Result::success();
    }
    if (program.find('\n') != std::string::npos || program.find('\r') != std::string::npos)
        return Result::failure(
            QUENLAR_TEXT("AutostartEntry", "the program's path holds a line break: %1").arg(program));
    fs::create_directories(entry.parent_path(), error);
    if (error)
        return Result::failure(QUENLAR_TEXT("AutostartEntry", "cannot make %1: %2")
                                   .arg(entry.parent_path().string())
                                   .arg(error.message()));
    const std::string text = autostartEntryText(program);
    return writeFileAtomically(entry, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

} // namespace quenlar
