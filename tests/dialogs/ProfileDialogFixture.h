#pragma once
// A profile manager over an empty profile folder of its own, shown and active, with scripted
// answers to its questions.

#include "DialogTestSupport.h"
#include "translation/Catalogue.h"

#include "dialogs/ProfileManagerDialog.h"
#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"

#include <QApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace quenlar::testing {

struct ProfileDialogFixture {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    KeyboardImages images;
    HostKeyRecordImages records;
    std::unique_ptr<dialogs::ProfileManagerDialog> dialog;

    explicit ProfileDialogFixture(Language language) {
        installCatalogue(language);
        dialog = std::make_unique<dialogs::ProfileManagerDialog>(
            programFolder(), language, std::filesystem::path(dir.path().toStdString()) / "Configure", prompts,
            images.working, records.working, images.synced);
        dialog->prepare(QPoint(100, 80));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }
};

} // namespace quenlar::testing
