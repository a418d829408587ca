// The main window from the keyboard: the focus stops in reading order (caption buttons, the left
// panel's items and sliders top to bottom, the keyboard picture, the lower bar), their marks, and
// what Tab, the arrows, Enter, Space and Escape do. A key acts only on what shows the focus.
#include "app/MainWindow.h"
#include "app/WindowAccessibility.h"

#include "model/KeyTable.h"

#include <QKeyEvent>
#include <QPainter>

namespace quenlar {

namespace {
// The reading order's groups: the caption buttons over everything, the left panel, the picture,
// the lower bar.
enum StopGroup { CaptionGroup, PanelGroup, PictureGroup, LowerBarGroup };
constexpr int kCaptionBottom = 30, kLowerBarTop = 600;

bool isDirection(PanelAction action) {
    return action == PanelAction::Direction1 || action == PanelAction::Direction2 ||
           action == PanelAction::Direction3 || action == PanelAction::Direction4;
}

// The keys in window coordinates, by key index; empty for a key that cannot be chosen in the view.
std::vector<QRect> keyRects(const KeyboardPicture &picture) {
    std::vector<QRect> rects(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyRect &r = keyAt(i).rect;
        if (r.empty())
            continue;
        const QRect rect(QPoint(r.left + KeyboardPicture::kOriginX, r.top + KeyboardPicture::kOriginY),
                         QPoint(r.right + KeyboardPicture::kOriginX, r.bottom + KeyboardPicture::kOriginY));
        if (picture.hitTestKey(rect.center().x(), rect.center().y()) == i)
            rects[i] = rect;
    }
    return rects;
}
} // namespace

QRect MainWindow::pictureRect() {
    QRect all;
    for (int i = 0; i < kKeyCount; ++i)
        if (const KeyRect &r = keyAt(i).rect; !r.empty())
            all |= QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    return all.translated(KeyboardPicture::kOriginX, KeyboardPicture::kOriginY).adjusted(-4, -4, 4, 4);
}

std::vector<controls::FocusStop> MainWindow::focusStops() const {
    std::vector<controls::FocusStop> stops;
    for (const PanelItem &item : layout_.items()) {
        // A direction button the effect does not use shows nothing to focus.
        if (isDirection(item.action) && item.image.isEmpty())
            continue;
        const int group = item.rect.top() < kCaptionBottom  ? CaptionGroup
                          : item.rect.top() >= kLowerBarTop ? LowerBarGroup
                                                            : PanelGroup;
        stops.push_back({static_cast<int>(item.action), item.rect, group});
    }
    const std::pair<const controls::ImageSlider *, int> sliders[] = {
        {&speed_, kSpeedStop}, {&brightness_, kBrightnessStop}, {&report_, kReportStop}};
    for (const auto &[slider, id] : sliders)
        if (slider->isVisibleTo(this))
            stops.push_back({id, slider->geometry(), PanelGroup});
    stops.push_back({kPictureStop, pictureRect(), PictureGroup});
    return stops;
}

void MainWindow::followFocus() {
    focus_.setStops(focusStops());
    const std::pair<const controls::ImageSlider *, int> sliders[] = {
        {&speed_, kSpeedStop}, {&brightness_, kBrightnessStop}, {&report_, kReportStop}};
    for (const auto &[slider, id] : sliders)
        if (slider->hasFocus())
            focus_.setCurrent(id);
}

void MainWindow::giveFocusTo(std::optional<int> stop) {
    controls::ImageSlider *slider = nullptr;
    if (stop == kSpeedStop)
        slider = &speed_;
    else if (stop == kBrightnessStop)
        slider = &brightness_;
    else if (stop == kReportStop)
        slider = &report_;
    if (slider)
        slider->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::TabFocusReason);
    if (stop == kPictureStop && picture_.hoverKey() == KeyboardPicture::kNoKey) {
        // The picture's focus is on a key: the first one the view lets the user choose.
        const std::vector<QRect> rects = keyRects(picture_);
        for (int i = 0; i < kKeyCount; ++i)
            if (!rects[i].isEmpty()) {
                picture_.setHoverKey(static_cast<uint8_t>(i));
                break;
            }
    }
}

bool MainWindow::focusNextPrevChild(bool next) {
    if (closing_ || tornDown_)
        return QWidget::focusNextPrevChild(next);
    // Tab leaves an open list or the help panel closed, as a click elsewhere would.
    if (lighting_.listOpen() || options_.listOpen() || help_.isOpen()) {
        if (help_.isOpen())
            help_.close();
        else
            clickAt(QPoint(0, 0));
    }
    followFocus();
    const bool leavesPicture = focus_.current() == kPictureStop;
    giveFocusTo(focus_.move(next));
    if (leavesPicture && focus_.current() != kPictureStop)
        picture_.clearHover(); // the key the arrows chose is not left lit
    update();
    announceWindowChanges(*this);
    return true;
}

bool MainWindow::focusMarkDrawn() const {
    if (!focus_.markShown() || !hasFocus())
        return false;
    const std::optional<int> stop = focus_.current();
    return stop && *stop != kSpeedStop && *stop != kBrightnessStop && *stop != kReportStop;
}

