#include "PathText.h"
#include "CtlTexts.h"

#include "keymap/Utf16.h"

#include <cstdint>
#include <cstdio>

namespace quenlar::ctl {

namespace {

// The path as a message can show it: the bytes that are not UTF-8 as \xNN, the rest as given.
std::string shown(std::string_view path) {
    std::string text;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t length = 1;
        while (length <= 4 && i + length <= path.size() && !isValidUtf8(path.substr(i, length)))
            ++length;
        if (length <= 4 && i + length <= path.size()) {
            text += path.substr(i, length);
            i += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(path[i])));
        text += escaped;
        ++i;
    }
    return text;
}

} // namespace

std::string pathTextRefusal(std::string_view path, Language language) {
    if (isValidUtf8(path))
        return {};
    return textIn(language,
                  QUENLAR_TEXT("quenlar-ctl", "the path \"%1\" is not UTF-8 text; quenlar-ctl takes only paths written "
                                              "in UTF-8")
                      .arg(shown(path)));
}

} // namespace quenlar::ctl
