#pragma once
// quenlar-ctl's texts in the language its --language option (or the window's setting) chose:
// looked up in the program's translation catalogue, the same one the window reads. A build
// without Qt has no catalogue and says everything in English.

#include "model/Language.h"
#include "model/Text.h"

#include <string>

namespace quenlar::ctl {

std::string textIn(Language language, const Text &text);

} // namespace quenlar::ctl
