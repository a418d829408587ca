#include "app/WindowAccessibility.h"

#include "app/MainWindow.h"
#include "app/PaintingView.h"
#include "app/Texts.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"
#include "model/StateSummary.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>

#include <optional>

namespace quenlar {

namespace {

using controls::DrawnControl;

class WindowAccessibility {
    Q_DECLARE_TR_FUNCTIONS(quenlar::WindowAccessibility)
};

// How an item of the panels' tables reads: as a button, as a section header that folds and
// unfolds its section, as one of a group of switches (drawn lit when on), or as a selector
// whose drop-down list holds the choices.
enum class ItemKind { Button, Fold, Switch, Selector };

// An item's name is the text the panel draws on or beside it, under the panel's own context;
// a switch's name is its group's label and its own ("Game Mode: ON"). Icon buttons, which
// show no text, have names of their own.
struct ItemText {
    PanelAction action;
    ItemKind kind;
    const char *context;
    const char *words;
    const char *groupWords = nullptr; // under the same context
};

constexpr const char *kLighting = "quenlar::LightingPanel";
constexpr const char *kOptions = "quenlar::OptionsPanel";
constexpr const char *kLowerBar = "quenlar::LowerBar";
constexpr const char *kOwn = "quenlar::WindowAccessibility";

const ItemText kItemTexts[] = {
    {PanelAction::ToggleHelp, ItemKind::Button, kOwn, QT_TRANSLATE_NOOP("quenlar::WindowAccessibility", "Help")},
    {PanelAction::Minimise, ItemKind::Button, kOwn, QT_TRANSLATE_NOOP("quenlar::WindowAccessibility", "Minimise")},
    {PanelAction::Close, ItemKind::Button, kOwn, QT_TRANSLATE_NOOP("quenlar::WindowAccessibility", "Close")},
    {PanelAction::FoldLight, ItemKind::Fold, kLighting, QT_TRANSLATE_NOOP("quenlar::LightingPanel", "Light")},
    {PanelAction::OpenEffectList, ItemKind::Selector, kLighting, QT_TRANSLATE_NOOP("quenlar::LightingPanel", "Effect")},
    {PanelAction::Direction1, ItemKind::Switch, kLighting, nullptr, "Direction"},
    {PanelAction::Direction2, ItemKind::Switch, kLighting, nullptr, "Direction"},
    {PanelAction::Direction3, ItemKind::Switch, kLighting, nullptr, "Direction"},
    {PanelAction::Direction4, ItemKind::Switch, kLighting, nullptr, "Direction"},
    {PanelAction::KeymapView, ItemKind::Switch, kLighting, QT_TRANSLATE_NOOP("quenlar::LightingPanel", "Keymap")},
    {PanelAction::PaintView, ItemKind::Switch, kLighting, QT_TRANSLATE_NOOP("quenlar::LightingPanel", "DIY")},
    {PanelAction::MacroManager, ItemKind::Button, kOptions,
     QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "Macro Management")},
    {PanelAction::FoldGame, ItemKind::Fold, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "Game Mode")},
    {PanelAction::GameModeOn, ItemKind::Switch, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "ON"),
     "Game Mode"},
    {PanelAction::GameModeOff, ItemKind::Switch, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "OFF"),
     "Game Mode"},
    {PanelAction::WinLockOn, ItemKind::Switch, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "ON"),
     QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "Win Lock")},
    {PanelAction::WinLockOff, ItemKind::Switch, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "OFF"),
     "Win Lock"},
    {PanelAction::FoldResponse, ItemKind::Fold, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "Response Time")},
    {PanelAction::OpenResponseList, ItemKind::Selector, kOptions, "Response Time"},
    {PanelAction::FoldReport, ItemKind::Fold, kOptions, QT_TRANSLATE_NOOP("quenlar::OptionsPanel", "USB Report Rate")},
    {PanelAction::ProfileManager, ItemKind::Button, kLowerBar, QT_TRANSLATE_NOOP("quenlar::LowerBar", "Profile")},
    {PanelAction::FactoryReset, ItemKind::Button, kLowerBar, QT_TRANSLATE_NOOP("quenlar::LowerBar", "Return")},
    {PanelAction::Revert, ItemKind::Button, kLowerBar, QT_TRANSLATE_NOOP("quenlar::LowerBar", "Cancel")},
    {PanelAction::Apply, ItemKind::Button, kLowerBar, QT_TRANSLATE_NOOP("quenlar::LowerBar", "Save")},
};

