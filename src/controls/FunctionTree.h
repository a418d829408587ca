#pragma once
// FunctionTree: the tree of the key assignment dialog. It keeps the platform tree's items,
// selection, expansion and scrolling and replaces the painting: a solid dark background, white
// item text, a full-width band behind the selected item while the tree has the focus, and its own
// expand and collapse buttons.

#include <QImage>
#include <QTreeWidget>

namespace quenlar::controls {

class FunctionTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr QRgb kSolidColour = 0xFF1E1E1E; // RGB(30, 30, 30)
    static constexpr QRgb kBandColour = 0xFF662E2F;  // RGB(102, 46, 47)
    static constexpr int kTextShift = 7;             // item text starts this far right of the platform's place

    explicit FunctionTree(QWidget *parent = nullptr);

    // Loads the expand and collapse buttons from the program's bitmaps.
    void loadTreeBitmaps();

    // Render the tree's picture as paintEvent shows it.
    QImage renderTree();

    // Where the expand or collapse button of `index` is drawn (viewport coordinates); empty for an
    // item without children. A click there, and only there, expands or collapses it.
    QRect buttonRect(const QModelIndex &index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage collapsed_;
    QImage expanded_;
};

} // namespace quenlar::controls
