/*
 * Pure text rules for the list's edit modes. Only DelayEdit changes anything; in the other modes,
 * text passes through unchanged and every line can be edited.
 */
#include "controls/ListEditRules.h"

#include <algorithm>

namespace quenlar::controls {

LineLook lineLook(ListEditMode mode, const QString &text) {
    LineLook look{text, LineIcon::None};
    if (mode != ListEditMode::DelayEdit)
        return look;
    // "dn" is tested before "up", so a line holding both gets the press icon and loses only its
    // "dn".
    if (text.contains(QStringLiteral("dn"))) {
        look.text.remove(QStringLiteral("dn"));
        look.icon = LineIcon::Press;
    } else if (text.contains(QStringLiteral("up"))) {
        look.text.remove(QStringLiteral("up"));
        look.icon = LineIcon::Release;
    } else if (text.contains(QStringLiteral("ms"))) {
        // Delay lines keep their text, including the " ms".
        look.icon = LineIcon::Delay;
    }
    return look;
}

bool lineIsEditable(ListEditMode mode, const QString &text) {
    if (mode != ListEditMode::DelayEdit)
        return true;
    return !text.contains(QStringLiteral("up")) && !text.contains(QStringLiteral("dn"));
}

QString editorStartText(ListEditMode mode, const QString &text) {
    QString start = text;
    if (mode == ListEditMode::DelayEdit)
        start.remove(QStringLiteral(" ms"));
    return start;
}

int committedDelay(const QString &text) {
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        any = true;
        // Capping at kDelayMax + 1 stops long digit runs from overflowing. For example, " 250ms"
        // gives 250, "1" gives 2 and "999999" gives 60000.
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), kDelayMax + 1LL);
    }
    if (!any)
        return kDelayMin;
    return static_cast<int>(std::clamp<long long>(value, kDelayMin, kDelayMax));
}

QString delayLineText(int value) {
    return QString::number(value) + QStringLiteral(" ms");
}

} // namespace quenlar::controls
