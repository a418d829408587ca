#include "app/SecondStart.h"

#include "app/Texts.h"

#include <QDir>
#include <QFileInfo>

namespace quenlar {

namespace {

QString absolute(const std::string &file) {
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
    QStringList description{QStringLiteral("--device=") + device, QStringLiteral("--data-dir=") + absolute(dataFolder)};
    if (virtualDevice)
        description << QStringLiteral("--firmware=") + QString::fromLatin1(firmwareName(options.firmware));
    description << QStringLiteral("--trace=") + absolute(options.traceFile);
    return description;
}

QString secondStartReport(const QList<SingleInstance::Difference> &differences, bool delivered) {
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

QString otherStartNotice(Language language, const QList<SingleInstance::Difference> &differences) {
    QString text = pick(language, "The program was started again with other options. This window keeps its own:",
                        "程序再次启动时使用了不同的选项。此窗口保留自己的选项：");
    for (const auto &difference : differences)
        text += QStringLiteral("\n%1: %2 %3, %4 %5")
                    .arg(difference.name, pick(language, "here", "此处"), shown(difference.running),
                         pick(language, "asked for", "请求"), shown(difference.requested));
    return text + u'\n' +
           pick(language, "Exit this window first to start with the other options.",
                "请先退出此窗口，再以其他选项启动。");
}

} // namespace quenlar
