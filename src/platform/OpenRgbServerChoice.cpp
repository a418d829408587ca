/*
 * Loads and saves the OpenRGB server settings as key=value text, and turns them, together with the
 * keyboard's options, into a quenlar-ctl argument list. Reading starts from the struct's defaults
 * and lets each usable line overwrite one field, so a later valid line for the same key wins and
 * an unusable one changes nothing. Writing puts all four keys in the form reading accepts, so a
 * saved file reads back to the same choice.
 */
#include "platform/OpenRgbServerChoice.h"

#include "model/FileIo.h"
#include "platform/AutostartEntry.h"

#include <charconv>
#include <sstream>

namespace quenlar {

namespace fs = std::filesystem;

namespace {

// Accepts only a whole decimal integer within low..high. "6742" gives 6742, while "6742x", "+1",
// "" or "70000" checked against 65535 give nullopt, as does a value too large for int.
std::optional<int> numberIn(const std::string &text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// A dotted IPv4 address, as the server takes it; anything else keeps the default.
bool ipv4Address(const std::string &text) {
    std::istringstream in(text);
    std::string part;
    int parts = 0;
    while (std::getline(in, part, '.')) {
        if (part.empty() || part.size() > 3 || !numberIn(part, 0, 255))
            return false;
        ++parts;
    }
    // The trailing-dot test is needed because getline yields no empty last part, so "1.2.3.4."
    // splits into four parts and would otherwise pass. With empty text no part is read, and back()
    // is never reached.
    return parts == 4 && text.back() != '.';
}

} // namespace

fs::path openRgbServerChoicePath() {
    return userConfigFolder() / "quenlar" / "openrgb-server.conf";
}

OpenRgbServerChoice readOpenRgbServerChoice(const fs::path &file) {
    OpenRgbServerChoice choice;
    // Read as every data file is: a FIFO or a device standing there is no choice, never waited on.
    const auto bytes = readWholeFile(file, 64 * 1024);
    if (!bytes)
        return choice;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // Keys and values are compared exactly, without trimming, so a line such as "port = 80" is
        // skipped.
        if (key == "on" && (value == "yes" || value == "no"))
            choice.on = value == "yes";
        else if (key == "port")
            choice.port = numberIn(value, 0, 65535).value_or(choice.port);
        else if (key == "listen" && ipv4Address(value))
            choice.listen = value;
        else if (key == "direct-layer")
            choice.directLayer = numberIn(value, 1, 5).value_or(choice.directLayer);
    }
    return choice;
}

Result writeOpenRgbServerChoice(const OpenRgbServerChoice &choice, const fs::path &file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const std::string text = std::string("on=") + (choice.on ? "yes" : "no") + "\nport=" + std::to_string(choice.port) +
                             "\nlisten=" + choice.listen + "\ndirect-layer=" + std::to_string(choice.directLayer) +
                             "\n";
    return writeFileAtomically(file, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

bool servable(const ServedKeyboard &keyboard) {
    return !keyboard.virtualDevice || !keyboard.stateFile.empty();
}

std::vector<std::string> openRgbServerArguments(const ServedKeyboard &keyboard, const OpenRgbServerChoice &choice) {
    std::vector<std::string> arguments;
    arguments.push_back(keyboard.virtualDevice ? "--device=virtual:" + keyboard.stateFile : "--device=hid");
    if (!keyboard.dataDir.empty())
        arguments.push_back("--data-dir=" + keyboard.dataDir);
    arguments.push_back(keyboard.chinese ? "--language=chinese" : "--language=english");
    arguments.push_back("openrgb-server");
    arguments.push_back("--port=" + std::to_string(choice.port));
    arguments.push_back("--listen=" + choice.listen);
    arguments.push_back("--direct-layer=" + std::to_string(choice.directLayer));
    return arguments;
}

} // namespace quenlar
