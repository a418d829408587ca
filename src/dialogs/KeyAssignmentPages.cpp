// The key assignment dialog's page area: the Advance page's cells and choosers, and painting.
#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/KeyAssignmentLayout.h"
#include "dialogs/QtUserPrompts.h"

#include "controls/SkinDrawing.h"
#include "keymap/ApplyAssignment.h"
#include "keymap/AssignmentCategory.h"
#include "translation/Catalogue.h"

#include <QPainter>

#include <algorithm>

namespace quenlar::dialogs {

namespace {
using namespace keymap_layout;

// Page titles other than the current page's are drawn in this grey; the current one is white.
const QColor kGreyTitle(192, 192, 192);
// Row labels of the Advance page, indexed by row 0 to 3. They are only marked for translation here
// under the dialog's context, and compose translates them with tr() at paint time.
constexpr const char *kRowNames[kAdvanceRows] = {
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Play Sound"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Startup"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Open File"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Open Folder")};
// Appended untranslated to the translated "Audio files", so the patterns are the same in every
// language.
constexpr const char *kAudioPatterns = " (*.mp3 *.wav *.ogg *.flac *.opus *.m4a)";

// The chooser of row 0 to 2: a sound to play, a program to start (an executable or a desktop
// entry), any file to open.
ChooserFilter chooserFor(int row) {
    // Row 1 adds a second member, a prompt, next to its filter. Row 2 and any other row get all
    // files, but browse calls this only for rows below 3.
    switch (row) {
    case 0:
        return {{KeyAssignmentDialog::tr("Audio files").toStdString() + kAudioPatterns}, {}};
    case 1:
        return {{KeyAssignmentDialog::tr("Programs and desktop entries (*)").toStdString()},
                KeyAssignmentDialog::tr("Please choose a program or a desktop entry (.desktop)\n").toStdString()};
    default:
        return {{KeyAssignmentDialog::tr("All files (*)").toStdString()}, {}};
    }
}
// Both tables are indexed by the page's number, so they assume AssignmentPage runs 0 to 3 in
// page-button order. kMarkerX is where cursor.png sits under each title; kTitleAt is where each
// title starts.
constexpr int kMarkerX[] = {35, 115, 200, 280};
constexpr QPoint kTitleAt[] = {{6, 39}, {115, 39}, {182, 39}, {259, 39}};
} // namespace

// Each Advance row lies kRowStep (30) pixels below the previous one. For example, row 1's radio
// covers y 102 to 111.
QRect KeyAssignmentDialog::radioRect(int row) {
    return inclusive(15, 72, 25, 81).translated(0, kRowStep * row);
}
QRect KeyAssignmentDialog::pathRect(int row) {
    return inclusive(kFieldLeft - 2, 68, kFieldRight, 83).translated(0, kRowStep * row);
}
QRect KeyAssignmentDialog::browseRect(int row) {
    return inclusive(256, 68, 302, 83).translated(0, kRowStep * row);
}

// Rows are tested in order: the radio first, then Browse. A click on a path field or a label is
// swallowed. Only a click outside every row's cells reaches clickOutsideCells, which changes the
// request only while no row is chosen.
void KeyAssignmentDialog::clickAdvanceCells(const QPoint &point) {
    for (int row = 0; row < kAdvanceRows; ++row) {
        if (radioRect(row).contains(point)) {
            state_.clickRadio(row);
            return;
        }
        if (browseRect(row).contains(point)) {
            browse(row);
            return;
        }
        if (pathRect(row).contains(point) || labelRect(row).contains(point))
            return;
    }
    state_.clickOutsideCells();
}

// browseStarted lights the row before the chooser opens, and it stays lit if the chooser is
// cancelled or the path is refused.
void KeyAssignmentDialog::browse(int row) {
    state_.browseStarted(row);
    std::optional<std::filesystem::path> chosen;
    if (row < 3) {
        chosen = prompts_.chooseActionFile(chooserFor(row));
    } else {
        // An empty folder counts as no choice, after a message tells the user to pick one.
        chosen = prompts_.chooseFolder(untranslated("modification path"));
        if (chosen && chosen->empty()) {
            prompts_.inform(untranslated(tr("Please select a folder\n").toStdString()),
                            untranslated(applicationCaption()));
            chosen.reset();
        }
    }
    if (!chosen)
        return;
    // The probe carries only the category (4 + row, so row 3 Open Folder is 7) and the path, so
    // checkAssignment judges just the path against that row's category.
    AssignmentRequest probe;
    probe.category = static_cast<AssignmentCategory>(4 + row);
    probe.actionPath = chosen->u16string();
    // A path that does not fit the key's record is refused, never cut short.
    if (Result fits = checkAssignment(probe); !fits) {
        prompts_.inform(fits.message(), untranslated(applicationCaption()));
        return;
    }
    // Only a path that passes the check replaces the request's path. On cancel or refusal, the
    // earlier selection stays as it was.
    state_.browseChosen(row, probe.actionPath);
}

