#include "app/MainWindow.h"

#include "app/LowerBar.h"
#include "app/PanelPainter.h"
#include "app/StartupTiming.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFolders.h"
#include "controls/SkinPalette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace quenlar {

MainWindow::MainWindow(ApplicationState &app, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), app_(app), services_(services), speed_(this),
      brightness_(this), report_(this), lighting_(speed_, brightness_), options_(report_) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the painting covers every pixel
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setupSliders();
    app_.prompts = &services_.prompts;
}

MainWindow::~MainWindow() {
    teardown();
}

QString MainWindow::skinFolder() const {
    return QString::fromStdString(app_.paths.skinFolder(app_.language));
}

bool MainWindow::hasTrayIcon() const {
    return tray_ && tray_->available();
}

void MainWindow::setupSliders() {
    const struct {
        controls::ImageSlider &slider;
        int id, maximum, initial;
        QPoint at;
    } sliders[] = {{speed_, controls::ImageSlider::kSpeedSliderId, kMaxLightSpeed, 0, {28, 303}},
                   {brightness_, controls::ImageSlider::kBrightnessSliderId, kMaxLightBrightness, 1, {28, 260}},
                   {report_, controls::ImageSlider::kReportRateSliderId, kMaxReportRate, 1, {28, 0}}};
    for (const auto &s : sliders) {
        s.slider.setControlId(s.id);
        s.slider.attachThumb();
        s.slider.loadTrack();
        s.slider.setRange(0, s.maximum);
        s.slider.setSingleStep(1);
        s.slider.setPageStep(1);
        s.slider.setValue(s.initial);
        s.slider.move(s.at);
        connect(&s.slider, &controls::ImageSlider::sliderNotified, this, &MainWindow::onSliderNotified);
        connect(&s.slider, &QSlider::valueChanged, this, [this, &slider = s.slider] { onSliderMoved(slider); });
    }
    report_.hide(); // placed under its header once the image is loaded (setSlidersFromState)
}

void MainWindow::setSlidersFromState() {
    const KeyboardState &state = app_.images.working;
    {
        // Not a move by the user: showChanges() takes the positions where the panels offer them.
        const QSignalBlocker speed(speed_), brightness(brightness_), report(report_);
        brightness_.setPositionWithRedraw(state.lightBrightness);
        speed_.setPositionWithRedraw(state.lightSpeed);
        report_.setPositionWithRedraw(state.reportRate);
    }
    showChanges();
}

void MainWindow::showChanges() {
    KeyboardState &state = app_.images.working;
    lighting_.followState(state, layout_.folding.light, options_.responseListOpen);
    options_.followState(state, layout_);
    update();
}

void MainWindow::onSliderMoved(const controls::ImageSlider &slider) {
    if (!slider.isVisible())
        return;
    KeyboardState &state = app_.images.working;
    uint8_t &field = &slider == &speed_        ? state.lightSpeed
                     : &slider == &brightness_ ? state.lightBrightness
                                               : state.reportRate;
    field = static_cast<uint8_t>(slider.value());
}

void MainWindow::onSliderNotified(int controlId) {
    controls::ImageSlider *slider = nullptr;
    int index = 0;
    switch (controlId) {
    case controls::ImageSlider::kSpeedSliderId:
        slider = &speed_, index = 0;
        break;
    case controls::ImageSlider::kBrightnessSliderId:
        slider = &brightness_, index = 1;
        break;
    case controls::ImageSlider::kReportRateSliderId:
        slider = &report_, index = 2;
        break;
    default:
        return;
    }
    if (!slider->isVisible() || slider->value() == lastSeenPosition_[index])
        return;
    lastSeenPosition_[index] = slider->value();
    update(slider->geometry());
}

QImage MainWindow::composeFrame() const {
    const QImage *background = cache_.image(skinFolder(), QStringLiteral("main.png"));
    QImage frame(background ? background->size() : size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    drawFrame(painter);
    return frame;
}

void MainWindow::drawFrame(QPainter &painter) const {
    const QString folder = skinFolder();
    const QImage *background = cache_.image(folder, QStringLiteral("main.png"));
    if (!background) {
        // Without the background there is nothing to draw onto; show the bare window colour.
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                         QColor(controls::palette::kWindow));
        return;
    }
    painter.drawImage(0, 0, *background);
    PanelPainter p{painter, cache_, texts_, folder, app_.language, *this};
    const KeyboardState &state = app_.images.working;
    LowerBar::drawCaptionButtons(p, layout_);
    p.image("logo.png", 19, 35);
    picture_.draw(painter, cache_, texts_, folder, state, app_.keyChanged);
    LowerBar::draw(p, layout_);
    lighting_.draw(p, state, layout_.folding.light, picture_.paintMode);
    options_.draw(p, state, layout_);
    lighting_.drawList(p);
    if (options_.responseListOpen)
        options_.drawList(p, layout_.responseListTop());
    help_.draw(p);
    if (services_.virtualKeyboard) {
        // After the skin's own caption, which ends earlier in Chinese: the window shows the
        // virtual keyboard, not the one on the desk.
        const int x = app_.language == Language::Chinese ? kVirtualNoteChineseX : kVirtualNoteEnglishX;
        texts_.draw(painter, keyboardSuffix(app_.language, true).trimmed(), x, kVirtualNoteY,
                    QColor(controls::palette::kRedBright), 12);
    }
    const QStringList notice = keyboardNotice();
    for (int line = 0; line < notice.size(); ++line)
        texts_.draw(painter, notice[line], 300, 545 + 22 * line, QColor(controls::palette::kRedBright),
                    line == 0 ? 16 : 11);
}

