#pragma once
// The window's OpenRGB server: "Let OpenRGB clients drive the lights" in the window's and the
// tray's menus runs `quenlar-ctl openrgb-server` on the keyboard the window talks to, for as long
// as the choice is on and the window runs. The server is a program of its own: it takes the
// keyboard's lock for each write as every program does, so the window's and the server's writes
// never mix, and it holds the one-server-per-keyboard lock, so a second server (the window's or
// one started by hand) is refused with a message naming the first. The choice and the custom layer
// that OpenRGB's "Direct" mode shows are remembered (platform/OpenRgbServerChoice.h).
//
// The server stops with the window (and with the window's process, should that be killed), when
// the keyboard is pulled out, and when the choice is turned off; it starts again when the keyboard
// comes back. A server that ends by itself is reported with its own last words.

#include "platform/OpenRgbServerChoice.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <filesystem>

class QAction;
class QActionGroup;
class QMenu;

namespace quenlar {

class OpenRgbServerSwitch : public QObject {
    Q_OBJECT
public:
    // `ctlProgram`: the quenlar-ctl executable; `choiceFile`: where the choice is remembered.
    OpenRgbServerSwitch(ServedKeyboard keyboard, QString ctlProgram,
                        std::filesystem::path choiceFile = openRgbServerChoicePath(), QObject *parent = nullptr);
    ~OpenRgbServerSwitch() override;

    // The menu items: the checkable choice, and the submenu choosing the Direct layer.
    QList<QAction *> menuActions() const;
    QAction *serveAction() const { return serve_; }
    QMenu *layerMenu() const { return layers_; }

    bool running() const { return running_; }
    // The address and port the running server listens on ("127.0.0.1:6742"); empty otherwise.
    QString address() const { return address_; }

public slots:
    // The menu's choice (also from tests): remembers it, and starts or stops the server.
    void setServing(bool on);
    void setDirectLayer(int layer); // 1..5
    // The window read the keyboard (at its start, or plugged in again): the server starts when
    // the remembered choice says so. The keyboard went: the server stops until it is back.
    void followKeyboard(bool present);

signals:
    // A short outcome for the window's foot ("OpenRGB clients can drive the lights …").
    void notice(const QString &text);
    // Something the user must read: the server could not start, or stopped by itself.
    void problem(const QString &text);
    // The server is listening (address() says where), or has ended.
    void runningChanged(bool running);

private:
    void start();
    void stop();
    void remember();
    void onOutput();
    void onErrorOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onProcessError(QProcess::ProcessError error);
    void showState();

    ServedKeyboard keyboard_;
    QString ctlProgram_;
    std::filesystem::path choiceFile_;
    OpenRgbServerChoice choice_;
    QAction *serve_ = nullptr;
    QMenu *layers_ = nullptr;
    QActionGroup *layerGroup_ = nullptr;
    QPointer<QProcess> process_;
    QByteArray output_;
    QByteArray errorOutput_;
    QStringList lastWords_; // the server's last lines on its standard error
    QString address_;
    bool running_ = false;
};

} // namespace quenlar