const ItemText *itemText(PanelAction action) {
    for (const ItemText &text : kItemTexts)
        if (text.action == action)
            return &text;
    return nullptr;
}

QString directionName(LightDirection direction) {
    switch (direction) {
    case LightDirection::Left:
        return WindowAccessibility::tr("Left");
    case LightDirection::Right:
        return WindowAccessibility::tr("Right");
    case LightDirection::Up:
        return WindowAccessibility::tr("Up");
    case LightDirection::Down:
        return WindowAccessibility::tr("Down");
    }
    return {};
}

int directionButton(PanelAction action) {
    return static_cast<int>(action) - static_cast<int>(PanelAction::Direction1);
}

bool isDirection(PanelAction action) {
    const int button = directionButton(action);
    return button >= 0 && button < 4;
}

std::optional<PanelSection> foldedSection(PanelAction action) {
    switch (action) {
    case PanelAction::FoldLight:
        return PanelSection::Light;
    case PanelAction::FoldGame:
        return PanelSection::Game;
    case PanelAction::FoldResponse:
        return PanelSection::Response;
    case PanelAction::FoldReport:
        return PanelSection::Report;
    default:
        return std::nullopt;
    }
}

// A switch is on where the panel draws it lit: the same images that the user sees decide what
// assistive technology is told.
bool drawnOn(const PanelItem &item) {
    return item.image.startsWith(QLatin1String("Enable")) || item.image.contains(QLatin1String("-Enable"));
}

QString itemName(const ItemText &text, const PanelItem &item, const KeyboardState &state) {
    if (isDirection(item.action)) {
        const QString group = QCoreApplication::translate(text.context, text.groupWords);
        return WindowAccessibility::tr("%1: %2").arg(
            group, directionName(directionForButton(state.lightEffect, directionButton(item.action))));
    }
    const QString own = QCoreApplication::translate(text.context, text.words);
    if (!text.groupWords)
        return own;
    return WindowAccessibility::tr("%1: %2").arg(QCoreApplication::translate(text.context, text.groupWords), own);
}

DrawnControl itemControl(MainWindow &window, const PanelItem &item) {
    const KeyboardState &state = window.workingImage();
    DrawnControl c;
    c.id = controlId(item.action);
    c.rect = item.rect;
    if (const std::optional<int> swatch = PaintingView::swatchOf(item.action)) {
        // The painting view's brush row: one of a group, the brush's own swatch checked.
        c.role = QAccessible::RadioButton;
        c.state.checkable = true;
        c.state.checked = window.picture().brush().markedSwatch(state) == *swatch;
        if (*swatch == PaintBrush::kChooserSwatch) {
            c.name = WindowAccessibility::tr("Brush: choose a colour");
        } else {
            const CellColour colour = presetCellColour(state, *swatch);
            c.name = WindowAccessibility::tr("Brush: preset colour %1 (%2)")
                         .arg(*swatch + 1)
                         .arg(QColor(colour.red, colour.green, colour.blue).name());
        }
        c.press = [&window, action = item.action] { window.trigger(action); };
        return c;
    }
    const ItemText *text = itemText(item.action);
    if (!text)
        return c; // an item without a name is left for the tests to find
    c.name = itemName(*text, item, state);
    switch (text->kind) {
    case ItemKind::Button:
        c.role = QAccessible::Button;
        break;
    case ItemKind::Fold: {
        const bool folded = window.layout().folding().folded(*foldedSection(item.action));
        c.role = QAccessible::Button;
        c.state.expandable = true;
        c.state.expanded = !folded;
        c.state.collapsed = folded;
        break;
    }
    case ItemKind::Switch:
        c.role = QAccessible::RadioButton;
        c.state.checkable = true;
        c.state.checked = drawnOn(item);
        break;
    case ItemKind::Selector: {
        const bool effects = item.action == PanelAction::OpenEffectList;
        c.role = QAccessible::ComboBox;
        c.state.hasPopup = true;
        c.state.expandable = true;
        c.state.expanded = effects ? window.lighting().listOpen() : window.options().listOpen();
        c.state.collapsed = !c.state.expanded;
        c.value = effects ? translated(effectDisplayName(state.lightEffect))
                          : QCoreApplication::translate(kOptions, "%1 ms").arg(2 * state.responseTime);
        break;
    }
    }
    c.press = [&window, action = item.action] { window.trigger(action); };
    return c;
}

