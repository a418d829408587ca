/*
 * Sets up the main window and handles its painting, pointer and keys. Every picture, whether on
 * screen, in composeFrame() or in drawnTexts(), comes from drawFrame(), which lays the skin's
 * background first and then each part in a fixed order, so later parts cover earlier ones. A
 * pointer move or release goes first to an open effect list, then to an open response list, then
 * (for clicks) to the help panel, and only then to the layout's items and the keyboard picture.
 * Every click and trigger ends in showChanges(), so the panels follow the working image and
 * folding before the repaint.
 */
#include "app/MainWindow.h"

#include "app/LowerBar.h"
#include "app/PaintingView.h"
#include "app/PanelPainter.h"
#include "app/StartupTiming.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "app/WindowAccessibility.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFolders.h"
#include "controls/SkinPalette.h"
#include "keymap/KeyFunctionText.h"
#include "translation/Catalogue.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace quenlar {

// Members are built in their declared order, so the three sliders already exist when lighting_ and
// options_ take them. The layout keeps references to the working image and to picture_ and reads
// them on each hit test.
MainWindow::MainWindow(ApplicationState &app, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), app_(app), services_(services), speed_(this),
      brightness_(this), report_(this), layout_(app_.images.working, picture_), lighting_(speed_, brightness_),
      options_(report_), workerPrompts_(services.prompts, *this) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the painting covers every pixel
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setupSliders();
    // The window itself holds the focus at start, not the first slider: no key moves a slider
    // until the slider shows its mark.
    setFocus(Qt::OtherFocusReason);
    // The application state's prompts point at the window's own prompts; runOnWorker() gives its
    // worker copy workerPrompts_ instead and puts this pointer back afterwards.
    app_.prompts = &services_.prompts;
    installWindowAccessibility();
}

MainWindow::~MainWindow() {
    teardown();
}

// Returns empty in paint mode and wherever the hit test finds no key. Otherwise it describes the
// key from the working image, the key records and the key names.
QString MainWindow::keyToolTip(QPoint at) const {
    if (picture_.paintMode())
        return {};
    const uint8_t key = picture_.hitTestKey(at.x(), at.y());
    if (key == KeyboardPicture::kNoKey)
        return {};
    return translated(keyFunctionText(key, app_.images.working, app_.records.working, app_.keyNames));
}

