#pragma once
// The window's fixed buttons: help, minimise and close at the top right, and the lower bar with
// the profile manager, factory reset, revert and apply. Each shows its "-over" image while the
// pointer is over it.

#include "app/PanelItem.h"

#include <QCoreApplication>

#include <optional>

namespace quenlar {

struct PanelPainter;

class LowerBar {
    Q_DECLARE_TR_FUNCTIONS(quenlar::LowerBar)

public:
    // The caption buttons and the lower bar's buttons: where each is drawn and clicked.
    static const PanelItems &captionItems();
    static const PanelItems &items();

    // The caption buttons (drawn first, right after the background).
    static void drawCaptionButtons(const PanelPainter &p, std::optional<PanelAction> hovered);
    // The lower buttons and their texts.
    static void draw(const PanelPainter &p, std::optional<PanelAction> hovered);
};

} // namespace quenlar