void MainWindow::drawFocusMarks(QPainter &painter) const {
    for (const controls::ImageSlider *slider : {&speed_, &brightness_, &report_})
        controls::drawImageSliderFocus(painter, *this, *slider);
    if (!focusMarkDrawn())
        return;
    if (focus_.current() == kPictureStop) {
        controls::drawFocusMark(painter, pictureRect());
        return;
    }
    for (const PanelItem &item : layout_.items())
        if (static_cast<int>(item.action) == *focus_.current())
            controls::drawFocusMark(painter, item.rect);
}

bool MainWindow::listKey(const QKeyEvent &event) {
    const bool effects = lighting_.listOpen();
    const int top = effects ? LightingPanel::kListTop : layout_.folding().responseListTop();
    const int left = effects ? LightingPanel::kListLeft : OptionsPanel::kListLeft;
    const int rowHeight = effects ? LightingPanel::kRowHeight : OptionsPanel::kRowHeight;
    const int rows = effects ? LightingPanel::kListRows : OptionsPanel::kListRows;
    const int row = effects ? lighting_.listRow() : options_.listRow();
    // The list's rows are chosen as the pointer chooses them: the lit row moves, and Enter or
    // Space clicks it.
    auto rowPoint = [&](int r) { return QPoint(left + 1, top + rowHeight * r + 1); };
    auto light = [&](int r) {
        const QPoint at = rowPoint(r);
        if (effects)
            lighting_.listMove(at.x(), at.y());
        else
            options_.listMove(at.x(), at.y(), top);
        update();
    };
    switch (event.key()) {
    case Qt::Key_Up:
        light(row < 0 ? rows - 1 : std::max(0, row - 1));
        return true;
    case Qt::Key_Down:
        light(row < 0 ? 0 : std::min(rows - 1, row + 1));
        return true;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        light(0);
        return true;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        light(rows - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        clickAt(row < 0 ? QPoint(0, 0) : rowPoint(row));
        return true;
    case Qt::Key_Escape:
        clickAt(QPoint(0, 0)); // a click outside the list closes it
        return true;
    default:
        return true; // the list covers the panel: no other key reaches what is under it
    }
}

void MainWindow::pictureKey(int dx, int dy) {
    const std::vector<QRect> rects = keyRects(picture_);
    const int from = picture_.hoverKey();
    if (from == KeyboardPicture::kNoKey || rects[from].isEmpty())
        giveFocusTo(kPictureStop);
    else
        picture_.setHoverKey(static_cast<uint8_t>(controls::nearestInDirection(rects, from, dx, dy)));
    update();
    announceWindowChanges(*this);
}

bool MainWindow::focusKey(const QKeyEvent &event) {
    if (lighting_.listOpen() || options_.listOpen())
        return listKey(event);
    const int key = event.key();
    if (help_.isOpen()) {
        if (key == Qt::Key_Escape) {
            help_.close();
            update();
        }
        return true;
    }
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!press && !arrow)
        return false;
    followFocus();
    if (!focusMarkDrawn()) {
        // Nothing shows the focus: the key only shows where it is.
        if (press && focus_.current()) {
            focus_.showMark(true);
            update();
        }
        return true;
    }
    const int stop = *focus_.current();
    if (stop == kPictureStop) {
        if (arrow) {
            pictureKey(key == Qt::Key_Left    ? -1
                       : key == Qt::Key_Right ? 1
                                              : 0,
                       key == Qt::Key_Up     ? -1
                       : key == Qt::Key_Down ? 1
                                             : 0);
            return true;
        }
        const std::vector<QRect> rects = keyRects(picture_);
        const uint8_t chosen = picture_.hoverKey();
        if (chosen != KeyboardPicture::kNoKey && !rects[chosen].isEmpty()) {
            // Enter on a key is a click on it: its assignment, or its cell painted.
            const QPoint at = rects[chosen].center();
            keyClick(at.x(), at.y());
            showChanges();
        }
        return true;
    }
    if (press && stop < kSpeedStop) {
        const auto action = static_cast<PanelAction>(stop);
        runItem(action);
        // A list opened from the keyboard lights the row of the present choice.
        if (action == PanelAction::OpenEffectList && lighting_.listOpen()) {
            for (int row = 0; row < LightingPanel::kListRows; ++row)
                if (lightingEffects()[row].code == app_.images.working.lightEffect)
                    lighting_.listMove(LightingPanel::kListLeft + 1,
                                       LightingPanel::kListTop + LightingPanel::kRowHeight * row + 1);
        } else if (action == PanelAction::OpenResponseList && options_.listOpen()) {
            const int top = layout_.folding().responseListTop();
            options_.listMove(OptionsPanel::kListLeft + 1,
                              top + OptionsPanel::kRowHeight * (app_.images.working.responseTime - 1) + 1, top);
        }
        if (!closing_)
            showChanges();
    }
    return true;
}

} // namespace quenlar
