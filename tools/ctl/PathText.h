#pragma once
// Paths given on the command line are bytes, and quenlar-ctl takes only those that are UTF-8
// text: a key's file, folder, program or sound is kept in keymap.bin as UTF-16 text, and every
// other path is named in messages and shared with the window, which knows paths as text. A path
// of other bytes would be stored as another path (its bytes replaced), so it is refused before
// anything is read or written.

#include "model/Language.h"

#include <string>
#include <string_view>

namespace quenlar::ctl {

// Why `path` cannot be taken, in the interface language; empty when it is UTF-8 text.
std::string pathTextRefusal(std::string_view path, Language language);

} // namespace quenlar::ctl
