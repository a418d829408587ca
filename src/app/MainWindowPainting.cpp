// The painting view's brush row: a preset swatch takes that preset as the brush; the last swatch
// opens the colour chooser, starting from the brush's colour, and takes what it gives.
#include "app/MainWindow.h"
#include "app/PaintingView.h"

#include <QColorDialog>

namespace quenlar {

void MainWindow::chooseBrush(PanelAction swatch) {
    const std::optional<int> index = PaintingView::swatchOf(swatch);
    if (!index)
        return;
    if (*index != PaintBrush::kChooserSwatch) {
        picture_.setBrush(PaintBrush::preset(*index));
        return;
    }
    const CellColour now = picture_.brush().colour(app_.images.working);
    const QColor initial(now.red, now.green, now.blue);
    std::optional<QColor> chosen;
    if (colourChooser_) {
        chosen = colourChooser_(this, initial);
    } else {
        const QColor colour = QColorDialog::getColor(initial, this);
        if (colour.isValid())
            chosen = colour;
    }
    if (!chosen || !chosen->isValid())
        return;
    picture_.setBrush(PaintBrush::chosen({uint8_t(chosen->red()), uint8_t(chosen->green()), uint8_t(chosen->blue())}));
}

} // namespace quenlar
