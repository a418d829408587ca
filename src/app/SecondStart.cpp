/*
 * Builds the texts of a second start. startDescription lists the options the two copies compare.
 * secondStartReport and activationReport write, in English, what the second start prints on
 * standard error. otherStartNotice writes the running window's translated notice. Each
 * SingleInstance difference carries a name, the running value and the requested value, and shown()
 * prints an empty value as "(none)".
 */
#include "app/SecondStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quenlar {

namespace {

QString absolute(const std::string &file) {
    // An empty name stays empty, so it is shown as "(none)" rather than becoming the current
    // folder. cleanPath drops "." and ".." parts, so "./a/../b" and "b" compare equal.
    return file.empty() ? QString() : QDir::cleanPath(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
}

QString shown(const QString &value) {
    return value.isEmpty() ? QStringLiteral("(none)") : value;
}

} // namespace

QStringList startDescription(const options::SharedOptions &options, const std::string &dataFolder) {
    const bool virtualDevice = options.virtualDevice;
    QString device = virtualDevice ? QStringLiteral("virtual") : QStringLiteral("hid");
    if (virtualDevice && !options.stateFile.empty())
        device += u':' + absolute(options.stateFile);
    // The entries come in the order device, data folder, firmware (virtual keyboard only), then
    // trace. The trace entry is always present, as "--trace=" when there is none.
    QStringList description{QStringLiteral("--device=") + device, QStringLiteral("--data-dir=") + absolute(dataFolder)};
    if (virtualDevice)
        description << QStringLiteral("--firmware=") + QString::fromLatin1(firmwareName(options.firmware));
    description << QStringLiteral("--trace=") + absolute(options.traceFile);
    return description;
}

QString secondStartReport(const QList<SingleInstance::Difference> &differences, bool delivered) {
    // An unanswered start is reported before any differences, which are then left out.
    if (!delivered)
        return QStringLiteral("quenlar-uk: another copy is running but did not answer; its window could not be "
                              "brought forward.\n");
    if (differences.isEmpty())
        return QStringLiteral("quenlar-uk: already running; its window was brought forward.\n");
    QString text = QStringLiteral("quenlar-uk: already running with other options; its window was brought forward "
                                  "and keeps its own:\n");
    for (const auto &difference : differences)
        text += QStringLiteral("  %1: running %2, asked for %3\n")
                    .arg(difference.name, shown(difference.running), shown(difference.requested));
    text += QStringLiteral("Exit the running window first to start with these options.\n");
    return text;
}

QString activationReport(bool wayland, bool tokenPassed) {
    // The result is empty outside Wayland, or when an activation token was passed on.
    if (!wayland || tokenPassed)
        return {};
    return QStringLiteral("quenlar-uk: on Wayland a window comes to the front only with the desktop's activation "
                          "token, and this start was given none (XDG_ACTIVATION_TOKEN): the running window is "
                          "shown, but the desktop may keep it behind other windows or minimised.\n");
}

QString otherStartNotice(const QList<SingleInstance::Difference> &differences) {
    // All three strings share the "quenlar::SecondStart" translation context.
    QString notice = QCoreApplication::translate(
        "quenlar::SecondStart", "The program was started again with other options. This window keeps its own:");
    for (const auto &difference : differences)
        notice += QStringLiteral("\n%1: %2 %3, %4 %5")
                      .arg(difference.name, QCoreApplication::translate("quenlar::SecondStart", "here"),
                           shown(difference.running), QCoreApplication::translate("quenlar::SecondStart", "asked for"),
                           shown(difference.requested));
    return notice + u'\n' +
           QCoreApplication::translate("quenlar::SecondStart",
                                       "Exit this window first to start with the other options.");
}

} // namespace quenlar
