#pragma once
// ListEditHelper: the single-line editor the transparent list box opens over the item being
// edited. Releasing Enter asks the list to commit, releasing Escape to cancel, and losing the
// focus to commit; each then goes on with the ordinary editor handling.

#include <QLineEdit>

namespace quenlar::controls {

class ListEditHelper : public QLineEdit {
    Q_OBJECT
public:
    explicit ListEditHelper(QWidget *parent = nullptr);

signals:
    // The edit ends: commit true to keep the text, false to cancel.
    void endEditRequested(bool commit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace quenlar::controls