// Tooltip events are consumed here whatever the outcome. An empty text hides the tooltip still
// showing, so moving from a key onto the background clears it.
bool MainWindow::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = keyToolTip(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

QString MainWindow::skinFolder() const {
    return QString::fromStdString(app_.paths.skinFolder(app_.language));
}

bool MainWindow::hasTrayIcon() const {
    return tray_ && tray_->available();
}

// Each entry ties a slider to its byte in KeyboardState through a pointer to member, with its
// range, start value and position. Brightness, for example, runs from 0 to kMaxLightBrightness,
// starts at 1 and sits at (28, 260). The report slider's y of 0 holds only until it is placed
// under its header.
void MainWindow::setupSliders() {
    const struct {
        controls::ImageSlider &slider;
        uint8_t KeyboardState::*field;
        int maximum, initial;
        QPoint at;
    } sliders[] = {{speed_, &KeyboardState::lightSpeed, kMaxLightSpeed, 0, {28, 303}},
                   {brightness_, &KeyboardState::lightBrightness, kMaxLightBrightness, 1, {28, 260}},
                   {report_, &KeyboardState::reportRate, kMaxReportRate, 1, {28, 0}}};
    for (const auto &s : sliders) {
        s.slider.attachThumb();
        s.slider.loadTrack();
        s.slider.setRange(0, s.maximum);
        s.slider.setSingleStep(1);
        s.slider.setPageStep(1);
        s.slider.setValue(s.initial);
        s.slider.move(s.at);
        // The lambda binds the window's member slider, not the table entry, so it stays valid
        // after the loop. A user move of brightness to 3 sets working.lightBrightness to 3 and
        // repaints only the slider's rectangle.
        connect(&s.slider, &QSlider::valueChanged, this, [this, &slider = s.slider, field = s.field](int value) {
            // A hidden slider is not the user's: the section it belongs to keeps its field.
            if (!slider.isVisible())
                return;
            app_.images.working.*field = static_cast<uint8_t>(value);
            update(slider.geometry());
        });
    }
    report_.hide(); // placed under its header once the image is loaded (setSlidersFromState)
}

// The blockers stop valueChanged for the whole block, so these values reach only the sliders and
// never write the image back. They are released at the brace, before showChanges().
void MainWindow::setSlidersFromState() {
    const KeyboardState &state = app_.images.working;
    {
        // Not a move by the user: showChanges() takes the positions where the panels offer them.
        const QSignalBlocker speed(speed_), brightness(brightness_), report(report_);
        brightness_.setValue(state.lightBrightness);
        speed_.setValue(state.lightSpeed);
        report_.setValue(state.reportRate);
    }
    showChanges();
}

// The lighting panel is told whether the options list is open, so it follows the state with that
// list taken into account.
void MainWindow::showChanges() {
    KeyboardState &state = app_.images.working;
    lighting_.followState(state, layout_.folding(), options_.listOpen());
    options_.followState(state, layout_.folding());
    update();
    announceWindowChanges(*this);
}

// The frame takes the background's size, or the widget's size when that image is missing, in which
// case drawFrame() only fills it with the window colour.
QImage MainWindow::composeFrame() const {
    const QImage *background = cache_.image(skinFolder(), QStringLiteral("main.png"));
    QImage frame(background ? background->size() : size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    drawFrame(painter);
    return frame;
}

// Draws into a throwaway image only to collect the texts drawFrame() reports.
QStringList MainWindow::drawnTexts() const {
    QStringList texts;
    QImage frame(size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    drawFrame(painter, &texts);
    return texts;
}

// The drawing order sets what covers what. The focus marks lie over the panels, the two open lists
// over the marks, and the help panel over everything except the notes drawn after it.
void MainWindow::drawFrame(QPainter &painter, QStringList *drawnTexts) const {
    const QString folder = skinFolder();
    const QImage *background = cache_.image(folder, QStringLiteral("main.png"));
    if (!background) {
        // Without the background there is nothing to draw onto; show the bare window colour.
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                         QColor(controls::palette::kWindow));
        return;
    }
    painter.drawImage(0, 0, *background);
    PanelPainter p{painter, cache_, folder, app_.language, *this, drawnTexts};
    const KeyboardState &state = app_.images.working;
    const PanelFolding &folding = layout_.folding();
    LowerBar::drawCaptionButtons(p, hovered_);
    p.image("logo.png", 19, 35);
    picture_.draw(painter, cache_, folder, state, app_.keyChanged);
    LowerBar::draw(p, hovered_);
    lighting_.draw(p, state, folding, picture_.paintMode(), hovered_);
    PaintingView::draw(p, *background, state, folding, picture_, hovered_);
    options_.draw(p, state, folding, hovered_);
    drawFocusMarks(painter);
    lighting_.drawList(p);
    options_.drawList(p, folding.responseListTop());
    help_.draw(p);
    if (services_.virtualKeyboard) {
        // After the skin's own caption, which ends earlier in Chinese: the window shows the
        // virtual keyboard, not the one on the desk.
        const int x = app_.language == Language::Chinese ? kVirtualNoteChineseX : kVirtualNoteEnglishX;
        // The note's x depends on the language, and its text is keyboardSuffix(true) with the
        // surrounding spaces trimmed.
        p.text(keyboardSuffix(true).trimmed(), x, kVirtualNoteY, 12, QColor(controls::palette::kRedBright));
    }
    // The headline is drawn at y 545 in size 16, and a reason line at 567 (545 + 22) in size 11.
    const QStringList notice = keyboardNotice();
    for (int line = 0; line < notice.size(); ++line)
        p.text(notice[line], 300, 545 + 22 * line, line == 0 ? 16 : 11, QColor(controls::palette::kRedBright));
}

// Empty while the link's configuration is open. The reason line is added only when the link
// reports a non-empty open error.
QStringList MainWindow::keyboardNotice() const {
    if (services_.link.configOpen())
        return {};
    QStringList notice{tr("No Quenlar DE Keyboard Detected!")};
    if (const std::string reason = services_.link.openError(); !reason.empty())
        notice << QString::fromStdString(reason);
    return notice;
}

// The painter's scope closes before the timing call, so the paint has finished when it is
// recorded.
void MainWindow::paintEvent(QPaintEvent *) {
    if (startup::timing())
        startup::paintBegins();
    {
        QPainter painter(this);
        drawFrame(painter);
    }
    if (startup::timing())
        startup::painted(readAllStarted_, readAllApplied_);
    // singleShot(0) runs afterFirstPaint() from the event loop once this paint has returned, and
    // firstPaintDone_ makes that happen a single time.
    if (!firstPaintDone_) {
        // What the window needs only once it is on screen waits for its first paint.
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
}

// Only the left button arms buttonHeld_, which mouseMoveEvent needs before it starts a window
// drag.
void MainWindow::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        buttonHeld_ = true;
    // A click on the window takes the focus from a slider, and hides the mark until a Tab.
    setFocus(Qt::MouseFocusReason);
    focus_.showMark(false);
}

// While either list is open, the pointer feeds only that list and the hover of items stays as it
// was.
void MainWindow::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton))
        buttonHeld_ = false;
    bool repaint = false;
    if (lighting_.listOpen()) {
        repaint = lighting_.listMove(at.x(), at.y());
    } else if (options_.listOpen()) {
        repaint = options_.listMove(at.x(), at.y(), layout_.folding().responseListTop());
    } else {
        const std::optional<PanelItem> item = layout_.itemAt(at);
        const std::optional<PanelAction> hovered = item ? std::optional(item->action) : std::nullopt;
        repaint = hovered != hovered_;
        hovered_ = hovered;
        // A drag from the window's plain background moves the window.
        if (buttonHeld_ && !item && !layout_.inStillArea(at) &&
            picture_.hitTestKey(at.x(), at.y()) == KeyboardPicture::kNoKey) {
            // The flag is cleared before startSystemMove(), so one press starts at most one system
            // move.
            buttonHeld_ = false;
            if (QWindow *window = windowHandle())
                window->startSystemMove();
        }
    }
    // The picture hears every move, even while a list is open.
    if (picture_.onPointerMoved(at.x(), at.y()))
        repaint = true;
    if (repaint)
        update();
}

