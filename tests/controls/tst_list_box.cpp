// The transparent list box: in-place editing in its three modes, the messages to the parent and
// their order, the editor's keys and focus, scrolling while an edit is open, the drawing of
// delay-edit lines and the background snapshot.
#include "controls/ListEditRules.h"
#include "controls/TransparentListBox.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace quenlar::controls;

namespace {

// A parent window holding one list, recording every message the list sends, in order.
struct ListFixture {
    // Members are destroyed in reverse order of declaration, so declaring this before the parent
    // keeps it alive while the parent is destroyed.
    QStringList messages; // outlives the window, which may still report while it closes
    QWidget parent;
    TransparentListBox *list;

    // Signals are connected after the items are added, so any message sent while filling the list
    // is not recorded. Each message is stored as text, so a test can compare the whole ordered
    // sequence in one QCOMPARE.
    explicit ListFixture(ListEditMode mode, const QStringList &items, bool sorted = false, bool notify = false) {
        parent.resize(300, 320);
        list = new TransparentListBox(&parent);
        list->setAppearance(Qt::black, 2, 16, "Arial", Qt::white, QColor(0, 255, 255), true);
        list->setEditMode(mode);
        list->setSorted(sorted);
        list->setNotify(notify);
        list->setGeometry(20, 20, 113, 160);
        for (const QString &text : items)
            list->addItem(text);
        QObject::connect(list, &TransparentListBox::listEditBegin, [this] { messages << "begin"; });
        QObject::connect(list, &TransparentListBox::delayEdited,
                         [this](int line, int ms) { messages << QString("delay %1 %2").arg(line).arg(ms); });
        QObject::connect(list, &TransparentListBox::renameFinished,
                         [this](int before, int after) { messages << QString("rename %1 %2").arg(before).arg(after); });
        QObject::connect(list, &TransparentListBox::listItemChanged, [this](int index, const QString &old) {
            messages << QString("changed %1 %2").arg(index).arg(old);
        });
        parent.show();
        QApplication::setActiveWindow(&parent);
    }

    // QVERIFY returns only from this helper on failure, not from the calling test. selectAll makes
    // the typed text replace the old text; an empty string types nothing and leaves the old text
    // selected.
    void edit(int row, const QString &typed) {
        list->setCurrentRow(row);
        list->beginEdit();
        QVERIFY(list->editor());
        list->editor()->selectAll();
        QTest::keyClicks(list->editor(), typed);
    }

    QStringList texts() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

// Rows 1, 3 and 5 are delay lines ("N ms"); rows 0, 2, 4 and 6 are key lines marked "dn" or "up".
const QStringList kEventLines{"Ctrl dn", "250 ms", "C dn", "36 ms", "C up", "120 ms", "Ctrl up"};

} // namespace

class ListBoxTest : public QObject {
    Q_OBJECT
private slots:
    // Opening row 1 must send only "begin". The editor holds just the number, without " ms", fully
    // selected and focused. Both the edited item and the edit's start item must be 1.
    void delayEditShowsOnlyTheNumber() {
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        f.list->setCurrentRow(1);
        f.list->beginEdit();
        QCOMPARE(f.messages, QStringList{"begin"});
        QCOMPARE(f.list->editor()->text(), QString("250"));
        QCOMPARE(f.list->itemBeingEdited(), 1);
        QCOMPARE(f.list->editStartItem(), 1);
        QCOMPARE(f.list->editor()->selectedText(), QString("250"));
        QVERIFY(f.list->editor()->hasFocus());
    }

    // Commits are clamped to 2..60000. A 20-digit entry still clamps to 60000, and an empty editor
    // gives 2. Unlike a rename, an unchanged delay is still reported.
    void delayEditCommits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("above the limit") << "75000" << 60000 << "60000 ms";
        QTest::newRow("far above any integer") << "99999999999999999999" << 60000 << "60000 ms";
        QTest::newRow("below the minimum") << "1" << 2 << "2 ms";
        QTest::newRow("no digits") << "" << 2 << "2 ms";
        QTest::newRow("in range") << "480" << 480 << "480 ms";
        QTest::newRow("unchanged value still reported") << "250" << 250 << "250 ms";
    }
    void delayEditCommits() {
        QFETCH(QString, typed);
        QFETCH(int, value);
        QFETCH(QString, line);
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        f.edit(1, typed);
        // keyClicks with an empty string types nothing, so the selected "250" remains; Backspace
        // deletes it to leave the editor empty.
        if (typed.isEmpty())
            QTest::keyClick(f.list->editor(), Qt::Key_Backspace);
        // Clearing drops the "begin" from edit, so only the commit's message is compared.
        f.messages.clear();
        QTest::keyClick(f.list->editor(), Qt::Key_Return);
        QCOMPARE(f.messages, QStringList{QString("delay 1 %1").arg(value)});
        QCOMPARE(f.list->item(1)->text(), line);
        QCOMPARE(f.list->itemBeingEdited(), -1);
        QVERIFY(!f.list->editor());
        QCOMPARE(f.list->count(), kEventLines.size());
    }

