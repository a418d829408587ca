#include "model/KeptAsideMessages.h"

namespace quenlar {

std::string unreadableFileProblem(Language language) {
    return language == Language::Chinese ? "无法读取该文件" : "the file cannot be read";
}

std::string keptAsideMessage(const DataFileTexts &texts, const std::filesystem::path &file,
                             const std::filesystem::path &kept, const std::string &problem, Language language) {
    const std::string name = file.filename().string();
    if (language == Language::Chinese)
        return "无法使用" + std::string(texts.chinese) + " " + name + "（" + problem + "）。\n该文件已保留为 " +
               kept.string() + "，程序使用" + std::string(texts.chineseGoesOn) + "继续运行。\n";
    return "Cannot use " + std::string(texts.english) + " " + name + " (" + problem + ").\nIt was kept as " +
           kept.string() + " and the program goes on with " + std::string(texts.englishGoesOn) + ".\n";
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