// A point of the picture where a click finds `key`, if there is one (the Windows and Fn keys
// take no click in the assignment view).
std::optional<QPoint> keyPoint(const KeyboardPicture &picture, int key) {
    const KeyRect &r = keyAt(key).rect;
    const QPoint centre((r.left + r.right) / 2 + KeyboardPicture::kOriginX,
                        (r.top + r.bottom) / 2 + KeyboardPicture::kOriginY);
    const uint8_t atCentre = picture.hitTestKey(centre.x(), centre.y());
    if (atCentre == key)
        return centre;
    // The key's own rectangle finds no key there only where the view takes no click on it;
    // otherwise an earlier key of the table overlaps its middle and the rest of it is searched.
    if (atCentre == KeyboardPicture::kNoKey)
        return std::nullopt;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (picture.hitTestKey(x + KeyboardPicture::kOriginX, y + KeyboardPicture::kOriginY) == key)
                return QPoint(x + KeyboardPicture::kOriginX, y + KeyboardPicture::kOriginY);
    return std::nullopt;
}

DrawnControl keyControl(MainWindow &window, int key) {
    const KeyTableEntry &entry = keyAt(key);
    const KeyboardPicture &picture = window.picture();
    DrawnControl c;
    c.id = kKeyControlBase + key;
    c.rect = QRect(QPoint(entry.rect.left + KeyboardPicture::kOriginX, entry.rect.top + KeyboardPicture::kOriginY),
                   QPoint(entry.rect.right + KeyboardPicture::kOriginX, entry.rect.bottom + KeyboardPicture::kOriginY));
    const std::string_view name = window.keyNames().name(entry.virtualKey);
    c.name = name.empty() ? QString::fromUtf8(entry.label.data(), static_cast<qsizetype>(entry.label.size()))
                          : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const std::optional<QPoint> at = keyPoint(picture, key);
    if (picture.paintMode()) {
        // The painting view: each key is a cell of the shown layer, lit or dark.
        c.role = QAccessible::CheckBox;
        c.state.checkable = true;
        const auto layer = KeyboardPicture::shownLayer(window.workingImage().lightEffect);
        if (!layer || key >= KeyboardPicture::kFirstUnpaintedKey || !at || entry.ledOffset + 3 >= kCustomLayerSize) {
            c.state.disabled = true;
            return c;
        }
        const auto cells = window.workingImage().customLayer(*layer);
        const QColor colour(cells[entry.ledOffset + 3], cells[entry.ledOffset + 2], cells[entry.ledOffset + 1]);
        c.state.checked = colour != QColor(Qt::black);
        c.description = c.state.checked ? WindowAccessibility::tr("Lit in %1").arg(colour.name())
                                        : WindowAccessibility::tr("Not lit");
    } else {
        c.role = QAccessible::Button;
        if (!at) {
            c.state.disabled = true;
            return c;
        }
        // What the key does now, as its tooltip says it; worked out only when asked, as it costs
        // more than everything else about a key.
        c.describe = [&window, point = *at] { return window.keyToolTip(point); };
    }
    c.state.selectable = true;
    c.state.selected = picture.hoverKey() == key;
    c.press = [&window, point = *at] { window.clickAt(point); };
    return c;
}

// The rows of an open drop-down list: a press on one opens the list again where it was closed
// meanwhile, then clicks the row.
void addListRows(std::vector<DrawnControl> &controls, MainWindow &window, int idBase, int count, QRect firstRow,
                 PanelAction opener, const std::function<QString(int)> &name, int selectedRow) {
    for (int row = 0; row < count; ++row) {
        DrawnControl c;
        c.id = idBase + row;
        c.rect = firstRow.translated(0, firstRow.height() * row);
        c.role = QAccessible::ListItem;
        c.name = name(row);
        c.state.selectable = true;
        c.state.selected = row == selectedRow;
        c.press = [&window, opener, point = c.rect.center()] {
            const bool open =
                opener == PanelAction::OpenEffectList ? window.lighting().listOpen() : window.options().listOpen();
            if (!open)
                window.trigger(opener);
            window.clickAt(point);
        };
        controls.push_back(std::move(c));
    }
}

