// Every label of the main window's panels has its room, in English and in Chinese: its ink (the
// pixels that change when the label alone is blanked) lies inside its control's rectangle and is
// the whole text at the skin's normal size, not cut by a slider drawn over it nor narrowed; the
// lower buttons' labels are centred on their buttons.
#include "WindowFixture.h"

#include "app/PanelItem.h"
#include "support/LabelInk.h"
#include "translation/Catalogue.h"

#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

struct PanelLabel {
    const char *source; // the text as the code writes it
    const char *context;
    int cellHeight;
    QRect control; // the room it has: between the frame, the sliders and its neighbours
    bool centred;  // a button's label, centred on the button
};

constexpr const char *kLighting = "quenlar::LightingPanel";
constexpr const char *kLowerBar = "quenlar::LowerBar";

// The lighting panel's frame runs at x 19 and 262; the brightness slider covers rows 260 to 276,
// the speed slider rows 303 to 319; the speed block ends at 335.
const PanelLabel kLabels[] = {
    {"Brightness", kLighting, 13, corners(24, 245, 258, 259), false},
    {"Dark", kLighting, 13, corners(24, 277, 140, 289), false},
    {"Bright", kLighting, 13, corners(141, 277, 258, 289), false},
    {"Speed", kLighting, 13, corners(24, 290, 258, 302), false},
    {"Slow", kLighting, 13, corners(24, 320, 140, 334), false},
    {"Fast", kLighting, 13, corners(141, 320, 258, 334), false},
    {"Profile", kLowerBar, 16, corners(40, 605, 89, 633), false}, // right of the folder picture
    {"Return", kLowerBar, 16, corners(802, 607, 855, 633), true},
    {"Cancel", kLowerBar, 16, corners(864, 607, 917, 633), true},
    {"Save", kLowerBar, 16, corners(926, 607, 979, 633), true},
};

} // namespace

class LabelRoom : public QObject {
    Q_OBJECT
private slots:
    void labelsHaveTheirRoom_data() {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("label");
        for (bool chinese : {false, true})
            for (int i = 0; i < int(std::size(kLabels)); ++i)
                QTest::addRow("%s %s", chinese ? "chinese" : "english", kLabels[i].source) << chinese << i;
    }
    void labelsHaveTheirRoom() {
        QFETCH(bool, chinese);
        QFETCH(int, label);
        const PanelLabel &row = kLabels[label];
        WindowFixture f(chinese ? Language::Chinese : Language::English);
        f.start();
        f.move(QPoint(600, 40)); // the pointer over no button
        const QString source = QString::fromLatin1(row.source);
        const QString shown = QCoreApplication::translate(row.context, row.source);
        QVERIFY2(!chinese || shown != source, "the Chinese catalogue translates the label");
        const LabelInk ink = labelInk(source, [&] { return f.window->grab().toImage(); });
        const QString problem = inkProblem(shown, shown, ink, row.control, row.cellHeight);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (row.centred) {
            // The ink's centre within a pixel and a half of the button's, across and down.
            const QPointF inkCentre = QRectF(ink.ink).center(), buttonCentre = QRectF(row.control).center();
            QVERIFY2(std::abs(inkCentre.x() - buttonCentre.x()) <= 1.5,
                     qPrintable(QStringLiteral("%1 is off its button's centre by %2 pixels across")
                                    .arg(shown)
                                    .arg(inkCentre.x() - buttonCentre.x())));
            QVERIFY2(std::abs(inkCentre.y() - buttonCentre.y()) <= 2.5,
                     qPrintable(QStringLiteral("%1 is off its button's centre by %2 pixels down")
                                    .arg(shown)
                                    .arg(inkCentre.y() - buttonCentre.y())));
        }
    }
};

QTEST_MAIN(LabelRoom)
#include "tst_label_room.moc"
