/*
 * Holds the fixed rectangles and images of the caption buttons and the lower bar as function-local
 * statics built on the first call, and draws them through PanelPainter, passing the hovered action
 * along. The lower bar's labels are placed by looking up each action's rectangle in the same list
 * that hit-testing uses, so moving a button also moves its label.
 */
#include "app/LowerBar.h"

#include "app/PanelPainter.h"

#include <utility>

namespace quenlar {

const PanelItems &LowerBar::captionItems() {
    // Built on the first call only; the returned reference stays valid for the rest of the run.
    static const PanelItems items{{PanelAction::ToggleHelp, corners(936, 5, 952, 20),
                                   QStringLiteral("button-help-normal.png"), QStringLiteral("button-help-over.png")},
                                  {PanelAction::Minimise, corners(957, 5, 973, 20),
                                   QStringLiteral("button-min-normal.png"), QStringLiteral("button-min-over.png")},
                                  {PanelAction::Close, corners(978, 5, 994, 20),
                                   QStringLiteral("button-close-normal.png"), QStringLiteral("button-close-over.png")}};
    return items;
}

const PanelItems &LowerBar::items() {
    // Revert and Apply share the factory reset button's images: one button face, three labels.
    const QString normal = QStringLiteral("button-cancel-normal.png"), over = QStringLiteral("button-cancel-over.png");
    static const PanelItems items{
        {PanelAction::ProfileManager, corners(17, 603, 91, 635), QStringLiteral("Config.png")},
        {PanelAction::FactoryReset, corners(800, 605, 857, 635), normal, over},
        {PanelAction::Revert, corners(862, 605, 919, 635), normal, over},
        {PanelAction::Apply, corners(924, 605, 981, 635), normal, over}};
    return items;
}

void LowerBar::drawCaptionButtons(const PanelPainter &p, std::optional<PanelAction> hovered) {
    p.items(captionItems(), hovered);
}

void LowerBar::draw(const PanelPainter &p, std::optional<PanelAction> hovered) {
    p.items(items(), hovered);
    // The Profile label is placed at fixed coordinates on the profile manager button, not looked
    // up from its rectangle.
    p.text(tr("Profile"), 45, 612, 16);
    // Each button's label centred on it by the width it has in the interface language, all on
    // one line.
    const PanelItems &buttons = items();
    const std::pair<PanelAction, QString> labels[] = {{PanelAction::FactoryReset, tr("Return")},
                                                      {PanelAction::Revert, tr("Cancel")},
                                                      {PanelAction::Apply, tr("Save")}};
    // For each label, the inner loop finds its button; an action with no button in the list gets
    // no label.
    for (const auto &[action, label] : labels)
        for (const PanelItem &button : buttons)
            if (button.action == action)
                p.textCentredIn(label, button.rect, 612, 16);
}

} // namespace quenlar