// The click happens on the release, and only for the left button.
void MainWindow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        clickAt(event->position().toPoint());
}

// Runs the same action as a click on the item, but without a hit test or a focus change.
void MainWindow::trigger(PanelAction action) {
    runItem(action);
    showChanges();
}

// The first open thing takes the click: the effect list, then the response list, then the help
// panel; otherwise the item and then the picture.
void MainWindow::clickAt(QPoint at) {
    KeyboardState &state = app_.images.working;
    if (lighting_.listOpen()) {
        // Choosing a custom effect shows its layer to paint; a built-in one the assignments.
        if (lighting_.listClick(at.x(), at.y(), state))
            picture_.setPaintMode(isCustomEffect(state.lightEffect));
    } else if (options_.listOpen()) {
        options_.listClick(at.x(), at.y(), layout_.folding().responseListTop(), state);
    } else if (help_.isOpen()) {
        helpClick(at.x(), at.y());
    } else {
        if (const std::optional<PanelItem> item = layout_.itemAt(at)) {
            // Tab goes on from the clicked item.
            focus_.setStops(focusStops());
            focus_.setCurrent(static_cast<int>(item->action));
            runItem(item->action);
        }
        // The picture still gets the click after an item ran, unless that item began closing the
        // window.
        if (!closing_)
            keyClick(at.x(), at.y());
    }
    showChanges();
}

// Folding actions change only the layout's folding; the list-opening actions take effect when
// showChanges() follows.
void MainWindow::runItem(PanelAction action) {
    KeyboardState &state = app_.images.working;
    switch (action) {
    case PanelAction::ToggleHelp:
        help_.toggle();
        break;
    case PanelAction::Minimise:
        minimiseCommand();
        break;
    case PanelAction::Close:
        closeCommand();
        break;
    case PanelAction::FoldLight:
        layout_.toggle(PanelSection::Light);
        break;
    case PanelAction::OpenEffectList:
        lighting_.openList(layout_.folding());
        break;
    case PanelAction::Direction1:
    case PanelAction::Direction2:
    case PanelAction::Direction3:
    case PanelAction::Direction4:
        LightingPanel::applyDirection(action, state);
        break;
    case PanelAction::KeymapView:
        picture_.setPaintMode(false);
        break;
    case PanelAction::PaintView:
        picture_.setPaintMode(true);
        break;
    case PanelAction::MacroManager:
        macroCommand();
        break;
    case PanelAction::FoldGame:
        layout_.toggle(PanelSection::Game);
        break;
    case PanelAction::GameModeOn:
    case PanelAction::GameModeOff:
    case PanelAction::WinLockOn:
    case PanelAction::WinLockOff:
        OptionsPanel::applyGameMode(action, state);
        break;
    case PanelAction::FoldResponse:
        layout_.toggle(PanelSection::Response);
        break;
    case PanelAction::OpenResponseList:
        options_.openList();
        break;
    case PanelAction::FoldReport:
        layout_.toggle(PanelSection::Report);
        break;
    case PanelAction::ProfileManager:
        profileCommand();
        break;
    case PanelAction::FactoryReset:
        factoryResetCommand();
        break;
    case PanelAction::Revert:
        revertCommand();
        break;
    case PanelAction::Apply:
        applyCommand();
        break;
    case PanelAction::BrushPreset1:
    case PanelAction::BrushPreset2:
    case PanelAction::BrushPreset3:
    case PanelAction::BrushPreset4:
    case PanelAction::BrushPreset5:
    case PanelAction::BrushPreset6:
    case PanelAction::BrushPreset7:
    case PanelAction::BrushChooser:
        chooseBrush(action);
        break;
    }
}

// Of the picture's click outcomes, only AssignKey opens the assignment, and it does so for the key
// under the pointer.
void MainWindow::keyClick(int x, int y) {
    if (picture_.onKeyClicked(x, y, app_.images.working) == KeyboardPicture::Click::AssignKey)
        assignKey(picture_.hoverKey());
}

// Clears the hover so no item keeps its "over" image after the window loses focus.
void MainWindow::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    hovered_.reset();
    update();
}

// keypadEnter_ is set before focusKey(), so the focus handling can tell which Enter was pressed.
void MainWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        keypadEnter_ = event->modifiers().testFlag(Qt::KeypadModifier);
    if (focusKey(*event)) {
        event->accept();
        return;
    }
    // Enter, Escape and F1 neither close the window nor ask for help.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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
