/*
 * Tells whether Qt runs on its Wayland platform and builds the translated notice for it. A
 * once-per-user flag in the organisation's user-scope settings is read before the notice is shown
 * and written after.
 */
#include "app/WaylandNotice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

namespace quenlar {

namespace {
const QString kNoticeShownKey = QStringLiteral("WaylandNoticeShown");
}

bool runsOnWayland() {
    // A prefix test, so any platform name beginning with "wayland" counts.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString waylandNotice(bool systemTray) {
    QString notice = QCoreApplication::translate(
        "quenlar::WaylandNotice",
        "This window runs on Wayland, where the desktop decides which window has the focus and where windows "
        "open. Starting the program again shows this window; it comes to the front only where the desktop "
        "allows it.");
    if (!systemTray)
        notice += u'\n' + QCoreApplication::translate("quenlar::WaylandNotice",
                                                      "The desktop shows no tray icons, so the window is minimised "
                                                      "instead of hidden in the tray; bring it back from the "
                                                      "desktop's window list.");
    return notice;
}

bool waylandNoticeDue() {
    const QSettings settings(QSettings::UserScope, QStringLiteral("Mervic"));
    // A flag that was never written reads as false, so the notice stays due until
    // rememberWaylandNoticeShown has run.
    return !settings.value(kNoticeShownKey, false).toBool();
}

void rememberWaylandNoticeShown() {
    QSettings settings(QSettings::UserScope, QStringLiteral("Mervic"));
    settings.setValue(kNoticeShownKey, true);
}

} // namespace quenlar
