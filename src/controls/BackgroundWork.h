#pragma once
// Long work of a window (a keyboard sequence, a wait for another program's lock) on a worker
// thread, while the window goes on painting and answering the desktop. run() returns when the
// work has ended, as a plain call would; meanwhile the event loop runs, the window and the
// windows below it take no clicks, keys or wheel turns (the pointer's moves still show), and a
// bar at the window's foot says what is happening, with a Cancel button that ends the work's
// waits (WaitControl); Escape is that Cancel from the keyboard.

#include "model/WaitControl.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace quenlar::controls {

// The bar a busy window shows at its foot: what it is doing, and Cancel.
class BusyBar : public QWidget {
    Q_OBJECT
public:
    explicit BusyBar(QWidget *window);
    void setText(const QString &text);
    QString text() const;
    QPushButton *cancelButton() const { return cancel_; }
    // Along the foot of the window, over what is drawn there.
    void place();

signals:
    void cancelClicked();

private:
    QLabel *label_;
    QPushButton *cancel_;
};

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(QObject *parent = nullptr);
    ~BackgroundWork() override;

    // Runs work(control) on a worker thread for `window` and returns once it ended. `activity`
    // is what the bar says ("Writing to the keyboard…") until a wait for a lock says more. One
    // work at a time per object.
    void run(QWidget *window, const QString &activity, const std::function<void(WaitControl &)> &work);
    bool busy() const { return busy_; }
    // Ends the waits of the work in progress, as its Cancel button does.
    void cancel();
    // What the bar says (also before it shows).
    QString statusText() const { return status_; }
    // The bar of the work in progress; null when idle.
    BusyBar *bar() const { return bar_; }

signals:
    void statusChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatus();
    bool blocks(QObject *watched) const;

    bool busy_ = false;
    QString activity_;
    QString status_;
    QPointer<QWidget> window_;
    QPointer<BusyBar> bar_;
    std::unique_ptr<WaitControl> control_;
};

// A short word at a window's foot that goes by itself after `milliseconds`, for an outcome that
// needs no answer ("Written to the keyboard."). A newer one takes the place of one still shown.
void showPassingNotice(QWidget *window, const QString &text, int milliseconds = 3000);
// The passing notice a window shows now; null when none.
BusyBar *passingNotice(const QWidget *window);

// The words for a wait for another program's lock ("Waiting for quenlar-ctl (process 812) to
// release the keyboard…").
QString lockWaitText(const LockWait &wait);

} // namespace quenlar::controls
