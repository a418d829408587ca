#include "dialogs/SkinnedDialogs.h"

#include "controls/DialogPlacement.h"
#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/MacroManagerDialog.h"
#include "dialogs/ProfileManagerDialog.h"
#include "model/KeyTable.h"

#include <QWidget>

namespace quenlar::dialogs {

using controls::DialogAnchor;
using controls::placeDialog;

namespace {
// Folders arrive as paths; the skin code wants a folder text ending in "/".
QString folderText(const std::filesystem::path &folder) {
    QString text = QString::fromStdU16String(folder.u16string());
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}
} // namespace

std::optional<AssignmentRequest> SkinnedDialogs::runKeyAssignment(QWidget *parent, DialogContext &context,
                                                                  int keyIndex) {
    KeyAssignmentDialog dialog(folderText(context.programFolder), context.language, context.keyNames, prompts_, parent);
    const KeyboardState &state = context.images.working;
    dialog.prepare(keyIndex, context.records.working[keyIndex], state.enableBit(keyAt(keyIndex).enableBit),
                   context.macros);
    // Beside the key clicked, where the user looks; centred on the window when no key is given.
    placeDialog(dialog, parent, context.keyArea.isEmpty() ? DialogAnchor::CentredOnWindow : DialogAnchor::NearKey,
                context.keyArea);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

bool SkinnedDialogs::runMacroManager(QWidget *parent, DialogContext &context) {
    MacroManagerDialog dialog(folderText(context.programFolder), context.language, context.keyNames, prompts_, clock_,
                              parent);
    dialog.prepare(context.macros);
    placeDialog(dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    context.macros = dialog.workingTable();
    return true;
}

void SkinnedDialogs::runProfileManager(QWidget *parent, DialogContext &context) {
    ProfileManagerDialog dialog(folderText(context.programFolder), context.language, context.dataFolder / "Configure",
                                prompts_, context.images.working, context.records.working, context.images.synced,
                                parent);
    dialog.prepare(parent ? parent->window()->frameGeometry().topLeft() : QPoint(1, 1));
    if (parent) {
        // A sheet over the window's left panel, from below its caption down to its foot, so that
        // none of the window's buttons there shows below it.
        const QWidget &window = *parent->window();
        dialog.setHeight(window.frameGeometry().height() - controls::captionHeightOf(window));
        placeDialog(dialog, parent, DialogAnchor::LeftSheet);
    }
    dialog.exec();
}

} // namespace quenlar::dialogs
