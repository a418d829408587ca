/*
 * Gathers every clickable item of the main window into one list in hit-test order: the caption
 * buttons, the Light section, the options, the lower bar and the painting view. The list is
 * rebuilt on each call from the current folding, state and picture view, so rect() and itemAt()
 * never work from stale geometry.
 */
#include "app/MainLayout.h"

#include "app/KeyboardPicture.h"
#include "app/LightingPanel.h"
#include "app/LowerBar.h"
#include "app/OptionsPanel.h"
#include "app/PaintingView.h"

namespace quenlar {

PanelItems MainLayout::items() const {
    PanelItems all = LowerBar::captionItems();
    for (const PanelItems &panel :
         {LightingPanel::items(folding_, state_, picture_.paintMode()), OptionsPanel::items(folding_, state_),
          LowerBar::items(), PaintingView::items(folding_, state_, picture_.paintMode())})
        all.insert(all.end(), panel.begin(), panel.end());
    return all;
}

std::optional<PanelItem> MainLayout::itemAt(QPoint at) const {
    return quenlar::itemAt(items(), at);
}

QRect MainLayout::rect(PanelAction action) const {
    for (const PanelItem &item : items())
        if (item.action == action)
            return item.rect;
    // An action that is not offered at present gives an empty QRect.
    return {};
}

bool MainLayout::inStillArea(QPoint at) const {
    // The fixed area (19, 32) to (261, 102) counts always; the colour row counts only while the
    // Light section is unfolded.
    return corners(19, 32, 261, 102).contains(at) || LightingPanel::inColourRow(folding_, at);
}

} // namespace quenlar