void addHelpLines(std::vector<DrawnControl> &controls, MainWindow &window) {
    const struct {
        HelpPanel::Line line;
        QString name;
        QRect rect;
    } lines[] = {{HelpPanel::Line::HomePage, QString::fromLatin1(kHomePageText), corners(830, 22, 996, 46)},
                 {HelpPanel::Line::UpdateFirmware, QCoreApplication::translate("quenlar::HelpPanel", "Update Firmware"),
                  corners(830, 47, 996, 71)}};
    for (const auto &line : lines) {
        DrawnControl c;
        c.id = kHelpLineControlBase + static_cast<int>(line.line);
        c.rect = line.rect;
        c.name = line.name;
        c.role = QAccessible::Button;
        c.press = [&window, point = line.rect.center()] {
            if (!window.help().isOpen())
                window.trigger(PanelAction::ToggleHelp);
            window.clickAt(point);
        };
        controls.push_back(std::move(c));
    }
}

void nameSliders(MainWindow &window) {
    window.speedSlider().setAccessibleName(QCoreApplication::translate(kLighting, "Speed"));
    window.brightnessSlider().setAccessibleName(QCoreApplication::translate(kLighting, "Brightness"));
    window.reportSlider().setAccessibleName(QCoreApplication::translate(kOptions, "USB Report Rate"));
}

QAccessibleInterface *windowInterface(const QString &, QObject *object) {
    auto *window = qobject_cast<MainWindow *>(object);
    if (!window)
        return nullptr;
    nameSliders(*window);
    return new controls::DrawnControlsAccessible(window, QAccessible::Window,
                                                 [window] { return windowControls(*window); });
}

} // namespace

void installWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    (void)installed;
}

void announceWindowChanges(MainWindow &window) {
    if (auto *iface = controls::DrawnControlsAccessible::existing(&window))
        iface->announceChanges();
}

std::vector<DrawnControl> windowControls(MainWindow &window) {
    std::vector<DrawnControl> controls;
    const KeyboardState &state = window.workingImage();
    // In the order a click finds them: the open lists over everything, the help panel, the
    // panels' items, the keys.
    if (window.lighting().listOpen()) {
        int selected = -1;
        for (int row = 0; row < LightingPanel::kListRows; ++row)
            if (lightingEffects()[row].code == state.lightEffect)
                selected = row;
        addListRows(
            controls, window, kEffectRowControlBase, LightingPanel::kListRows,
            corners(LightingPanel::kListLeft, LightingPanel::kListTop, LightingPanel::kListRight,
                    LightingPanel::kListTop + LightingPanel::kRowHeight - 1),
            PanelAction::OpenEffectList, [](int row) { return translated(lightingEffects()[row].name()); }, selected);
    }
    if (window.options().listOpen()) {
        const int top = window.layout().folding().responseListTop();
        addListRows(
            controls, window, kResponseRowControlBase, OptionsPanel::kListRows,
            corners(OptionsPanel::kListLeft, top, OptionsPanel::kListRight, top + OptionsPanel::kRowHeight - 1),
            PanelAction::OpenResponseList,
            [](int row) { return QCoreApplication::translate(kOptions, "%1ms").arg(2 * (row + 1)); },
            state.responseTime - 1);
    }
    if (window.help().isOpen())
        addHelpLines(controls, window);
    for (const PanelItem &item : window.layout().items()) {
        // A direction button the effect draws no arrow for shows nothing to read.
        if (isDirection(item.action) && item.image.isEmpty())
            continue;
        controls.push_back(itemControl(window, item));
    }
    for (int key = 0; key < kKeyCount; ++key)
        if (keyAt(key).onPicture())
            controls.push_back(keyControl(window, key));
    // The keyboard's focus: every drawn focus stop takes it; the focused item, or on the picture
    // the key the arrows chose, holds it while the window has the focus.
    const std::optional<int> focused = window.hasFocus() ? window.focusRing().current() : std::nullopt;
    for (DrawnControl &c : controls) {
        const bool key = c.id >= kKeyControlBase && c.id < kKeyControlBase + kKeyCount;
        c.state.focusable = key ? !c.state.disabled : c.id < kKeyControlBase; // not the lists' rows
        c.state.focused = focused && (key ? *focused == MainWindow::kPictureStop &&
                                                c.id - kKeyControlBase == window.picture().hoverKey()
                                          : *focused == c.id);
    }
    // While the window's worker talks to the keyboard, the window takes no input.
    if (window.work().busy())
        for (DrawnControl &c : controls)
            c.state.disabled = true;
    return controls;
}

} // namespace quenlar
