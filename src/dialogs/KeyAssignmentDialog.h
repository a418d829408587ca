#pragma once
// KeyAssignmentDialog: the key assignment dialog. Four pages (Single/Combine, Macro, Basic, Advance), the
// Disable box and Default, Cancel and Save. The Single and Combine fields capture a key through
// the key capture (KeyCapture::Mode::OnePerPress) once capturing was started there — by a click on
// the field or Enter on it —, any key, Tab, Enter and Escape included; one key captured ends it, so
// Tab then moves on and Escape cancels. While capturing the field says so. The decisions are
// KeyAssignmentState's; this class draws, places the child controls and forwards events.

#include "dialogs/KeyAssignmentState.h"
#include "dialogs/SkinnedDialog.h"
#include "keymap/HostKeyRecord.h"
#include "macro/MacroRecord.h"
#include "model/KeyNameTable.h"
#include "model/UserPrompts.h"

#include <QLineEdit>
#include <QListWidget>

#include <array>

namespace quenlar {
class KeyCapture;
namespace controls {
class FunctionTree;
}
} // namespace quenlar

namespace quenlar::dialogs {

class KeyAssignmentDialog : public SkinnedDialog {
    Q_OBJECT
public:
    // Image buttons, in hit-test order after the Disable box.
    enum Button {
        Close,
        PageSingle,
        PageMacro,
        PageBasic,
        PageAdvance,
        Strip,
        DisableBox,
        Default,
        Cancel,
        Save,
        ButtonCount
    };

    KeyAssignmentDialog(const QString &programFolder, Language language, const KeyNameTable &names,
                        UserPrompts &prompts, QWidget *parent = nullptr);
    ~KeyAssignmentDialog() override;

    // Rebuilds everything for KeyTable index keyIndex; call before exec().
    void prepare(int keyIndex, const HostKeyRecord &record, bool keyEnabled, const MacroTable &macros);

    const KeyAssignmentState &state() const { return state_; }
    // The request to apply after OK.
    const AssignmentRequest &request() const { return state_.request(); }
    bool hookInstalled() const { return hookInstalled_; }
    // The field capturing the next key, if any.
    QLineEdit *capturingField() const { return capturing_; }
    static QRect buttonRect(Button button);
    // Advance page cells of row r.
    static QRect radioRect(int row);
    static QRect browseRect(int row);
    static QRect pathRect(int row);
    std::vector<controls::DrawnControl> drawnControls() override;

protected:
    void compose(QPainter &painter) override;
    bool onButton(const QPoint &point) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    std::vector<controls::FocusStop> focusButtons() const override;
    void pressButton(int id) override;
    void cancelByKey() override;
    bool acceptByKey(QWidget *focus) override;

private:
    std::optional<Button> buttonAt(const QPoint &point) const;
    void click(const QPoint &point);
    void clickAdvanceCells(const QPoint &point);
    void browse(int row);
    void showCurrentPage();
    void refreshEdits();
    void buildTree();
    void selectTreeFunction(const QString &englishName);
    void onHookKey(int vk, bool release);
    void removeHook();
    // Capturing in `field` starts (a click on it, Enter on it) and ends with the key captured.
    void startCapture(QLineEdit *field);
    void endCapture();

    const KeyNameTable &names_;
    UserPrompts &prompts_;
    KeyAssignmentState state_;
    KeyCapture *capture_;
    controls::FunctionTree *tree_;
    QLineEdit *singleEdit_;
    QLineEdit *combineEdit_;
    QListWidget *macroList_;
    QString keyName_;
    bool hookInstalled_ = false;
    QLineEdit *capturing_ = nullptr;
    int browseHover_ = kNoRow;
};

} // namespace quenlar::dialogs
