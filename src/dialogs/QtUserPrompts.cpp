#include "dialogs/QtUserPrompts.h"

#include "controls/DialogPlacement.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace quenlar::dialogs {

using controls::PlacedMessageBox;

namespace {
QString q(const std::string &text) {
    return QString::fromStdString(text);
}
std::filesystem::path pathOf(const QString &file) {
    return std::filesystem::path(file.toStdU16String());
}

// Lists the folders and the programs of the folder shown (the Startup chooser).
class ProgramsOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || isProgramFile(pathOf(info.absoluteFilePath()));
    }
};

// The chooser of a program: a file typed by name is refused, with the chooser kept open, when it
// is not a program either.
class ProgramChooser final : public QFileDialog {
public:
    ProgramChooser(QWidget *parent, QString notAProgram) : QFileDialog(parent), notAProgram_(std::move(notAProgram)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo info(files.constFirst());
            if (info.isFile() && !isProgramFile(pathOf(info.absoluteFilePath()))) {
                QMessageBox::warning(this, q(applicationCaption()), notAProgram_, QMessageBox::Ok);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString notAProgram_;
};

// The program's file choosers are Qt's own on every desktop: what a chooser lists and takes is
// the program's, the same everywhere. They open in the user's home folder.
void setUp(QFileDialog &chooser) {
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    chooser.setDirectory(QDir::homePath());
}

std::optional<std::filesystem::path> chosenFile(QFileDialog &chooser) {
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return pathOf(chooser.selectedFiles().constFirst());
}

// "bin" for the filter "bin Files(*.bin)": the suffix of its one pattern, if it has one.
QString suffixOfFilter(const QString &filter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(\\*\\.([^ *.()]+)\\)$")).match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

std::string applicationCaption() {
    const QString file = QCoreApplication::applicationFilePath();
    const QString name = file.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(file).completeBaseName();
    return name.toStdString();
}

bool QtUserPrompts::confirm(const Text &text, const Text &caption) {
    return PlacedMessageBox(parent_, QMessageBox::Question, translated(caption), translated(text),
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
               .ask() == QMessageBox::Ok;
}

void QtUserPrompts::inform(const Text &text, const Text &caption) {
    PlacedMessageBox(parent_, QMessageBox::Information, translated(caption), translated(text), QMessageBox::Ok).ask();
}

ChangesChoice QtUserPrompts::askAboutChanges(const Text &text, const Text &caption) {
    // Qt names the buttons in the interface language (its own translations).
    switch (PlacedMessageBox(parent_, QMessageBox::Question, translated(caption), translated(text),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)
                .ask()) {
    case QMessageBox::Save:
        return ChangesChoice::Save;
    case QMessageBox::Discard:
        return ChangesChoice::Discard;
    default:
        return ChangesChoice::Cancel; // Cancel, Escape, or the box closed
    }
}

std::string QtUserPrompts::interfaceText(const Text &text) {
    return translatedUtf8(text);
}

std::optional<std::filesystem::path> QtUserPrompts::chooseFileToOpen(const std::string &filter) {
    QFileDialog chooser(parent_);
    setUp(chooser);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(q(filter));
    return chosenFile(chooser);
}

std::optional<std::filesystem::path> QtUserPrompts::chooseFileToSave(const std::string &suggestedName,
                                                                     const std::string &filter) {
    // The profile export: a save chooser that takes a new name as well as an existing file, and
    // asks before it replaces one. A name typed without any suffix gets the filter's.
    QFileDialog chooser(parent_);
    setUp(chooser);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite, false);
    chooser.setNameFilter(q(filter));
    chooser.setDefaultSuffix(suffixOfFilter(q(filter)));
    chooser.selectFile(q(suggestedName));
    return chosenFile(chooser);
}

std::optional<std::filesystem::path> QtUserPrompts::chooseActionFile(const ChooserFilter &filter) {
    std::unique_ptr<QFileDialog> chooser;
    if (filter.programsOnly())
        chooser = std::make_unique<ProgramChooser>(parent_, q(filter.notAProgramMessage));
    else
        chooser = std::make_unique<QFileDialog>(parent_);
    setUp(*chooser);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(QFileDialog::ExistingFile); // the chosen file must exist
    QStringList filters;
    for (const std::string &nameFilter : filter.nameFilters)
        filters << q(nameFilter);
    chooser->setNameFilters(filters);
    if (filter.programsOnly())
        chooser->setProxyModel(new ProgramsOnly(chooser.get()));
    return chosenFile(*chooser);
}

std::optional<std::filesystem::path> QtUserPrompts::chooseFolder(const Text &title) {
    QFileDialog chooser(parent_, translated(title));
    setUp(chooser);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = chooser.selectedFiles();
    return chosen.isEmpty() ? std::filesystem::path() : pathOf(chosen.constFirst());
}

} // namespace quenlar::dialogs
