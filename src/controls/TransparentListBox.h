#pragma once
// TransparentListBox: the list of the skinned windows. Single selection, text lines drawn over
// a snapshot of what lies under the list, an optional text shadow, icons on macro event lines,
// and in-place editing of an item by double-click (ListEditHelper).
//
// Edit modes: PlainRename (macro names), DelayEdit (the delay of a macro event line: only the
// number is edited and the result kept within 2..60000 ms), RenameReported (profile names: the
// parent is told the item's index before and after a committed rename).
//
// The parent learns about edits through four signals:
//   listEditBegin   an edit is about to open
//   delayEdited     delay mode (line index, new delay): sent for every commit before the line
//                   changes
//   renameFinished  rename-reported mode (index when the edit began, index after it): sent after
//                   a committed change of the text
//   listItemChanged (new index, old text): a committed change of the text in a list with the
//                   notify style, in every mode

#include "controls/ListEditHelper.h"
#include "controls/ListEditRules.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPointer>

namespace quenlar::controls {

class TransparentListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TransparentListBox(QWidget *parent = nullptr);
    ~TransparentListBox() override;

    // Stores the colours and shadow settings and makes the list's font (bold, `fontHeight`
    // pixels of cell height).
    // The room between the list's left edge and its lines' text (and the rename editor's).
    static constexpr int kTextMargin = 6;

    void setAppearance(const QColor &shadow, int shadowOffset, int fontHeight, const QString &face, const QColor &text,
                       const QColor &selectedText, bool shadowOn);

    // Adds an item: at the end, or in its place while the list is sorted. Returns its row.
    int addItem(const QString &text);
    // Inserts an item at `row` (the end for a row out of range). Returns its row.
    int insertItem(int row, const QString &text);

    ListEditMode editMode() const { return editMode_; }
    void setEditMode(ListEditMode mode);

    // Sorted: items are kept in case-insensitive order.
    void setSorted(bool sorted) { sorted_ = sorted; }
    bool sorted() const { return sorted_; }
    // The notify style: committed renames are reported with listItemChanged.
    void setNotify(bool notify) { notify_ = notify; }
    bool notifies() const { return notify_; }

    // The icons of delay-edit lines and the background of the PlainRename and DelayEdit modes
    // (the program's bitmaps unless replaced).
    void setBackgroundBitmap(const QImage &image);
    void setIcons(const QImage &press, const QImage &release, const QImage &delay);

    int itemHeight() const;
    QRect itemRectAt(int index) const; // client (viewport) coordinates
    int itemBeingEdited() const { return itemBeingEdited_; }
    int editStartItem() const { return editStartItem_; }
    ListEditHelper *editor() const { return edit_; }

    void beginEdit();
    void endEdit(bool commit);

signals:
    void listEditBegin();
    void delayEdited(int line, int delayMs);
    void renameFinished(int indexBefore, int indexAfter);
    void listItemChanged(int newIndex, const QString &oldText);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // What lies under the list, taken whenever the list is shown, moved or resized and when its
    // background changes; painting only copies it.
    void takeBackgroundSnapshot();
    void drawItem(QPainter &painter, int index, const QRect &rect, bool selected) const;
    int insertSorted(const QString &text);
    void updateItemHeight();

    QPointer<ListEditHelper> edit_;
    int itemBeingEdited_ = -1;
    int editStartItem_ = -1;
    ListEditMode editMode_ = ListEditMode::PlainRename;
    QColor textColour_;
    QColor selectedTextColour_;
    QColor shadowColour_{0, 0, 0};
    QImage background_; // the snapshot under the list, client-sized
    bool takingSnapshot_ = false;
    int shadowOffset_ = 3;
    bool shadow_ = false;
    bool sorted_ = false;
    bool notify_ = false;
    QImage backgroundBitmap_;
    QImage iconPress_, iconRelease_, iconDelay_;
};

} // namespace quenlar::controls
