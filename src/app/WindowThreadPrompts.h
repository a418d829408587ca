#pragma once
// The user's answers asked for from the window's worker thread: each question is put to the
// user on the window's thread (message boxes and file dialogs live there), and the worker waits
// for the answer. On the window's thread itself it asks directly.

#include "model/UserPrompts.h"

#include <QObject>
#include <QThread>

#include <type_traits>

namespace quenlar {

class WindowThreadPrompts final : public UserPrompts {
public:
    // `window` lives on the window's thread.
    WindowThreadPrompts(UserPrompts &prompts, QObject &window) : prompts_(prompts), window_(window) {}

private:
    template <typename Question> auto ask(Question question) {
        using Answer = decltype(question());
        if (QThread::currentThread() == window_.thread())
            return question();
        if constexpr (std::is_void_v<Answer>) {
            QMetaObject::invokeMethod(&window_, question, Qt::BlockingQueuedConnection);
        } else {
            Answer answer{};
            QMetaObject::invokeMethod(
                &window_, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
            return answer;
        }
    }

public:
    bool confirm(const Text &text, const Text &caption) override {
        return ask([&] { return prompts_.confirm(text, caption); });
    }
    void inform(const Text &text, const Text &caption) override {
        ask([&] { prompts_.inform(text, caption); });
    }
    ChangesChoice askAboutChanges(const Text &text, const Text &caption) override {
        return ask([&] { return prompts_.askAboutChanges(text, caption); });
    }
    std::string interfaceText(const Text &text) override {
        return ask([&] { return prompts_.interfaceText(text); });
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string &filter) override {
        return ask([&] { return prompts_.chooseFileToOpen(filter); });
    }
    std::optional<std::filesystem::path> chooseFileToSave(const std::string &suggestedName,
                                                          const std::string &filter) override {
        return ask([&] { return prompts_.chooseFileToSave(suggestedName, filter); });
    }
    std::optional<std::filesystem::path> chooseActionFile(const ChooserFilter &filter) override {
        return ask([&] { return prompts_.chooseActionFile(filter); });
    }
    std::optional<std::filesystem::path> chooseFolder(const Text &title) override {
        return ask([&] { return prompts_.chooseFolder(title); });
    }

private:
    UserPrompts &prompts_;
    QObject &window_;
};

} // namespace quenlar