QStringList MainWindow::keyboardNotice() const {
    if (services_.link.configOpen())
        return {};
    QStringList notice{pick(app_.language, "No Quenlar DE Keyboard Detected!", "未检测到 Quenlar DE 键盘！")};
    if (const std::string reason = services_.link.openError(); !reason.empty())
        notice << QString::fromStdString(reason);
    return notice;
}

void MainWindow::paintEvent(QPaintEvent *) {
    if (startup::timing())
        startup::paintBegins();
    {
        QPainter painter(this);
        drawFrame(painter);
    }
    if (startup::timing())
        startup::painted(readAllStarted_, readAllApplied_);
    if (!firstPaintDone_) {
        // What the window needs only once it is on screen waits for its first paint.
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
}

void MainWindow::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        buttonHeld_ = true;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event) {
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    if (!(event->buttons() & Qt::LeftButton))
        buttonHeld_ = false;
    const bool listOpen = lighting_.effectListOpen || options_.responseListOpen;
    bool repaint = false;
    int code = region::kNone;
    if (lighting_.effectListOpen) {
        lighting_.listMove(x, y);
    } else if (options_.responseListOpen) {
        options_.listMove(x, y, layout_.responseListTop());
    } else {
        code = layout_.hitTestRegion(x, y, app_.images.working.lightEffect);
        repaint = layout_.setHover(code);
    }
    if (buttonHeld_ && !listOpen && code == region::kNone && picture_.hitTestKey(x, y) == KeyboardPicture::kNoKey) {
        buttonHeld_ = false;
        if (QWindow *window = windowHandle())
            window->startSystemMove();
    }
    const bool rowLit = (lighting_.effectListOpen && lighting_.effectListRow != 255) ||
                        (options_.responseListOpen && options_.responseListRow != 255);
    if (picture_.onPointerMoved(x, y))
        repaint = true;
    else if (picture_.hoverKey == KeyboardPicture::kNoKey && (code != region::kNone || rowLit))
        repaint = true;
    if (repaint)
        update();
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    KeyboardState &state = app_.images.working;
    if (lighting_.effectListOpen) {
        lighting_.listClick(x, y, state, picture_.paintMode);
    } else if (options_.responseListOpen) {
        options_.listClick(x, y, layout_.responseListTop(), state);
    } else if (help_.open) {
        helpClick(x, y);
    } else {
        dispatchRegion(layout_.hitTestRegion(x, y, state.lightEffect));
        if (!closing_)
            keyClick(x, y);
    }
    showChanges();
}

void MainWindow::dispatchRegion(int code) {
    KeyboardState &state = app_.images.working;
    switch (code) {
    case region::kHelp:
        help_.open = !help_.open;
        break;
    case region::kMinimise:
        minimiseCommand();
        break;
    case region::kClose:
        closeCommand();
        break;
    case region::kEffectSelector:
        lighting_.openList(layout_.folding.light);
        break;
    case region::kDirection1:
    case region::kDirection2:
    case region::kDirection3:
    case region::kDirection4:
        LightingPanel::applyDirection(code, state);
        break;
    case region::kMacroButton:
        macroCommand();
        break;
    case region::kGameModeOn:
    case region::kGameModeOff:
    case region::kWinLockOn:
    case region::kWinLockOff:
        OptionsPanel::applyGameModeRegion(code, state);
        break;
    case region::kResponseSelector:
        options_.responseListOpen = true;
        break;
    case region::kProfile:
        profileCommand();
        break;
    case region::kFactoryReset:
        factoryResetCommand();
        break;
    case region::kRevert:
        revertCommand();
        break;
    case region::kApply:
        applyCommand();
        break;
    case region::kLightHeader:
        layout_.folding.light = !layout_.folding.light;
        break;
    case region::kGameHeader:
        layout_.folding.game = !layout_.folding.game;
        break;
    case region::kResponseHeader:
        layout_.folding.response = !layout_.folding.response;
        break;
    case region::kReportHeader:
        layout_.folding.report = !layout_.folding.report;
        break;
    case region::kKeymapSwitch:
        picture_.paintMode = false;
        break;
    case region::kDiySwitch:
        picture_.paintMode = true;
        break;
    default:
        break; // inert regions and empty spots
    }
}

void MainWindow::keyClick(int x, int y) {
    if (picture_.onKeyClicked(x, y, app_.images.working) == KeyboardPicture::Click::AssignKey)
        assignKey(picture_.hoverKey);
}

void MainWindow::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    layout_.clearHover();
    update();
}

void MainWindow::keyPressEvent(QKeyEvent *event) {
    // Enter, Escape and F1 neither close the window nor ask for help.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keypadEnter_ = event->modifiers().testFlag(Qt::KeypadModifier);
        event->accept();
        return;
    case Qt::Key_Escape:
    case Qt::Key_F1:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace quenlar
