/*
 * Builds the event list's context menu. Each item is a QAction with an object name, and its
 * triggered signal runs one MacroEditSession command and then the caller's `edited` callback.
 * Plain commands go through a small factory that binds a member-function pointer. The mouse-key
 * items sit in three submenus (Left, Right, Middle), each holding Down, Up and Click, and each
 * name joins the button's prefix with the action's name: "left" + "Down" gives "leftDown". The
 * slots capture the session by reference, so it must stay alive while the menu can fire.
 */
#include "dialogs/MacroEventMenu.h"

#include "dialogs/MacroManagerDialog.h"

namespace quenlar::dialogs {

namespace {
// The menu's texts are filed under the macro manager's context.
QString text(const char *english) {
    return MacroManagerDialog::tr(english);
}

// The menu is the connection's context object, so the connection ends when the menu is destroyed.
// The command is moved into the connection.
void addCommand(QMenu &menu, const QString &text, const char *name, std::function<void()> command) {
    QAction *action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, &menu, std::move(command));
}

// `edited` is copied into each slot rather than held by reference, so the slots do not depend on
// the caller's reference.
void addButtonMenu(QMenu &menu, const QString &title, MouseButton button, const char *name, MacroEditSession &session,
                   const std::function<void()> &edited) {
    QMenu *sub = menu.addMenu(title);
    const struct {
        const char *english, *name;
        MouseKeyAction action;
    } actions[] = {
        {QT_TRANSLATE_NOOP("quenlar::dialogs::MacroManagerDialog", "Down"), "Down", MouseKeyAction::Down},
        {QT_TRANSLATE_NOOP("quenlar::dialogs::MacroManagerDialog", "Up"), "Up", MouseKeyAction::Up},
        {QT_TRANSLATE_NOOP("quenlar::dialogs::MacroManagerDialog", "Click"), "Click", MouseKeyAction::Click}};
    // The joined name lives in a temporary QByteArray that lasts until addCommand returns. That is
    // long enough, because setObjectName stores it as a QString.
    for (const auto &a : actions)
        addCommand(*sub, text(a.english), (QByteArray(name) + a.name).constData(),
                   [&session, edited, button, action = a.action] {
                       session.insertMouseKey(button, action);
                       edited();
                   });
}
} // namespace

void fillMacroEventMenu(QMenu &menu, MacroEditSession &session, const std::function<void()> &edited) {
    // run turns a MacroEditSession member-function pointer into a slot that calls it on the
    // session and then `edited`. `edited` is captured by value at both levels, so each slot keeps
    // its own copy after this function returns.
    auto run = [&session, edited](void (MacroEditSession::*command)()) {
        return [&session, edited, command] {
            (session.*command)();
            edited();
        };
    };
    addCommand(menu, MacroManagerDialog::tr("Insert Before"), "insertBefore", run(&MacroEditSession::insertBefore));
    addCommand(menu, MacroManagerDialog::tr("Insert After"), "insertAfter", run(&MacroEditSession::insertAfter));
    // The submenu's own action gets no object name; only its leaf items are named.
    QMenu *mouse = menu.addMenu(MacroManagerDialog::tr("Insert Mouse Key"));
    addButtonMenu(*mouse, MacroManagerDialog::tr("Left"), MouseButton::Left, "left", session, edited);
    addButtonMenu(*mouse, MacroManagerDialog::tr("Right"), MouseButton::Right, "right", session, edited);
    addButtonMenu(*mouse, MacroManagerDialog::tr("Middle"), MouseButton::Middle, "middle", session, edited);
    addCommand(menu, MacroManagerDialog::tr("Insert Delay"), "insertDelay", run(&MacroEditSession::insertDelay));
    addCommand(menu, MacroManagerDialog::tr("Delete"), "deleteEvent", run(&MacroEditSession::deleteSelected));
}

} // namespace quenlar::dialogs