// Painting goes back to front: background, key name, page buttons, the strip with its marker and
// titles, the page's own content, then the Disable box and the bottom buttons with their labels.
void KeyAssignmentDialog::compose(QPainter &p) {
    const auto &table = buttons();
    auto drawButton = [&](int b) { SkinnedDialog::drawButton(p, table[b], hovered(b)); };
    image(p, QStringLiteral("Custom_BK.png"), 0, 0);
    text(p, keyName_, 2, 2, kTextHeight);
    for (int b = Close; b <= PageAdvance; ++b)
        drawButton(b);

    const int page = static_cast<int>(state_.page());
    image(p, QString::fromLatin1(table[Strip].normal), 0, 30);
    image(p, QStringLiteral("cursor.png"), kMarkerX[page], 30);
    // Each title may use up to its button's right edge minus kLabelMargin. For example,
    // "Single/Combine" starts at x 6 and its button ends at 81, leaving 81 - 6 - 2 = 73 pixels.
    for (int t = 0; t < 4; ++t) {
        // Narrowed where the title would run past its page button ("Single/Combine").
        const QColor colour = t == page ? QColor(Qt::white) : kGreyTitle;
        const QRect button = table[PageSingle + t].rect;
        fittedText(p, translated(pageTitle(static_cast<AssignmentPage>(t))), kTitleAt[t].x(), kTitleAt[t].y(),
                   kTextHeight, button.right() - kTitleAt[t].x() - kLabelMargin, colour);
    }
    if (state_.page() == AssignmentPage::SingleCombine) {
        text(p, tr("Single"), 20, 69, kTextHeight);
        text(p, tr("Combine"), 20, 119, kTextHeight);
    } else if (state_.page() == AssignmentPage::Advance) {
        image(p, QStringLiteral("Macro_BK.png"), 15, 66);
        for (int row = 0; row < kAdvanceRows; ++row) {
            const int dy = kRowStep * row;
            // A row is lit while it was last clicked or browsed (litRow), or while it holds the
            // chosen path (selectedRow).
            const bool lit = row == state_.litRow() || row == state_.selectedRow();
            image(p, lit ? QStringLiteral("enable.png") : QStringLiteral("Disable.png"), 15, 72 + dy);
            text(p, tr(kRowNames[row]), 30, 69 + dy, kTextHeight);
            const QString field = QStringLiteral("Advanced.png");
            // The 159-pixel Advanced.png is squeezed into the 137-pixel field (107 to 243). Its
            // first 129 pixels go up to endAt = 243 + 1 - 8 = 236, then its last 8 pixels (from
            // 151) are drawn at 236, which keeps the rounded end.
            const int endAt = kFieldRight + 1 - kFieldEndWidth;
            imagePart(p, field, QRect(0, 0, endAt - kFieldLeft, 16), QPoint(kFieldLeft, 68 + dy));
            imagePart(p, field, QRect(kFieldImageWidth - kFieldEndWidth, 0, kFieldEndWidth, 16),
                      QPoint(endAt, 68 + dy));
            image(p, row == browseHover_ ? QStringLiteral("view02.png") : QStringLiteral("view.png"), 256, 68 + dy);
        }
        // Only the selected row shows the path. It is shortened by shortPathForField and clipped 2
        // pixels inside the field.
        if (const int row = state_.selectedRow(); row != kNoRow) {
            const std::u16string shown = shortPathForField(state_.request().actionPath);
            p.save();
            p.setClipRect(pathRect(row).adjusted(2, 0, -2, 0));
            text(p, QString::fromStdU16String(shown), kFieldLeft, 69 + kRowStep * row, kTextHeight);
            p.restore();
        }
    }

    // When the box is checked it shows Enable.png, and Disable.png otherwise.
    image(p, state_.disableBox() ? QStringLiteral("Enable.png") : QStringLiteral("Disable.png"), 19, 251);
    text(p, tr("Disable"), 34, 249, kTextHeight);
    for (int b = Default; b <= Save; ++b)
        drawButton(b);
    // Each label centred on its button, which has room for it in both languages (a longer
    // translation would be narrowed rather than run past the button).
    auto label = [&](int b, const QString &words) {
        const QRect button = table[b].rect;
        const int room = button.width() - 2 * kLabelMargin;
        const int width = std::min(room, controls::skinTextAdvance(words, kTextHeight));
        fittedText(p, words, button.left() + (button.width() - width) / 2, 248, kTextHeight, room);
    };
    label(Default, tr("Default"));
    label(Cancel, tr("Cancel"));
    label(Save, tr("Save"));
}

} // namespace quenlar::dialogs
