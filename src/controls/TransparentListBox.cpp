/*
 * Draws the skinned list and edits its items in place. Every paint first copies a snapshot of what
 * lies under the list, then each visible line's shadow, text and icon, into an off-screen buffer
 * that is put on the viewport in one step. The snapshot is taken again on show, move, resize,
 * viewport resize, and background or mode change, and painting reads nothing else of the
 * surroundings. Rows have one fixed height and scrolling goes per item, so a row's rectangle
 * follows from the scroll bar value and the font height. One ListEditHelper at a time edits the
 * selected row: beginEdit opens it, and endEdit commits or drops it, rebuilds a changed item and
 * emits the signals.
 */
#include "controls/TransparentListBox.h"

#include "controls/ProgramBitmaps.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFont.h"
#include "controls/SkinPalette.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

Q_LOGGING_CATEGORY(lcListBox, "quenlar.controls.listbox", QtWarningMsg)

namespace quenlar::controls {

namespace {
constexpr int kItemDataValue = 0; // every item carries item data 0
} // namespace

TransparentListBox::TransparentListBox(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item scrolling makes the scroll bar value a row index, which itemRectAt and paintEvent
    // rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSpacing(0);
    // The viewport fills nothing itself; paintEvent covers it entirely from its buffer.
    viewport()->setAutoFillBackground(false);
    // Until setAppearance is called, the text colours come from the widget's palette.
    textColour_ = palette().color(QPalette::Text);
    selectedTextColour_ = palette().color(QPalette::HighlightedText);
    backgroundBitmap_ = ProgramBitmaps::listBackground();
    iconPress_ = ProgramBitmaps::listIconPress();
    iconRelease_ = ProgramBitmaps::listIconRelease();
    iconDelay_ = ProgramBitmaps::listIconDelay();
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: rgb(24,24,27); width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgb(102,46,47); min-height: 18px; border-radius: 4px; }"
        "QScrollBar::handle:vertical:hover { background: rgb(160,40,44); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // Scrolling by the scroll bar: the list takes the focus and an open edit is committed first.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
        setFocus();
        endEdit(true);
    });
    updateItemHeight();
}

TransparentListBox::~TransparentListBox() {
    // An editor still open is destroyed with the list; its focus loss must not reach a list
    // that is half gone.
    if (edit_)
        edit_->disconnect(this);
}

void TransparentListBox::setAppearance(const QColor &shadow, int shadowOffset, int fontHeight, const QString &face,
                                       const QColor &text, const QColor &selectedText, bool shadowOn) {
    shadowColour_ = shadow;
    shadowOffset_ = shadowOffset;
    textColour_ = text;
    selectedTextColour_ = selectedText;
    shadow_ = shadowOn;
    // Weight 700 gives the bold font; its height then becomes every item's size hint.
    setFont(skinFont(face, fontHeight, 700));
    updateItemHeight();
    viewport()->update();
}

void TransparentListBox::setBackgroundBitmap(const QImage &image) {
    backgroundBitmap_ = image;
    takeBackgroundSnapshot();
}

void TransparentListBox::setEditMode(ListEditMode mode) {
    editMode_ = mode;
    takeBackgroundSnapshot(); // the mode chooses what lies under the list
}

void TransparentListBox::setIcons(const QImage &press, const QImage &release, const QImage &delay) {
    iconPress_ = press;
    iconRelease_ = release;
    iconDelay_ = delay;
    viewport()->update();
}

// The height of the text "XYZ" in the list's font: the font's ascent plus descent.
int TransparentListBox::itemHeight() const {
    // The floor of 1 keeps a row from having zero height, which would put every row at the same
    // place in itemRectAt.
    return std::max(1, QFontMetrics(font()).height());
}

void TransparentListBox::updateItemHeight() {
    const int h = itemHeight();
    // Only the height of the hint matters; rows span the viewport's width as itemRectAt lays them
    // out.
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(1, h));
}

int TransparentListBox::addItem(const QString &text) {
    if (sorted_)
        return insertSorted(text);
    return insertItem(count(), text);
}

int TransparentListBox::insertItem(int row, const QString &text) {
    // A negative or too large row appends: row 9 in a list of 5 items becomes row 5.
    if (row < 0 || row > count())
        row = count();
    auto *entry = new QListWidgetItem(text);
    entry->setData(Qt::UserRole, kItemDataValue);
    entry->setSizeHint(QSize(1, itemHeight()));
    QListWidget::insertItem(row, entry);
    return row;
}

int TransparentListBox::insertSorted(const QString &text) {
    int index = 0;
    // The new item goes after every item that compares equal ignoring case, so equal names keep
    // their order of arrival. Inserting "b" into a, B, c lands at row 2.
    while (index < count() && item(index)->text().compare(text, Qt::CaseInsensitive) <= 0)
        ++index;
    return insertItem(index, text);
}

