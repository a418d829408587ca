/*
 * Hit-tests and draws the help panel's three text lines at fixed window coordinates; draw() does
 * nothing while the panel is closed.
 */
#include "app/HelpPanel.h"

#include "app/PanelPainter.h"
#include "app/Texts.h"

namespace quenlar {

// Lines are 25 pixels apart from y 22: y 30 gives HomePage, 60 UpdateFirmware, 90 Version, and 97
// to 99 Below.
HelpPanel::Line HelpPanel::lineAt(int x, int y) {
    if (x < 830 || x > 996 || y < 22 || y > 99)
        return Line::Outside;
    if (y <= 46)
        return Line::HomePage;
    if (y <= 71)
        return Line::UpdateFirmware;
    if (y <= 96)
        return Line::Version;
    return Line::Below;
}

bool HelpPanel::updaterOffered(uint8_t keyboardMajor, uint8_t packagedMajor) {
    return keyboardMajor >= 1 && packagedMajor > 1;
}

void HelpPanel::draw(const PanelPainter &p) const {
    if (!open_)
        return;
    p.image("HelpWindow.png", 830, 22);
    p.text(QString::fromLatin1(kHomePageText), 850, 25, 15);
    p.text(tr("Update Firmware"), 850, 50, 15);
    p.text(tr("Ver: %1").arg(QStringLiteral("1.0")), 850, 75, 15);
}

} // namespace quenlar
