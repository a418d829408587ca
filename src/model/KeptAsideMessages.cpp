/*
 * Formats the translated notices for an unusable data file. Each template is filled with the
 * file's wording from DataFileTexts, its name, the problem and, for a copy kept aside, the new
 * path.
 */
#include "model/KeptAsideMessages.h"

#include "model/FileIo.h"

namespace quenlar {

Text unreadableFileProblem() {
    return QUENLAR_TEXT("KeptAsideMessages", "the file cannot be read");
}

Text keptAsideMessage(const DataFileTexts &texts, const std::filesystem::path &file, const std::filesystem::path &kept,
                      const Text &problem) {
    // %1 and %5 come from the caller's untranslated words, looked up in kKeptAsideContext.
    Text message = QUENLAR_TEXT("KeptAsideMessages", "Cannot use %1 %2 (%3).\nIt was kept as %4 and the program goes "
                                                     "on with %5.\n")
                       .arg(Text(kKeptAsideContext, texts.file))
                       .arg(file.filename().string())
                       .arg(problem)
                       .arg(kept.string())
                       .arg(Text(kKeptAsideContext, texts.goesOn));
    // Once the bound is reached, every new copy pushes out the oldest: the user hears of it.
    if (keptAsideCopies(file).size() < kKeptAsideCopies)
        return message;
    // Reached when the copies, counted after the new one was kept, number at least
    // kKeptAsideCopies: the fifth copy already adds this note, because the next copy removes the
    // oldest.
    return joined(
        std::move(message),
        QUENLAR_TEXT("KeptAsideMessages", "Only the newest %1 damaged copies of it are kept; older ones are removed.\n")
            .arg(std::to_string(kKeptAsideCopies)));
}

Text leftInPlaceMessage(const DataFileTexts &texts, const std::filesystem::path &file, const Text &problem) {
    // Unlike keptAsideMessage, this shows the file's whole path, not only its name.
    return QUENLAR_TEXT("KeptAsideMessages", "Cannot use %1 %2 (%3), and it cannot be renamed to keep it: it is left "
                                             "as it is and nothing is saved over it.\n")
        .arg(Text(kKeptAsideContext, texts.file))
        .arg(file.string())
        .arg(problem);
}

} // namespace quenlar
