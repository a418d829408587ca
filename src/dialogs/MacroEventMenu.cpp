#include "dialogs/MacroEventMenu.h"

namespace quenlar::dialogs {

namespace {
QString pick(Language language, const char *english, const char *chinese) {
    return QString::fromUtf8(language == Language::Chinese ? chinese : english);
}

void addCommand(QMenu &menu, const QString &text, const char *name, std::function<void()> command) {
    QAction *action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, &menu, std::move(command));
}

void addButtonMenu(QMenu &menu, Language language, const char *english, const char *chinese, MouseButton button,
                   const char *name, MacroEditSession &session, const std::function<void()> &edited) {
    QMenu *sub = menu.addMenu(pick(language, english, chinese));
    const struct {
        const char *english, *chinese, *name;
        MouseKeyAction action;
    } actions[] = {{"Down", "压下", "Down", MouseKeyAction::Down},
                   {"Up", "释放", "Up", MouseKeyAction::Up},
                   {"Click", "单击", "Click", MouseKeyAction::Click}};
    for (const auto &a : actions)
        addCommand(*sub, pick(language, a.english, a.chinese), (QByteArray(name) + a.name).constData(),
                   [&session, edited, button, action = a.action] {
                       session.insertMouseKey(button, action);
                       edited();
                   });
}
} // namespace

void fillMacroEventMenu(QMenu &menu, Language language, MacroEditSession &session,
                        const std::function<void()> &edited) {
    auto run = [&session, edited](void (MacroEditSession::*command)()) {
        return [&session, edited, command] {
            (session.*command)();
            edited();
        };
    };
    addCommand(menu, pick(language, "Insert Before", "在之前开始录入"), "insertBefore",
               run(&MacroEditSession::insertBefore));
    addCommand(menu, pick(language, "Insert After", "在之后开始录入"), "insertAfter",
               run(&MacroEditSession::insertAfter));
    QMenu *mouse = menu.addMenu(pick(language, "Insert Mouse Key", "插入鼠标按键"));
    addButtonMenu(*mouse, language, "Left", "左键", MouseButton::Left, "left", session, edited);
    addButtonMenu(*mouse, language, "Right", "右键", MouseButton::Right, "right", session, edited);
    addButtonMenu(*mouse, language, "Middle", "中健", MouseButton::Middle, "middle", session, edited);
    addCommand(menu, pick(language, "Insert Delay", "插入延迟"), "insertDelay", run(&MacroEditSession::insertDelay));
    addCommand(menu, pick(language, "Delete", "删除"), "deleteEvent", run(&MacroEditSession::deleteSelected));
}

} // namespace quenlar::dialogs
