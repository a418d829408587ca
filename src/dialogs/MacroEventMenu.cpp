#include "dialogs/MacroEventMenu.h"
#include "dialogs/MacroManagerDialog.h"

#include <functional>

namespace quenlar::dialogs {

namespace {
// The menu's texts are filed under the macro manager's context.

void addCommand(QMenu &menu, const QString &text, int command) {
    menu.addAction(text)->setData(command);
}

void addButtonMenu(QMenu &menu, const QString &button, int down, int up, int click) {
    QMenu *sub = menu.addMenu(button);
    addCommand(*sub, MacroManagerDialog::tr("Down"), down);
    addCommand(*sub, MacroManagerDialog::tr("Up"), up);
    addCommand(*sub, MacroManagerDialog::tr("Click"), click);
}
} // namespace

void fillMacroEventMenu(QMenu &menu) {
    addCommand(menu, MacroManagerDialog::tr("Insert Before"), kInsertBefore);
    addCommand(menu, MacroManagerDialog::tr("Insert After"), kInsertAfter);
    QMenu *mouse = menu.addMenu(MacroManagerDialog::tr("Insert Mouse Key"));
    addButtonMenu(*mouse, MacroManagerDialog::tr("Left"), kLeftDown, kLeftUp, kLeftClick);
    addButtonMenu(*mouse, MacroManagerDialog::tr("Right"), kRightDown, kRightUp, kRightClick);
    addButtonMenu(*mouse, MacroManagerDialog::tr("Middle"), kMiddleDown, kMiddleUp, kMiddleClick);
    addCommand(menu, MacroManagerDialog::tr("Insert Delay"), kInsertDelay);
    addCommand(menu, MacroManagerDialog::tr("Delete"), kDeleteEvent);
}

std::optional<int> execCommandMenu(QMenu &menu, const QPoint &globalPos) {
    std::optional<int> chosen;
    const std::function<void(QMenu &)> listen = [&](QMenu &m) {
        for (QAction *action : m.actions()) {
            if (action->menu())
                listen(*action->menu());
            else
                QObject::connect(action, &QAction::triggered, &menu,
                                 [&chosen, action] { chosen = action->data().toInt(); });
        }
    };
    listen(menu);
    menu.exec(globalPos);
    return chosen;
}

bool runMacroEventCommand(MacroEditSession &session, int command) {
    switch (command) {
    case kInsertBefore:
        session.insertBefore();
        return true;
    case kInsertAfter:
        session.insertAfter();
        return true;
    case kInsertDelay:
        session.insertDelay();
        return true;
    case kDeleteEvent:
        session.deleteSelected();
        return true;
    case kLeftDown:
        session.insertMouseKey(MouseButton::Left, MouseKeyAction::Down);
        return true;
    case kLeftUp:
        session.insertMouseKey(MouseButton::Left, MouseKeyAction::Up);
        return true;
    case kLeftClick:
        session.insertMouseKey(MouseButton::Left, MouseKeyAction::Click);
        return true;
    case kRightDown:
        session.insertMouseKey(MouseButton::Right, MouseKeyAction::Down);
        return true;
    case kRightUp:
        session.insertMouseKey(MouseButton::Right, MouseKeyAction::Up);
        return true;
    case kRightClick:
        session.insertMouseKey(MouseButton::Right, MouseKeyAction::Click);
        return true;
    case kMiddleDown:
        session.insertMouseKey(MouseButton::Middle, MouseKeyAction::Down);
        return true;
    case kMiddleUp:
        session.insertMouseKey(MouseButton::Middle, MouseKeyAction::Up);
        return true;
    case kMiddleClick:
        session.insertMouseKey(MouseButton::Middle, MouseKeyAction::Click);
        return true;
    default:
        return false;
    }
}

} // namespace quenlar::dialogs
