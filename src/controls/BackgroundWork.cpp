/*
 * Runs a window's long work on a worker thread while a nested event loop keeps the window's thread
 * serving events, and provides the bar that reports that work and the short notices that reuse the
 * same bar. run() sets the state the event filter and showStatus() read, starts the worker, and
 * waits in a local QEventLoop until the worker queues its quit. Input to the busy window and the
 * windows it sits on is swallowed by an application-wide filter, except input to the bar.
 * WaitControl's callback comes from the worker, so it only queues showStatus() onto the window's
 * thread. Only one run() at a time is allowed, which the destructor asserts too.
 */
#include "controls/BackgroundWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace quenlar::controls {

namespace {
// A work that ends sooner shows no bar: the window only takes no input for that moment.
constexpr int kBarDelayMs = 250;
constexpr int kBarHeight = 40;
} // namespace

BusyBar::BusyBar(QWidget *window) : QWidget(window), label_(new QLabel(this)), cancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("busyBar"));
    setAttribute(Qt::WA_StyledBackground);
    // Opaque, over the lower bar's buttons, which take no clicks while it shows.
    setStyleSheet(QStringLiteral("quenlar--controls--BusyBar { background: #141619; border-top: 1px solid #c8202e; }"
                                 "QLabel { color: white; }"
                                 "QPushButton { color: white; background: #2a2d33; border: 1px solid #c8202e;"
                                 " border-radius: 3px; padding: 4px 18px; }"
                                 "QPushButton:hover { background: #3a3e46; }"
                                 "QPushButton:disabled { color: #8a8d93; border-color: #5a5d63; }"));
    label_->setWordWrap(true); // a narrow dialog takes the longer waits on two lines
    cancel_->setText(tr("Cancel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 12, 4);
    row->addWidget(label_, 1);
    row->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Disabled after one click, so further clicks do nothing more; the button goes away with
        // the bar when run() ends.
        cancel_->setEnabled(false);
        emit cancelClicked();
    });
    place();
}

void BusyBar::setText(const QString &text) {
    label_->setText(text);
    place();
}

QString BusyBar::text() const {
    return label_->text();
}

void BusyBar::place() {
    const QWidget *window = parentWidget();
    // At least 40 pixels, more when the wrapped label needs it: a layout wanting 56 at the
    // window's width gives a bar 56 high whose top is the window's height minus 56.
    const int height = std::max(kBarHeight, layout()->totalHeightForWidth(window->width()));
    setGeometry(0, window->height() - height, window->width(), height);
}

namespace {
const QString kPassingNoticeName = QStringLiteral("passingNotice");
} // namespace

void showPassingNotice(QWidget *window, const QString &text, int milliseconds) {
    // Finds any earlier notice among the window's direct children by its object name, so only one
    // shows; deleting null does nothing.
    delete passingNotice(window);
    auto *notice = new BusyBar(window);
    notice->setObjectName(kPassingNoticeName);
    notice->cancelButton()->hide();
    notice->setText(text);
    notice->show();
    // The timer is tied to the notice, so a notice already deleted by a newer one leaves no
    // pending deletion behind.
    QTimer::singleShot(milliseconds, notice, &QObject::deleteLater);
}

BusyBar *passingNotice(const QWidget *window) {
    return window->findChild<BusyBar *>(kPassingNoticeName, Qt::FindDirectChildrenOnly);
}

QString lockWaitText(const LockWait &wait) {
    const QString program = QString::fromStdString(wait.holder.program);
    const QString process = QString::number(wait.holder.process);
    // A process number of 0 or below means the holder is unknown, and the text names no program.
    const bool known = wait.holder.process > 0;
    if (wait.thing == LockedThing::Keyboard)
        return known ? BackgroundWork::tr("Waiting for %1 (process %2) to release the keyboard…").arg(program, process)
                     : BackgroundWork::tr("Waiting for another program to release the keyboard…");
    return known ? BackgroundWork::tr("Waiting for %1 (process %2) to release the data folder…").arg(program, process)
                 : BackgroundWork::tr("Waiting for another program to release the data folder…");
}

BackgroundWork::BackgroundWork(QObject *parent) : QObject(parent) {}

BackgroundWork::~BackgroundWork() {
    Q_ASSERT(!busy_);
}

void BackgroundWork::run(QWidget *window, const QString &activity, const std::function<void(WaitControl &)> &work) {
    Q_ASSERT(!busy_);
    busy_ = true;
    activity_ = activity;
    window_ = window;
    // Called on the worker thread, so it only queues showStatus() onto this object's thread.
    control_ = std::make_unique<WaitControl>([this] {
        // On the worker: the window's thread shows the new wait.
        QMetaObject::invokeMethod(this, &BackgroundWork::showStatus, Qt::QueuedConnection);
    });
    // Fills status_ before the bar exists; the bar takes that text when it is made.
    showStatus();
    qApp->installEventFilter(this);

    QEventLoop loop;
    std::atomic<bool> done{false};
    QTimer barDelay;
    barDelay.setSingleShot(true);
    connect(&barDelay, &QTimer::timeout, this, [this] {
        if (bar_)
            bar_->show();
    });
    if (window) {
        bar_ = new BusyBar(window);
        bar_->setText(status_);
        connect(bar_, &BusyBar::cancelClicked, this, &BackgroundWork::cancel);
        bar_->hide();
        barDelay.start(kBarDelayMs);
    }

    WaitControl &control = *control_;
    // The worker captures the loop, the flag and the control by reference, so it must be joined
    // before run() returns.
    std::thread worker([&] {
        work(control);
        done = true;
        // Queued, so quit() runs on this thread, inside loop.exec().
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(); // ended by the worker, or by the program's end
    // Without this, a wait inside the work could keep join() blocked forever once the event loop
    // has been ended by something else.
    if (!done)
        control.cancel(); // the program is ending: the waits end, what was started finishes
    worker.join();

    qApp->removeEventFilter(this);
    barDelay.stop();
    // The bar may already be gone with its window; the QPointer is then null and nothing is
    // deleted.
    delete bar_;
    // Reset only after join(), so no worker call can reach a freed control; a showStatus() still
    // queued then returns at the null check.
    control_.reset();
    busy_ = false;
    window_ = nullptr;
}

void BackgroundWork::cancel() {
    if (control_)
        control_->cancel();
}

void BackgroundWork::showStatus() {
    if (!control_)
        return;
    const std::optional<LockWait> wait = control_->lockWait();
    status_ = wait ? lockWaitText(*wait) : activity_;
    if (bar_) {
        bar_->setText(status_);
        if (wait)
            bar_->show(); // a wait for another program is worth saying at once
    }
    emit statusChanged(status_);
}

bool BackgroundWork::blocks(QObject *watched) const {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !window_)
        return false;
    // The bar and its children are let through, so its Cancel button still takes clicks.
    if (bar_ && (widget == bar_ || bar_->isAncestorOf(widget)))
        return false;
    // The busy window and every window below it.
    for (const QWidget *w = window_->window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (widget->window() == w)
            return true;
    return false;
}

bool BackgroundWork::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Escape is the bar's Cancel from the keyboard, as in any dialog.
        if (!blocks(watched))
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            cancel();
        // Every key press to a blocked window is swallowed, Escape included, once it has served as
        // Cancel.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        // Pointer moves and paints are not listed, so the window still repaints and shows the
        // pointer.
        return blocks(watched);
    default:
        return false;
    }
}

} // namespace quenlar::controls
