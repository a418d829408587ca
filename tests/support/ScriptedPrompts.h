#pragma once
// The user, scripted: answers the program's questions and choosers from prepared answers and
// remembers everything it was shown. One stand-in for the message boxes and file dialogs in the
// tests of every layer. Texts are recorded as they are shown: in English, unless the test
// shows them through a catalogue (show).

#include "model/UserPrompts.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenlar::testing {

// A message as shown: its text and the caption of its box.
struct Shown {
    std::string text;
    std::string caption;
    friend bool operator==(const Shown &, const Shown &) = default;
};

class ScriptedPrompts : public UserPrompts {
public:
    // How a text reads to the user; the window's tests give the installed catalogue
    // (translatedUtf8), the core's tests a language's (testing::chinese).
    std::function<std::string(const Text &)> show = [](const Text &text) { return text.english(); };
    // confirm() takes the next of `answers`, then `confirmAnswer` once they are used up.
    std::deque<bool> answers;
    bool confirmAnswer = true;
    // Runs while a question is open, with its text (another program acting meanwhile).
    std::function<void(const std::string &)> whileAsking;
    // What the choosers return: nullopt is Cancel.
    std::optional<std::filesystem::path> openAnswer, saveAnswer, fileAnswer, folderAnswer;

    // What the user was shown, in order.
    std::vector<std::string> questions, questionCaptions;
    std::vector<std::string> notices, noticeCaptions;
    std::vector<std::string> filters;        // of the open and save choosers
    std::vector<std::string> suggestedNames; // of the save chooser
    std::vector<std::string> choosers;       // action-file choosers' filters ("…|programs"), "folder|title"

    bool confirm(const Text &question, const Text &caption) override {
        const std::string text = show(question);
        questions.push_back(text);
        questionCaptions.push_back(show(caption));
        if (whileAsking)
            whileAsking(text);
        if (answers.empty())
            return confirmAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void inform(const Text &text, const Text &caption) override {
        notices.push_back(show(text));
        noticeCaptions.push_back(show(caption));
    }
    std::string interfaceText(const Text &text) override { return show(text); }
    // askAboutChanges() records its question among `questions` and answers this.
    ChangesChoice changesAnswer = ChangesChoice::Discard;
    ChangesChoice askAboutChanges(const Text &text, const Text &caption) override {
        questions.push_back(show(text));
        questionCaptions.push_back(show(caption));
        return changesAnswer;
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string &filter) override {
        filters.push_back(filter);
        return openAnswer;
    }
    std::optional<std::filesystem::path> chooseFileToSave(const std::string &suggestedName,
                                                          const std::string &filter) override {
        filters.push_back(filter);
        suggestedNames.push_back(suggestedName);
        return saveAnswer;
    }
    std::optional<std::filesystem::path> chooseActionFile(const ChooserFilter &filter) override {
        std::string shown;
        for (const std::string &nameFilter : filter.nameFilters)
            shown += (shown.empty() ? "" : ";;") + nameFilter;
        choosers.push_back(filter.programsOnly() ? shown + "|programs" : shown);
        return fileAnswer;
    }
    std::optional<std::filesystem::path> chooseFolder(const Text &title) override {
        choosers.push_back("folder|" + show(title));
        return folderAnswer;
    }

    Shown question(std::size_t index) const { return {questions.at(index), questionCaptions.at(index)}; }
    Shown notice(std::size_t index) const { return {notices.at(index), noticeCaptions.at(index)}; }
    std::vector<Shown> shownNotices() const {
        std::vector<Shown> shown;
        for (std::size_t i = 0; i < notices.size(); ++i)
            shown.push_back(notice(i));
        return shown;
    }
    void clear() {
        questions.clear();
        questionCaptions.clear();
        notices.clear();
        noticeCaptions.clear();
    }
};

} // namespace quenlar::testing
