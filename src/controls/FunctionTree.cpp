/*
 * Replaces QTreeWidget's row painting while keeping its items, selection, expansion and scrolling.
 * paintEvent asks renderTree for a picture of the whole viewport and copies it to the screen.
 * renderTree walks the visible rows, placing each row from the platform's visualRect and sizing
 * the selection band from placeTree, which reads the horizontal scroll bar's state. buttonRect is
 * used both to draw and to hit-test the expand button, so a click toggles a row only where its
 * button is drawn. loadTreeBitmaps must run before the buttons can be seen or clicked.
 */
#include "controls/FunctionTree.h"

#include "controls/ProgramBitmaps.h"
#include "controls/TreePlacement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace quenlar::controls {

namespace {

// Converts a scroll bar's visibility, position and range into the ScrollState that placeTree
// reads; only the horizontal bar is passed here.
ScrollState scrollState(const QScrollBar *bar) {
    ScrollState state;
    state.visible = bar->isVisible();
    state.position = bar->value();
    state.rangeMin = bar->minimum();
    // Qt's maximum is the last top position; the range's last entry is a page further on.
    state.rangeMax = bar->maximum() + bar->pageStep() - 1;
    return state;
}

} // namespace

// Per-item scrolling and uniform row heights keep the top row aligned to the viewport's top edge,
// which is where renderTree starts its walk. The viewport does not fill its own background because
// renderTree fills every pixel.
FunctionTree::FunctionTree(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setIndentation(18);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    viewport()->setAutoFillBackground(false);
    // One style sheet serves both bars: no arrow buttons, a see-through page area, and a rounded
    // handle at least 18 pixels long.
    const QString bars = QStringLiteral(
        "QScrollBar { background: rgb(24,24,27); margin: 0; }"
        "QScrollBar:vertical { width: 10px; } QScrollBar:horizontal { height: 10px; }"
        "QScrollBar::handle { background: rgb(102,46,47); border-radius: 4px; min-height: 18px; min-width: 18px; }"
        "QScrollBar::handle:hover { background: rgb(160,40,44); }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    verticalScrollBar()->setStyleSheet(bars);
    horizontalScrollBar()->setStyleSheet(bars);
}

// Until this runs both images are null. buttonRect then returns a 0 x 0 rectangle, so no button is
// drawn and a click on that spot falls through to the selection handling below.
void FunctionTree::loadTreeBitmaps() {
    collapsed_ = ProgramBitmaps::treeCollapsed();
    expanded_ = ProgramBitmaps::treeExpanded();
}

QImage FunctionTree::renderTree() {
    const QRect client = viewport()->rect();
    const TreePlacement placement = placeTree(client, scrollState(horizontalScrollBar()));
    // expandedTo keeps the image at least 1 x 1 when the viewport has no size, so the painter
    // always has a surface.
    QImage image(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(QColor(kSolidColour));
    QPainter painter(&image);
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);

    painter.setPen(Qt::white);
    const bool focused = hasFocus();
    // indexBelow steps only through rows that can be seen, skipping the children of collapsed
    // items. The loop stops at the first row that starts below the viewport, or when the rows run
    // out.
    for (QModelIndex index = indexAt(QPoint(1, 1)); index.isValid(); index = indexBelow(index)) {
        const QRect cell = visualRect(index);
        if (cell.top() >= client.height())
            break;
        const QTreeWidgetItem *entry = itemFromIndex(index);
        const bool hasChildren = entry->childCount() > 0;
        // In an unfocused tree a selected row gets no band and looks like any other row.
        const bool highlighted = entry->isSelected() && focused;
        const int textWidth = painter.fontMetrics().horizontalAdvance(entry->text(0));
        QRect text(cell.left() + kTextShift, cell.top(), textWidth, cell.height());
        // The band starts at x 0 and runs to placement.xOrigin + virtualWidth, so it covers the
        // row's scrolled width and not only its text.
        if (highlighted)
            painter.fillRect(QRect(0, text.top(), placement.xOrigin + placement.virtualWidth, text.height()),
                             QColor(kBandColour));
        if (hasChildren) {
            const QImage &button = entry->isExpanded() ? expanded_ : collapsed_;
            if (!button.isNull())
                painter.drawImage(buttonRect(index).topLeft(), button);
        }
        // Moves the text one pixel down from the row's top. TextDontClip lets long text overflow
        // the rectangle.
        text.adjust(0, 1, 0, -1);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, entry->text(0));
    }
    return image;
}

// Example: a row whose cell starts at x 36, with a 9-pixel button, gets its button at x 36 + 7 - 9
// - 2 = 32 and 4 pixels below the row's top. That leaves a 2-pixel gap before the text at x 43.
QRect FunctionTree::buttonRect(const QModelIndex &index) const {
    const QTreeWidgetItem *entry = itemFromIndex(index);
    if (!entry || entry->childCount() == 0)
        return {};
    const QImage &button = entry->isExpanded() ? expanded_ : collapsed_;
    const QRect cell = visualRect(index);
    return QRect(QPoint(cell.left() + kTextShift - button.width() - 2, cell.top() + 4), button.size());
}

// The order matters. The drawn button is tested first, then the platform branch area left of the
// cell. Any other press, including any press that is not a left press, goes to QTreeWidget.
void FunctionTree::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && event->button() == Qt::LeftButton) {
        if (buttonRect(index).contains(at)) {
            setExpanded(index, !isExpanded(index));
            event->accept();
            return;
        }
        // The platform's own branch area, left of the item, is no button here: it selects.
        if (at.x() < visualRect(index).left()) {
            setCurrentIndex(index);
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

// The event's region is ignored: each paint renders and copies the whole viewport.
void FunctionTree::paintEvent(QPaintEvent *) {
    const QImage image = renderTree();
    QPainter screen(viewport());
    screen.drawImage(0, 0, image);
}

} // namespace quenlar::controls