QRect TransparentListBox::itemRectAt(int index) const {
    const int h = itemHeight();
    // Example: with top row 3 and height 16, item 5 starts at y 32 and item 2 at y −16, above the
    // viewport.
    const int top = verticalScrollBar()->value(); // scrolling is by whole items
    return QRect(0, (index - top) * h, viewport()->width(), h);
}

void TransparentListBox::takeBackgroundSnapshot() {
    // A hidden list takes it when shown: its parent may not be ready to draw before. Rendering
    // the parent delivers its pending moves and resizes, ours included, which come back here:
    // the snapshot under way is then taken again for the list's new place and size.
    if (!isVisible() || takingSnapshot_)
        return;
    // The flag is reset on every way out, so later moves can take the snapshot again.
    const QScopedValueRollback taking(takingSnapshot_, true);
    // At most three tries. A try is kept when the viewport's size and place in the window did not
    // change while it was taken; otherwise the next try uses the new geometry, and after the third
    // try the last image stays.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QSize size = viewport()->size();
        const QPoint at = viewport()->mapTo(window(), QPoint(0, 0));
        // At least 1×1, so a viewport of no size still gets an image to fill.
        QImage snapshot(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // The panel colour shows wherever the source leaves the image uncovered.
        snapshot.fill(palette::kPanel);
        if (editMode_ == ListEditMode::RenameReported) {
            // The parent's own pixels under the list (without its children, this list included).
            if (QWidget *owner = parentWidget()) {
                const QRect under(viewport()->mapTo(owner, QPoint(0, 0)), size);
                // The region limits rendering to the rectangle under the list, which lands at the
                // image's top-left corner.
                owner->render(&snapshot, QPoint(0, 0), QRegion(under), QWidget::DrawWindowBackground);
            }
        } else {
            QPainter painter(&snapshot);
            // The other modes copy a viewport-sized piece of the bitmap from the fixed point (7,
            // 22), wherever the list lies.
            copyOpaque(painter, QPoint(0, 0), backgroundBitmap_, QRect(QPoint(7, 22), size));
        }
        background_ = snapshot;
        if (viewport()->size() == size && viewport()->mapTo(window(), QPoint(0, 0)) == at)
            break;
    }
    viewport()->update();
}

void TransparentListBox::drawItem(QPainter &painter, int index, const QRect &rect, bool selected) const {
    if (index < 0 || index >= count())
        return;
    // The row's strip of the snapshot goes under its text, taken from the same rectangle because
    // the snapshot is client-sized.
    copyOpaque(painter, rect.topLeft(), background_, rect);
    // lineLook decides, from the mode and the item's text, the text shown and which icon, if any,
    // goes with it.
    const LineLook look = lineLook(editMode_, item(index)->text());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    const QRect textRect = rect.adjusted(kTextMargin, 0, 0, 0);
    painter.setFont(font());
    if (shadow_) {
        // When the list is disabled, the shadow turns white and the text black below, whatever
        // colours were set.
        painter.setPen(isEnabled() ? shadowColour_ : QColor(Qt::white));
        // The shadow is the same text shifted by shadowOffset_ right and down. It is drawn first,
        // so the text covers it.
        painter.drawText(textRect.translated(shadowOffset_, shadowOffset_), flags, look.text);
    }
    painter.setPen(!isEnabled() ? QColor(Qt::black) : selected ? selectedTextColour_ : textColour_);
    painter.drawText(textRect, flags, look.text);
    const QImage *icon = nullptr;
    if (look.icon == LineIcon::Press)
        icon = &iconPress_;
    else if (look.icon == LineIcon::Release)
        icon = &iconRelease_;
    else if (look.icon == LineIcon::Delay)
        icon = &iconDelay_;
    if (icon)
        painter.drawImage(QPoint(rect.x() + rect.width() - 20, rect.y()), *icon);
}