    void delayEditorAcceptsDigitsOnly() {
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        // Only digits reach the editor: "1a2-b3" becomes "123".
        f.edit(3, "1a2-b3");
        QCOMPARE(f.list->editor()->text(), QString("123"));
    }

    void escapeClosesWithoutMessages() {
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        f.edit(1, "999");
        f.messages.clear();
        // Escape must close the editor with no message and the texts unchanged. The event loop is
        // then spun so later events, including the editor losing the focus, can be checked for
        // late messages.
        QTest::keyClick(f.list->editor(), Qt::Key_Escape);
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.texts(), kEventLines);
        QVERIFY(!f.list->editor());
        QCOMPARE(f.list->itemBeingEdited(), -1);
        QTest::qWait(1); // the editor's deferred deletion and its focus loss change nothing
        QVERIFY(f.messages.isEmpty());
    }

    void clickingElsewhereCommits() {
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        f.edit(5, "700");
        f.messages.clear();
        // Moving the focus back to the list commits just as Return would: one delay message, and
        // the line rewritten with " ms".
        f.list->setFocus(); // the editor loses the focus
        QCOMPARE(f.messages, QStringList{"delay 5 700"});
        QCOMPARE(f.list->item(5)->text(), QString("700 ms"));
    }

    void keyLinesOfADelayListCannotBeEdited() {
        ListFixture f(ListEditMode::DelayEdit, kEventLines);
        // Row 2 is a key line, so double-clicking it must open nothing and send nothing, not even
        // "begin". Row 3 is a delay line and opens with its number, 36.
        f.list->setCurrentRow(2); // "C dn"
        const QPoint inside = f.list->itemRectAt(2).center();
        QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, {}, inside);
        QVERIFY(!f.list->editor());
        QVERIFY(f.messages.isEmpty());
        QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, {}, f.list->itemRectAt(3).center());
        QVERIFY(f.list->editor());
        QCOMPARE(f.list->editor()->text(), QString("36"));
    }

    void doubleClickWithNothingSelectedDoesNothing() {
        ListFixture f(ListEditMode::PlainRename, {"One", "Two"});
        // There are only two items, so y 150 hits no item; with nothing selected no editor opens.
        QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, {}, QPoint(50, 150)); // below the items
        QVERIFY(!f.list->editor());
        QVERIFY(f.messages.isEmpty());
    }

    // A reported rename in a sorted list with the notify style: the renamed item moves to its sorted
    // place, then listItemChanged (new index, old text) and renameFinished (old index, new index) follow.
    void sortedRenameReportsBothSignalsInOrder() {
        // Charlie at row 2 becomes Zulu, whose sorted place is row 3. The expected order is
        // "changed 3 Charlie" (new index, old text), then "rename 2 3". The current row and the
        // selection follow the moved item to row 3.
        ListFixture f(ListEditMode::RenameReported, {"Alpha", "Bravo", "Charlie", "Delta"}, true, true);
        f.edit(2, "Zulu");
        f.messages.clear();
        QTest::keyClick(f.list->editor(), Qt::Key_Return);
        QCOMPARE(f.messages, (QStringList{"changed 3 Charlie", "rename 2 3"}));
        QCOMPARE(f.texts(), (QStringList{"Alpha", "Bravo", "Delta", "Zulu"}));
        QCOMPARE(f.list->currentRow(), 3);
        QVERIFY(f.list->item(3)->isSelected());
    }

    void renameKeepsCaseInsensitiveOrder() {
        ListFixture f(ListEditMode::RenameReported, {"alpha", "Bravo", "delta"}, true, true);
        // "alpha" at row 0 becomes "charlie", which sorts between "Bravo" and "delta", so the
        // rename reports 0 to 1.
        f.edit(0, "charlie");
        QTest::keyClick(f.list->editor(), Qt::Key_Return);
        QCOMPARE(f.texts(), (QStringList{"Bravo", "charlie", "delta"}));
        QCOMPARE(f.messages.last(), QString("rename 0 1"));
    }

    void unchangedRenameSendsNothing() {
        ListFixture f(ListEditMode::RenameReported, {"Alpha", "Bravo", "Charlie"}, true, true);
        // Committing the same text sends no message at all, even with notify set.
        f.edit(1, "Bravo");
        f.messages.clear();
        QTest::keyClick(f.list->editor(), Qt::Key_Return);
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.texts(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    }

    // In an unsorted plain rename, "Bob" stays at row 0. Only the notify style reports, and only
    // as "changed" with index 0 and the old text "Zed"; no rename message is sent.
    void plainRenameStaysInPlaceAndReportsOnlyWithNotify_data() {
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << false << QStringList{};
        QTest::newRow("notify style") << true << QStringList{"changed 0 Zed"};
    }
    void plainRenameStaysInPlaceAndReportsOnlyWithNotify() {
        QFETCH(bool, notify);
        QFETCH(QStringList, expected);
        ListFixture f(ListEditMode::PlainRename, {"Zed", "Amy"}, false, notify);
        f.edit(0, "Bob");
        f.messages.clear();
        QTest::keyClick(f.list->editor(), Qt::Key_Return);
        QCOMPARE(f.messages, expected);
        QCOMPARE(f.texts(), (QStringList{"Bob", "Amy"}));
    }

    void scrollingCommitsAnOpenEdit_data() {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("scroll bar") << false;
        QTest::newRow("wheel") << true;
    }
    void scrollingCommitsAnOpenEdit() {
        QFETCH(bool, wheel);
        // Thirty lines overflow the 160-pixel list, so it can scroll. Both the scroll-bar step and
        // one wheel notch down must commit the open edit, close the editor and still scroll.
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines << QString("%1 ms").arg(10 + i);
        ListFixture f(ListEditMode::DelayEdit, lines);
        f.edit(0, "4321");
        f.messages.clear();
        if (wheel) {
            // The wheel event goes to the viewport, which is where a scroll area receives wheel
            // input.
            QWheelEvent turn(QPointF(40, 40), f.list->viewport()->mapToGlobal(QPointF(40, 40)), QPoint(),
                             QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.list->viewport(), &turn);
        } else {
            f.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
        QCOMPARE(f.messages, QStringList{"delay 0 4321"});
        QCOMPARE(f.list->item(0)->text(), QString("4321 ms"));
        QVERIFY(!f.list->editor());
        QVERIFY(f.list->verticalScrollBar()->value() > 0);
    }

    void resizingCommitsAnOpenEdit() {
        ListFixture f(ListEditMode::PlainRename, {"One", "Two"});
        f.edit(1, "Three");
        // Resizing the list commits a plain rename, keeping "Three".
        f.list->resize(120, 100);
        QCOMPARE(f.texts(), (QStringList{"One", "Three"}));
        QVERIFY(!f.list->editor());
    }

    // In delay mode, "dn" or "up" picks the icon and is removed from the shown text. "dn" wins
    // when both appear, and then only "dn" is removed, so "up dn" shows "up ". Every "dn" is
    // removed, so "dndn" shows nothing. Delay lines keep their text and get the delay icon; rename
    // mode leaves the text and draws no icon.
    void lineLooks_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("icon");
        const int delay = int(ListEditMode::DelayEdit);
        QTest::newRow("press line") << delay << "Ctrl dn"
                                    << "Ctrl " << int(LineIcon::Press);
        QTest::newRow("release line") << delay << "Ctrl up"
                                      << "Ctrl " << int(LineIcon::Release);
        QTest::newRow("delay line") << delay << "250 ms"
                                    << "250 ms" << int(LineIcon::Delay);
        QTest::newRow("dn wins over up") << delay << "up dn"
                                         << "up " << int(LineIcon::Press);
        QTest::newRow("every mark removed") << delay << "dndn"
                                            << "" << int(LineIcon::Press);
        QTest::newRow("rename mode: no icon") << int(ListEditMode::PlainRename) << "Ctrl dn"
                                              << "Ctrl dn" << int(LineIcon::None);
    }
    void lineLooks() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, icon);
        // The mode is carried as an int in the data column and cast back to ListEditMode here.
        const LineLook look = lineLook(ListEditMode(mode), text);
        QCOMPARE(look.text, shown);
        QCOMPARE(int(look.icon), icon);
    }

    // A press line is drawn without "dn", with the press icon 20 pixels from the right edge.
    void pressLineDrawsItsIconAtTheRight() {
        // The press icon is a 10 x 14 green image; the other two icons are magenta, so any green
        // pixel comes from the press icon. Its two opposite corners must be green at 20 pixels
        // from the row's right edge, and the pixel just left of it must not be green.
        ListFixture f(ListEditMode::DelayEdit, {"Q dn"});
        QImage press(10, 14, QImage::Format_ARGB32);
        press.fill(qRgb(0, 250, 0));
        QImage other(14, 14, QImage::Format_ARGB32);
        other.fill(qRgb(250, 0, 250));
        f.list->setIcons(press, other, other);
        const QImage shot = f.list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect row = f.list->itemRectAt(0);
        const int x = row.x() + row.width() - 20;
        QCOMPARE(shot.pixel(x, row.y()), qRgb(0, 250, 0));
        QCOMPARE(shot.pixel(x + 9, row.y() + 13), qRgb(0, 250, 0));
        QVERIFY(shot.pixel(x - 1, row.y() + 5) != qRgb(0, 250, 0));
    }

    // The rename and delay modes show the background bitmap from its pixel (7, 22); the reported
    // rename mode the parent's pixels.
    void snapshotComesFromTheBackgroundBitmap() {
        // A black 127 x 305 bitmap with two marked pixels. Viewport (0, 0) must show bitmap (7,
        // 22) and viewport (1, 1) must show (8, 23), so the offset holds one to one.
        ListFixture f(ListEditMode::PlainRename, {});
        QImage bitmap(127, 305, QImage::Format_RGB32);
        bitmap.fill(qRgb(0, 0, 0));
        bitmap.setPixel(7, 22, qRgb(200, 100, 50));
        bitmap.setPixel(8, 23, qRgb(10, 20, 30));
        f.list->setBackgroundBitmap(bitmap);
        const QImage shot = f.list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(0, 0), qRgb(200, 100, 50));
        QCOMPARE(shot.pixel(1, 1), qRgb(10, 20, 30));
    }

    // The reported rename mode shows the parent's pixels under the list, and after a move what lies under its new
    // place; painting itself neither asks the parent again nor changes what the list shows.
    void renameReportedModeShowsTheParentUnderIt() {
        // This parent counts its paint events and draws two 5 x 5 markers on a solid fill. The
        // list at (20, 20) sees the first marker at its top-left; after the move to (90, 90), it
        // sees the second.
        struct Painted : QWidget {
            int paints = 0;
            void paintEvent(QPaintEvent *) override {
                ++paints;
                QPainter p(this);
                p.fillRect(rect(), QColor(12, 34, 56));
                p.fillRect(QRect(20, 20, 5, 5), QColor(250, 200, 100));
                p.fillRect(QRect(90, 90, 5, 5), QColor(100, 200, 250));
            }
        } parent;
        parent.resize(200, 200);
        auto *list = new TransparentListBox(&parent);
        list->setEditMode(ListEditMode::RenameReported);
        list->setGeometry(20, 20, 100, 100);
        parent.show();
        auto shot = [list] { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QCOMPARE(shot().pixel(0, 0), qRgb(250, 200, 100));
        QCOMPARE(shot().pixel(50, 50), qRgb(12, 34, 56));
        list->move(90, 90);
        // The paint count is taken after the move. The two grabs that follow, each a new shot(),
        // must match each other and must not make the parent paint again.
        const int paints = parent.paints;
        const QImage moved = shot();
        QCOMPARE(moved.pixel(0, 0), qRgb(100, 200, 250));
        QCOMPARE(moved.pixel(50, 50), qRgb(12, 34, 56));
        QCOMPARE(shot(), moved);
        QCOMPARE(parent.paints, paints); // the list's painting copied what it took on the move
    }
};

// Runs each private slot as a test under a full application, as the widgets need.
QTEST_MAIN(ListBoxTest)
#include "tst_list_box.moc"
