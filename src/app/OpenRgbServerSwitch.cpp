#include "app/OpenRgbServerSwitch.h"

#include "translation/Catalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace quenlar {

namespace {

constexpr int kLastWords = 8;
constexpr int kStopMilliseconds = 3000;

} // namespace

OpenRgbServerSwitch::OpenRgbServerSwitch(ServedKeyboard keyboard, QString ctlProgram, std::filesystem::path choiceFile,
                                         QObject *parent)
    : QObject(parent), keyboard_(std::move(keyboard)), ctlProgram_(std::move(ctlProgram)),
      choiceFile_(std::move(choiceFile)), choice_(readOpenRgbServerChoice(choiceFile_)) {
    serve_ = new QAction(tr("Let OpenRGB clients drive the lights"), this);
    serve_->setObjectName(QStringLiteral("openRgbServer"));
    serve_->setCheckable(true);
    connect(serve_, &QAction::triggered, this, &OpenRgbServerSwitch::setServing);

    layers_ = new QMenu(tr("Layer for OpenRGB's Direct mode"));
    layers_->menuAction()->setObjectName(QStringLiteral("openRgbDirectLayer"));
    layerGroup_ = new QActionGroup(this);
    for (int layer = 1; layer <= 5; ++layer) {
        QAction *item = layers_->addAction(QStringLiteral("DIY%1").arg(layer));
        item->setCheckable(true);
        item->setData(layer);
        layerGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, layer] { setDirectLayer(layer); });
    }
    showState();
}

OpenRgbServerSwitch::~OpenRgbServerSwitch() {
    // The server ends with the window: asked to stop, it finishes the write in flight.
    if (process_) {
        process_->disconnect(this);
        process_->terminate();
        if (!process_->waitForFinished(kStopMilliseconds)) {
            process_->kill();
            process_->waitForFinished(kStopMilliseconds);
        }
        delete process_;
    }
    delete layers_;
}

QList<QAction *> OpenRgbServerSwitch::menuActions() const {
    return {serve_, layers_->menuAction()};
}

void OpenRgbServerSwitch::setServing(bool on) {
    if (on && !servable(keyboard_)) {
        emit problem(tr("The OpenRGB server cannot reach this keyboard: the virtual keyboard lives in this window's "
                        "memory only. Start the window with --device=virtual:FILE to share it with other programs."));
        showState();
        return;
    }
    choice_.on = on;
    remember();
    if (on)
        start();
    else
        stop();
    showState();
}

void OpenRgbServerSwitch::setDirectLayer(int layer) {
    if (layer == choice_.directLayer)
        return;
    choice_.directLayer = layer;
    remember();
    // A running server shows the new layer from its next start: restart it now.
    if (process_) {
        stop();
        start();
    }
    showState();
}

void OpenRgbServerSwitch::followKeyboard(bool present) {
    if (!present)
        stop();
    else if (choice_.on && servable(keyboard_))
        start();
    showState();
}

void OpenRgbServerSwitch::remember() {
    if (const Result written = writeOpenRgbServerChoice(choice_, choiceFile_); !written)
        emit problem(tr("The OpenRGB server choice cannot be remembered: %1").arg(translated(written.message())));
}

void OpenRgbServerSwitch::start() {
    if (process_)
        return;
    output_.clear();
    errorOutput_.clear();
    lastWords_.clear();
    process_ = new QProcess(this);
    process_->setProgram(ctlProgram_);
    QStringList arguments;
    for (const std::string &argument : openRgbServerArguments(keyboard_, choice_))
        arguments << QString::fromStdString(argument);
    process_->setArguments(arguments);
    // Should the window's process die without stopping it, the server goes with it.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &OpenRgbServerSwitch::onOutput);
    connect(process_, &QProcess::readyReadStandardError, this, &OpenRgbServerSwitch::onErrorOutput);
    connect(process_, &QProcess::finished, this, &OpenRgbServerSwitch::onFinished);
    connect(process_, &QProcess::errorOccurred, this, &OpenRgbServerSwitch::onProcessError);
    process_->start(QIODevice::ReadOnly);
}

void OpenRgbServerSwitch::stop() {
    if (!process_)
        return;
    // Asked to stop (SIGTERM), the server finishes the write in flight and ends within a few
    // tenths of a second. It is waited for, so that a start right after (another Direct layer)
    // does not meet the old server's lock.
    QProcess *ending = process_;
    process_ = nullptr;
    ending->disconnect(this);
    ending->terminate();
    if (!ending->waitForFinished(kStopMilliseconds)) {
        ending->kill();
        ending->waitForFinished(kStopMilliseconds);
    }
    ending->deleteLater();
    if (running_) {
        running_ = false;
        address_.clear();
        emit runningChanged(false);
    }
}

void OpenRgbServerSwitch::onOutput() {
    output_ += process_->readAllStandardOutput();
    // The server's first line says where it listens: "OpenRGB SDK server on 127.0.0.1:6742 (...)".
    static const QRegularExpression listening(QStringLiteral("OpenRGB SDK server on (\\S+:\\d+)"));
    if (running_)
        return;
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output_));
    if (!match.hasMatch())
        return;
    running_ = true;
    address_ = match.captured(1);
    showState();
    emit runningChanged(true);
    emit notice(tr("OpenRGB clients can drive the lights: server on %1.").arg(address_));
}

void OpenRgbServerSwitch::onErrorOutput() {
    errorOutput_ += process_->readAllStandardError();
    // Whole lines go on to the window's own standard error, the server's log of its clients.
    for (qsizetype end = errorOutput_.indexOf('\n'); end >= 0; end = errorOutput_.indexOf('\n')) {
        const QString line = QString::fromUtf8(errorOutput_.left(end)).trimmed();
        errorOutput_.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        std::fprintf(stderr, "quenlar-uk: %s\n", line.toLocal8Bit().constData());
        lastWords_ << line;
        if (lastWords_.size() > kLastWords)
            lastWords_.removeFirst();
    }
}

void OpenRgbServerSwitch::onFinished(int exitCode, QProcess::ExitStatus status) {
    onErrorOutput();
    if (!errorOutput_.trimmed().isEmpty())
        lastWords_ << QString::fromUtf8(errorOutput_).trimmed();
    process_->deleteLater();
    process_ = nullptr;
    const bool wasRunning = running_;
    running_ = false;
    address_.clear();
    showState();
    if (wasRunning)
        emit runningChanged(false);
    // The server ended by itself: a port in use, another server on this keyboard, no keyboard.
    QString why = lastWords_.isEmpty() ? QString() : lastWords_.last();
    if (why.isEmpty())
        why = status == QProcess::CrashExit ? tr("it stopped unexpectedly.")
                                            : tr("it ended with status %1.").arg(exitCode);
    emit problem(tr("The OpenRGB server stopped: %1").arg(why));
}

void OpenRgbServerSwitch::onProcessError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
        return; // a crash or an end is reported by onFinished
    process_->deleteLater();
    process_ = nullptr;
    showState();
    emit problem(tr("The OpenRGB server cannot be started: %1 is missing or cannot be run.").arg(ctlProgram_));
}

void OpenRgbServerSwitch::showState() {
    // Checked while the user wants the server and it is running or starting.
    serve_->setChecked(choice_.on && process_);
    const auto items = layerGroup_->actions();
    for (QAction *item : items)
        item->setChecked(item->data().toInt() == choice_.directLayer);
    serve_->setToolTip(running_ ? tr("Serving on %1").arg(address_) : QString());
}

} // namespace quenlar