void TransparentListBox::paintEvent(QPaintEvent *) {
    // The whole view is composed off-screen in RGB32 and put on the viewport with a single
    // drawImage.
    QImage buffer(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    buffer.fill(palette::kPanel);
    {
        QPainter painter(&buffer);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawImage(0, 0, background_);
        const int top = verticalScrollBar()->value();
        // Rows are drawn from the top row until one would start at or below the viewport's bottom;
        // a partly shown last row is still drawn.
        for (int index = top; index < count(); ++index) {
            const QRect rect = itemRectAt(index);
            if (rect.top() >= viewport()->height())
                break;
            drawItem(painter, index, rect, item(index)->isSelected());
        }
    }
    QPainter screen(viewport());
    screen.drawImage(0, 0, buffer);
}

void TransparentListBox::mouseDoubleClickEvent(QMouseEvent *event) {
    // The selection checked below is the one left after the base handling of the click.
    QListWidget::mouseDoubleClickEvent(event);
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const int index = row(selected.first());
    if (!lineIsEditable(editMode_, selected.first()->text()))
        return;
    // An edit opens only when the click lies inside the selected row; a double-click on empty
    // space below the items opens none.
    if (itemRectAt(index).contains(event->position().toPoint()))
        beginEdit();
}

void TransparentListBox::beginEdit() {
    // One editor at a time: an edit still open is committed first.
    endEdit(true);
    // listEditBegin is sent even when no item is selected and then no editor opens.
    emit listEditBegin();
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const int index = row(selected.first());
    auto *editor = new ListEditHelper(viewport());
    editor->setObjectName(QStringLiteral("listEditor"));
    // The editor overhangs the row by 2 pixels above and below.
    editor->setGeometry(itemRectAt(index).adjusted(0, -2, 0, 2));
    editor->setFont(font());
    editor->setFrame(true);
    editor->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgb(42,42,46); color: white; border: 1px solid rgb(215,25,31);"
                       " selection-background-color: rgb(102,46,47); selection-color: white; padding: 0 %1px; }")
            .arg(kTextMargin - 3)); // the typed text where the line's text was: border, padding, the edit's margin
    editor->setText(editorStartText(editMode_, selected.first()->text()));
    // Delay edits accept digits only; the validator is the editor's child and goes with it.
    if (editMode_ == ListEditMode::DelayEdit)
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor));
    // The helper's request to end, with or without commit, runs endEdit.
    connect(editor, &ListEditHelper::endEditRequested, this, [this](bool commit) { endEdit(commit); });
    edit_ = editor;
    // editStartItem_ keeps the starting row for renameFinished, while itemBeingEdited_ follows the
    // item when a commit moves it.
    itemBeingEdited_ = editStartItem_ = index;
    qCDebug(lcListBox, "editing item %d", index);
    editor->show();
    editor->selectAll();
    editor->setFocus();
}

void TransparentListBox::endEdit(bool commit) {
    if (!edit_)
        return;
    ListEditHelper *editor = edit_;
    // The list changes only when committing to a row that still exists; otherwise the editor is
    // only closed.
    if (commit && itemBeingEdited_ >= 0 && itemBeingEdited_ < count()) {
        const QString oldText = item(itemBeingEdited_)->text();
        QString newText = editor->text();
        if (editMode_ == ListEditMode::DelayEdit) {
            // The typed text becomes a delay through committedDelay and is rewritten as the line's
            // full text. delayEdited is sent with that value even when the line's text ends up
            // unchanged.
            const int value = committedDelay(newText);
            newText = delayLineText(value);
            emit delayEdited(itemBeingEdited_, value);
        }
        // The parent may have changed the list while handling the signal.
        if (edit_ == editor && itemBeingEdited_ >= 0 && itemBeingEdited_ < count() && newText != oldText) {
            // The item is replaced rather than edited, so a sorted list places it anew and the
            // edited row follows it. Renaming "a" to "z" in a, b, c gives row 2.
            delete takeItem(itemBeingEdited_);
            itemBeingEdited_ = sorted_ ? insertSorted(newText) : insertItem(itemBeingEdited_, newText);
            setCurrentRow(itemBeingEdited_);
            if (notify_)
                emit listItemChanged(itemBeingEdited_, oldText);
            if (editMode_ == ListEditMode::RenameReported)
                emit renameFinished(editStartItem_, itemBeingEdited_);
        }
    }
    if (edit_ != editor)
        return; // ended while the parent handled a message
    itemBeingEdited_ = -1;
    edit_ = nullptr;
    // Focus is read before hiding, since hiding the editor moves focus away from it.
    const bool hadFocus = editor->hasFocus();
    editor->hide(); // its focus loss finds no editor open and changes nothing
    // Deleted later rather than now, since endEdit can run from the editor's own signal.
    editor->deleteLater();
    // The list takes the focus back only when its editor had it.
    if (hadFocus)
        setFocus();
    viewport()->update();
}

void TransparentListBox::wheelEvent(QWheelEvent *event) {
    // An open edit is committed first, since scrolling would leave the editor over a row that
    // moved.
    endEdit(true);
    QListWidget::wheelEvent(event);
    viewport()->update();
    // Accepting the event keeps it from reaching the parent widget.
    event->accept();
}

void TransparentListBox::resizeEvent(QResizeEvent *event) {
    // A resize moves the rows under an open editor, so the edit is committed before the base
    // handling.
    endEdit(true);
    QListWidget::resizeEvent(event);
    takeBackgroundSnapshot();
}

void TransparentListBox::moveEvent(QMoveEvent *event) {
    QListWidget::moveEvent(event);
    takeBackgroundSnapshot();
}

bool TransparentListBox::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::Resize) // a scroll bar shown or hidden changes the viewport alone
        takeBackgroundSnapshot();
    return QListWidget::viewportEvent(event);
}

void TransparentListBox::showEvent(QShowEvent *event) {
    QListWidget::showEvent(event);
    takeBackgroundSnapshot();
}

} // namespace quenlar::controls
