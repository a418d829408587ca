/*
 * Wraps a QSystemTrayIcon and its menu. Without a system tray the constructor builds nothing, so
 * every pointer stays null and each method checks for that before acting. The menu's choices and
 * clicks on the icon leave this object only as signals.
 */
#include "app/TrayIcon.h"

#include "controls/ProgramBitmaps.h"
#include "platform/AutostartEntry.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace quenlar {

TrayIcon::TrayIcon(bool systemTray, const QString &tip, QObject *parent) : QObject(parent) {
    if (!systemTray)
        return;
    menu_ = std::make_unique<QMenu>();
    autostart_ = menu_->addAction(tr("Start with the desktop session"));
    autostart_->setObjectName(QStringLiteral("autostart"));
    autostart_->setCheckable(true);
    autostart_->setChecked(autostartEnabled());
    connect(autostart_, &QAction::triggered, this, &TrayIcon::autostartChosen);
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] { showAutostart(autostartEnabled()); });
    exit_ = menu_->addAction(tr("Exit"));
    connect(exit_, &QAction::triggered, this, &TrayIcon::exitChosen);
    // The icon is a child of this object, while the menu is held by menu_ because it is created
    // without a parent.
    icon_ = new QSystemTrayIcon(QIcon(QPixmap::fromImage(controls::ProgramBitmaps::programIcon(32))), this);
    icon_->setToolTip(tip);
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    icon_->show();
}

TrayIcon::~TrayIcon() {
    remove();
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Context-menu and middle clicks give no signal.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        emit activated();
}

void TrayIcon::addMenuActions(const QList<QAction *> &actions) {
    // Inserting before exit_ keeps Exit last; without a tray the actions are ignored.
    if (menu_)
        menu_->insertActions(exit_, actions);
}

void TrayIcon::remove() {
    if (icon_)
        icon_->hide();
}

void TrayIcon::showAutostart(bool on) {
    if (autostart_)
        autostart_->setChecked(on);
}

void TrayIcon::showNoKeyboardBalloon(const QString &reason) {
    const QString headline = tr("No Quenlar DE Keyboard Detected!");
    if (icon_)
        icon_->showMessage(tr("Warning"), reason.isEmpty() ? headline : headline + u'\n' + reason,
                           QSystemTrayIcon::Information, 100);
}

} // namespace quenlar
