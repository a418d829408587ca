#pragma once
// A pseudo-translation for finding texts that do not go through the translation catalogue: every
// text looked up comes back wrapped in markers ("Save" shows as "⟦Save⟧"), so a visible text
// without markers was written past the catalogue. visibleTexts() lists what a window shows: the
// texts it painted itself (as the window reports them), and the texts of its child widgets, list
// and tree items.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <functional>
#include <memory>

namespace quenlar::testing {

inline const QString kPseudoOpen = QStringLiteral("\u27E6");
inline const QString kPseudoClose = QStringLiteral("\u27E7");

class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char * = nullptr, int = -1) const override {
        return kPseudoOpen + QString::fromUtf8(sourceText) + kPseudoClose;
    }
};

// A text the user reads where it holds words from the catalogue, or nothing to translate (no
// letters: numbers, punctuation, blanks).
inline bool pseudoTranslated(const QString &text) {
    if (text.contains(kPseudoOpen))
        return true;
    for (QChar c : text)
        if (c.isLetter())
            return false;
    return true;
}

// One visible text and where it was found.
struct VisibleText {
    QString where;
    QString text;
};

// The texts of `window`'s visible children, except the children named in `userData` (lists of
// the user's own names, which no catalogue translates).
inline QList<VisibleText> childTexts(QWidget &window, const QStringList &userData = {}) {
    QList<VisibleText> found;
    auto add = [&](const QWidget *widget, const QString &text) {
        if (!text.isEmpty())
            found.append({widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName(), text});
    };
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&window) || userData.contains(child->objectName()))
            continue;
        add(child, child->toolTip());
        if (auto *label = qobject_cast<QLabel *>(child))
            add(child, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            add(child, button->text());
        if (auto *edit = qobject_cast<QLineEdit *>(child))
            add(child, edit->placeholderText());
        if (auto *list = qobject_cast<QListWidget *>(child))
            for (int i = 0; i < list->count(); ++i)
                add(child, list->item(i)->text());
        if (auto *tree = qobject_cast<QTreeWidget *>(child))
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                add(child, (*it)->text(0));
    }
    return found;
}

// The texts of a menu and its submenus.
inline QList<VisibleText> popupMenuTexts(const QMenu &menu) {
    QList<VisibleText> found;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        found.append({QStringLiteral("menu ") + menu.objectName(), action->text()});
        if (action->menu())
            found += popupMenuTexts(*action->menu());
    }
    return found;
}

// The texts of the popup menu `open` shows, which is then closed unchosen. Fails when no popup
// opens within deadlineMs.
inline QList<VisibleText> popupTexts(const std::function<void()> &open, int deadlineMs) {
    QList<VisibleText> found;
    bool seen = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && waited.elapsed() < deadlineMs)
            return;
        poll.stop();
        if (menu) {
            seen = true;
            found = popupMenuTexts(*menu);
            menu->close();
        }
    });
    poll.start();
    open();
    while (poll.isActive()) // stops by itself at the deadline
        QTest::qWait(20);
    if (!seen)
        return {{QStringLiteral("menu"), QStringLiteral("no popup menu opened within %1 ms").arg(deadlineMs)}};
    return found;
}

// The texts among `texts` that did not go through the catalogue, one per line.
inline QString untranslated(const QList<VisibleText> &texts) {
    QString report;
    for (const VisibleText &text : texts)
        if (!pseudoTranslated(text.text))
            report += text.where + QStringLiteral(": \"") + text.text + QStringLiteral("\"\n");
    return report;
}

} // namespace quenlar::testing
