#include "model/KeptAsideMessages.h"

#include "model/FileIo.h"

namespace quenlar {

std::string unreadableFileProblem(Language language) {
    return language == Language::Chinese ? "无法读取该文件" : "the file cannot be read";
}

std::string keptAsideMessage(const DataFileTexts &texts, const std::filesystem::path &file,
                             const std::filesystem::path &kept, const std::string &problem, Language language) {
    const std::string name = file.filename().string();
    // Once the bound is reached, every new copy pushes out the oldest: the user hears of it.
    const bool bounded = keptAsideCopies(file).size() >= kKeptAsideCopies;
    const std::string count = std::to_string(kKeptAsideCopies);
    if (language == Language::Chinese)
        return "无法使用" + std::string(texts.chinese) + " " + name + "（" + problem + "）。\n该文件已保留为 " +
               kept.string() + "，程序使用" + std::string(texts.chineseGoesOn) + "继续运行。\n" +
               (bounded ? "该文件只保留最新的 " + count + " 份损坏副本，更早的会被删除。\n" : "");
    return "Cannot use " + std::string(texts.english) + " " + name + " (" + problem + ").\nIt was kept as " +
           kept.string() + " and the program goes on with " + std::string(texts.englishGoesOn) + ".\n" +
           (bounded ? "Only the newest " + count + " damaged copies of it are kept; older ones are removed.\n" : "");
}

std::string leftInPlaceMessage(const DataFileTexts &texts, const std::filesystem::path &file,
                               const std::string &problem, Language language) {
    if (language == Language::Chinese)
        return "无法使用" + std::string(texts.chinese) + " " + file.string() + "（" + problem +
               "），也无法将其改名保留：该文件保持原样，不会被覆盖。\n";
    return "Cannot use " + std::string(texts.english) + " " + file.string() + " (" + problem +
           "), and it cannot be renamed to keep it: it is left as it is and nothing is saved over it.\n";
}

} // namespace quenlar
