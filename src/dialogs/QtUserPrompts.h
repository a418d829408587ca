#pragma once
// The program's questions as the user sees them: message boxes and Qt's file dialogs, opened
// over the given window, with the core's texts in the installed catalogue's language. File
// choosers start in the user's home folder.

#include "model/UserPrompts.h"

#include <QPointer>
#include <QWidget>

namespace quenlar::dialogs {

class QtUserPrompts final : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    bool confirm(const Text &text, const Text &caption) override;
    void inform(const Text &text, const Text &caption) override;
    ChangesChoice askAboutChanges(const Text &text, const Text &caption) override;
    std::string interfaceText(const Text &text) override;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string &filter) override;
    std::optional<std::filesystem::path> chooseFileToSave(const std::string &suggestedName,
                                                          const std::string &filter) override;
    std::optional<std::filesystem::path> chooseActionFile(const ChooserFilter &filter) override;
    std::optional<std::filesystem::path> chooseFolder(const Text &title) override;

private:
    QPointer<QWidget> parent_;
};

// The caption of the key assignment dialog's messages: the executable's name without extension.
std::string applicationCaption();

} // namespace quenlar::dialogs
