#pragma once
// The notification-area icon: a click or a double click shows the window, the right-button menu
// holds "Start with the desktop session" (checked while the autostart entry is there, looked at
// each time the menu opens, as quenlar-ctl autostart may change it) and "Exit", and a balloon
// tells that no keyboard was found. Where the desktop has no system
// tray there is no icon, and the window never hides itself (nothing could bring it back).

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;

namespace quenlar {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `systemTray`: whether the desktop has a system tray (QSystemTrayIcon::isSystemTrayAvailable()).
    TrayIcon(bool systemTray, const QString &tip, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether an icon is shown (the desktop has a system tray).
    bool available() const { return icon_ != nullptr; }
    // The icon's menu and tip (none without a system tray).
    const QMenu *menu() const { return menu_.get(); }
    QString toolTip() const { return icon_ ? icon_->toolTip() : QString(); }
    void remove();
    // Shows whether the window starts with the desktop session.
    void showAutostart(bool on);
    // Further items, put before "Exit".
    void addMenuActions(const QList<QAction *> &actions);
    // `reason`: the system's words for why the keyboard could not be opened, when it was found.
    void showNoKeyboardBalloon(const QString &reason = {});

public slots:
    // The desktop's report of a click on the icon.
    void onActivated(QSystemTrayIcon::ActivationReason reason);

signals:
    void activated();              // a left click or double click
    void exitChosen();             // the menu's "Exit"
    void autostartChosen(bool on); // the menu's "Start with the desktop session", as checked now

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon *icon_ = nullptr;
    QAction *autostart_ = nullptr;
    QAction *exit_ = nullptr;
};

} // namespace quenlar
