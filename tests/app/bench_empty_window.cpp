// bench_empty_window: the floor of the start-up benchmark. A plain Qt window of the main
// window's size that fills itself; with QUENLAR_STARTUP_TIMING set it writes the moment its
// first paint ended the way the program does ("startup first-paint NANOSECONDS") and ends.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void mark(const char *name) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("startup %s %lld\n", name,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

class EmptyWindow : public QWidget {
public:
    EmptyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setFixedSize(1000, 644); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), QColor(22, 22, 24));
        if (painted_ || !std::getenv("QUENLAR_STARTUP_TIMING"))
            return;
        painted_ = true;
        mark("first-paint");
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    if (std::getenv("QUENLAR_STARTUP_TIMING"))
        mark("main");
    QApplication application(argc, argv);
    EmptyWindow window;
    window.show();
    return application.exec();
}
