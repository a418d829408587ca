// controls_contact_sheet: one picture of every skinned control in its states, composed from the
// generated skin the way the windows draw it: the main window (English, and Chinese with the
// effect list and help panel open), image sliders at several positions, the transparent list box
// in each edit mode with an open editor, and the function tree with a selection.
// Usage: controls_contact_sheet [output.png]   (default: contact_sheet.png beside the program)
#include "controls/FunctionTree.h"
#include "controls/ImageSlider.h"
#include "controls/ProgramBitmaps.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFolders.h"
#include "controls/TransparentListBox.h"
#include "model/KeyTable.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <memory>

using namespace quenlar;
using namespace quenlar::controls;

namespace {

// Chooses between two inline UTF-8 literals, the second only for Chinese. Unlike the skin's own
// text, nothing goes through the catalogue.
QString text(Language language, const char *english, const char *chinese) {
    return QString::fromUtf8(language == Language::Chinese ? chinese : english);
}

// A widget that shows a fixed picture (a dialog's painted surface) under its child controls.
class Backdrop : public QWidget {
public:
    // The widget takes the picture's size, so children placed in dialog coordinates line up with
    // the painted surface.
    explicit Backdrop(QImage picture) : picture_(std::move(picture)) { resize(picture_.size()); }
    QImage picture_;

protected:
    // Paints the picture at the origin. Children render over it when the widget is grabbed.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }
};

// Copies a key's rectangle from the lit keyboard image to the same spot offset by (278, 107),
// where kb_BK.png is drawn. Key 54 is copied in two pieces: a 57 by 33 block from its own
// rectangle, and a fixed 44 by 38 block at (504, 224). With the same offset, that block lands at
// (782, 331).
void copyKeyLit(SkinImageCache &cache, QPainter &p, const QString &folder, int index) {
    if (index == 54) {
        const KeyRect &r = keyAt(54).rect;
        drawSkinImagePart(cache, p, folder, "kb_hl.png", QRect(r.left, r.top, 57, 33),
                          QPoint(r.left + 278, r.top + 107));
        drawSkinImagePart(cache, p, folder, "kb_hl.png", QRect(504, 224, 44, 38), QPoint(782, 331));
        return;
    }
    const KeyRect &r = keyAt(index).rect;
    drawSkinImagePart(cache, p, folder, "kb_hl.png", QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                      QPoint(r.left + 278, r.top + 107));
}

// Rebuilds the main window as it is drawn: the background image first, then overlays and texts in
// order, with later ones covering earlier ones. The sliders are children of a hidden owner at
// window coordinates. drawImageSlider paints them into the same surface, so their positions are
// window positions.
QImage mainWindow(SkinImageCache &cache, Language language, bool listsOpen) {
    const QString folder = skinFolder(executableFolder(), language, SkinWindow::Main);
    Backdrop owner(QImage(1000, 644, QImage::Format_RGB32));
    ImageSlider speed(&owner), brightness(&owner), report(&owner);
    const struct {
        ImageSlider *slider;
        QPoint at;
        int max, value;
    } sliders[] = {{&speed, {28, 303}, 9, 6}, {&brightness, {28, 260}, 50, 32}, {&report, {28, 543}, 3, 1}};
    for (const auto &s : sliders) {
        s.slider->move(s.at);
        s.slider->attachThumb();
        s.slider->loadTrack();
        s.slider->setRange(0, s.max);
        s.slider->setValue(s.value);
    }
    QImage surface(1000, 644, QImage::Format_RGB32);
    // The surface starts black, and main.png then covers all 1000 by 644 pixels.
    surface.fill(Qt::black);
    QPainter p(&surface);
    const QColor white(Qt::white);
    drawSkinImage(cache, p, folder, "main.png", 0, 0);
    drawSkinImage(cache, p, folder, "button-help-normal.png", 936, 5);
    drawSkinImage(cache, p, folder, "button-min-normal.png", 957, 5);
    // The close button shows its pointer-over state in the English sheet and its normal state in
    // the Chinese one, so both states appear.
    drawSkinImage(cache, p, folder, listsOpen ? "button-close-normal.png" : "button-close-over.png", 978, 5);
    drawSkinImage(cache, p, folder, "logo.png", 19, 35);
    // The keyboard background goes down first, then the lit pieces are copied over it for a sample
    // set of key indices.
    drawSkinImage(cache, p, folder, "kb_BK.png", 278, 107);
    for (int index : {0, 43, 54, 60, 61, 62, 63, 92})
        copyKeyLit(cache, p, folder, index);
    // The three lower buttons share the cancel images, 62 pixels apart. The middle one is shown
    // hot.
    drawSkinImage(cache, p, folder, "button-cancel-normal.png", 800, 605);
    drawSkinImage(cache, p, folder, "button-cancel-over.png", 862, 605);
    drawSkinImage(cache, p, folder, "button-cancel-normal.png", 924, 605);
    drawSkinImage(cache, p, folder, "Config.png", 17, 603);
    drawSkinText(p, text(language, "Profile", "配置"), 45, 612, white, 16);
    drawSkinText(p, text(language, "Return", "恢复"), 810, 612, white, 16);
    drawSkinText(p, text(language, "Cancel", "取消"), 872, 612, white, 16);
    // The Chinese Save label sits higher and further left, at (934, 607) rather than (937, 612).
    if (language == Language::Chinese)
        drawSkinText(p, "保存", 934, 607, white, 16);
    else
        drawSkinText(p, "Save", 937, 612, white, 16);
    // Light section, unfolded, effect Wave with direction right.
    drawSkinImage(cache, p, folder, "itemBK.png", 19, 110);
    drawSkinText(p, text(language, "Light", "灯光"), 19, 110, white, 15);
    drawSkinImage(cache, p, folder, "LEDEffect_open.png", 19, 130);
    drawSkinText(p, text(language, "Effect", "效果"), 28, 137, white, 15);
    drawSkinImage(cache, p, folder, "Light_Item.png", 28, 158);
    drawSkinImage(cache, p, folder, "freq.png", 19, 245);
    // The speed slider is drawn after freq.png, so it lies over the tick strip.
    drawImageSlider(p, owner, speed, cache, folder);
    drawSkinText(p, text(language, "Speed", "速度"), 28, 290, white, 13);
    drawSkinText(p, text(language, "Slow", "慢"), 28, 317, white, 13);
    drawSkinText(p, text(language, "Fast", "快"), 230, 317, white, 13);
    drawSkinText(p, text(language, "Brightness", "亮度"), 28, 247, white, 13);
    drawSkinText(p, text(language, "Dark", "黑"), 28, 274, white, 13);
    drawSkinText(p, text(language, "Bright", "亮"), 230, 274, white, 13);
    drawImageSlider(p, owner, brightness, cache, folder);
    drawSkinText(p, text(language, "Direction", "方向"), 29, 177, white, 15);
    drawSkinImage(cache, p, folder, "Direction-T-Disable.png", 29, 197);
    drawSkinImage(cache, p, folder, "Direction-B-Disable.png", 79, 197);
    drawSkinImage(cache, p, folder, "Direction-R-Enable.png", 129, 197);
    drawSkinImage(cache, p, folder, "Direction-L-Disable.png", 179, 197);
    drawSkinText(p, text(language, "Wave", "波浪"), 28, 158, white, 14);
    // Option sections, all unfolded (c = 225, f = 75).
    drawSkinImage(cache, p, folder, "MacroManagementBK.png", 19, 335);
    drawSkinImage(cache, p, folder, "MacroButton3.png", 19, 345);
    drawSkinText(p, text(language, "Macro Management", "宏管理器"), 21, 347, white, 15);
    // The split in gamemode_open.png at image x 126 and 127 falls at window x 145 and 146. Win
    // Lock's label and its pair of marks sit to the right of it.
    drawSkinImage(cache, p, folder, "gamemode_open.png", 19, 390);
    drawSkinText(p, text(language, "Game Mode", "游戏模式"), 19, 390, white, 15);
    drawSkinText(p, text(language, "Win Lock", "Win Lock模式"), 149, 390, white, 15);
    drawSkinImage(cache, p, folder, "Enable.png", 34, 423);
    drawSkinImage(cache, p, folder, "Disable.png", 88, 423);
    drawSkinText(p, text(language, "ON", "开启"), 51, 421, white, 15);
    drawSkinText(p, text(language, "OFF", "关闭"), 105, 421, white, 15);
    drawSkinImage(cache, p, folder, "Disable.png", 164, 423);
    drawSkinImage(cache, p, folder, "Enable.png", 218, 423);
    drawSkinText(p, text(language, "ON", "开启"), 181, 421, white, 15);
    drawSkinText(p, text(language, "OFF", "关闭"), 235, 421, white, 15);
    drawSkinImage(cache, p, folder, "responsetime_open.png", 19, 445);
    drawSkinText(p, text(language, "Response Time", "按键响应时间"), 19, 445, white, 15);
    drawSkinImage(cache, p, folder, "Light_Item.png", 28, 473);
    drawSkinText(p, "8 ms", 100, 473, white, 15);
    drawSkinImage(cache, p, folder, "reportrate_Open.png", 19, 520);
    drawSkinText(p, text(language, "USB Report Rate", "USB报告率"), 19, 520, white, 15);
    drawImageSlider(p, owner, report, cache, folder);
    // The open effect list is 18 rows, 20 pixels apart from y 173. Each QRect built from two
    // corner points is 221 by 21, so each row overpaints the last line of the one above. Row 4 is
    // highlighted in dark red.
    if (listsOpen) {
        static const char *names[][2] = {{"Static", "全亮"},
                                         {"Breathing", "呼吸"},
                                         {"Wave", "波浪"},
                                         {"Reactive", "随按渐灭"},
                                         {"Sidewinder", "蛇形跑马"},
                                         {"Ripple", "涟漪"},
                                         {"Raindrop", "雨滴"},
                                         {"Vortex", "环形跑马"},
                                         {"Spotlight", "对冲"},
                                         {"Radar", "雷达"},
                                         {"Running water run mode", "流水跑马"},
                                         {"Running mold", "奔跑模式"},
                                         {"Shade mold", "渐变模式"},
                                         {"DIY1", "DIY1"},
                                         {"DIY2", "DIY2"},
                                         {"DIY3", "DIY3"},
                                         {"DIY4", "DIY4"},
                                         {"DIY5", "DIY5"}};
        for (int i = 0; i < 18; ++i) {
            p.fillRect(QRect(QPoint(28, 173 + 20 * i), QPoint(248, 193 + 20 * i)),
                       i == 4 ? QColor(80, 0, 0) : QColor(59, 59, 59));
            drawSkinText(p, text(language, names[i][0], names[i][1]), 28, 173 + 20 * i, white, 18);
        }
        // The help window overlay is drawn at the crop position it was cut from, with its three
        // lines of text at y 25, 50 and 75.
        drawSkinImage(cache, p, folder, "HelpWindow.png", 830, 22);
        drawSkinText(p, "www.quenlar.example", 850, 25, white, 15);
        drawSkinText(p, text(language, "Update Firmware", "驱动更新"), 850, 50, white, 15);
        drawSkinText(p, "Ver: 1.0", 850, 75, white, 15);
    }
    return surface;
}

// Shows one 0 to 9 slider at each of five values, 30 pixels apart, with the value written to its
// left. The panel is 5 * 30 + 10 = 160 pixels tall.
QImage sliderStrip(SkinImageCache &cache) {
    const QString folder = skinFolder(executableFolder(), Language::English, SkinWindow::Main);
    QImage panel(270, 5 * 30 + 10, QImage::Format_RGB32);
    panel.fill(0xFF1E1E21);
    Backdrop owner(panel);
    QPainter p(&panel);
    const int positions[] = {0, 2, 5, 7, 9};
    // The vector is declared after owner, so it is destroyed first. Each slider is deleted by its
    // unique_ptr and leaves its parent before owner's destructor runs.
    std::vector<std::unique_ptr<ImageSlider>> sliders;
    for (int i = 0; i < 5; ++i) {
        auto slider = std::make_unique<ImageSlider>(&owner);
        slider->move(40, 10 + 30 * i);
        slider->attachThumb();
        slider->loadTrack();
        slider->setRange(0, 9);
        slider->setValue(positions[i]);
        drawImageSlider(p, owner, *slider, cache, folder);
        drawSkinText(p, QString::number(positions[i]), 12, 10 + 30 * i, Qt::white, 15);
        sliders.push_back(std::move(slider));
    }
    return panel;
}

QImage macroLists(SkinImageCache &cache, Language language) {
    const QString folder = skinFolder(executableFolder(), language, SkinWindow::MacroManager);
    // The background is created at the size of MacroManagement.png. The inner scope ends the
    // painter before the image is handed to the Backdrop.
    QImage background(loadSkinImageSize(cache, folder, "MacroManagement.png"), QImage::Format_RGB32);
    {
        QPainter p(&background);
        drawSkinImage(cache, p, folder, "MacroManagement.png", 0, 0);
        const QColor white(Qt::white);
        drawSkinText(p, text(language, "Macro Manager", "宏管理器"), 16, 9, white, 18);
        drawSkinText(p, text(language, "Select Macro", "选择宏"), 39, 60, white, 15);
        drawSkinText(p, text(language, "Keystrobe Sequence", "按键系列"), 151, 60, white, 15);
        drawSkinText(p, text(language, "Options", "录制选项"), 311, 60, white, 15);
        drawSkinImage(cache, p, folder, "Record-over.png", 290, 100);
        // The Chinese label is shifted right to x 310 to centre the shorter text on the record
        // button.
        drawSkinText(p, text(language, "Start Recording", "开始录制"), language == Language::Chinese ? 310 : 292, 103,
                     white, 15);
        drawSkinImage(cache, p, folder, "PaneMakingTick.png", 368, 168);
        drawSkinImage(cache, p, folder, "Pane.png", 296, 315);
        if (language == Language::Chinese) {
            drawSkinText(p, "记录按键动作", 290, 168, white, 15);
            drawSkinText(p, "间的延迟", 290, 184, white, 15);
        } else {
            drawSkinText(p, "Record Delay", 290, 153, white, 15);
            drawSkinText(p, "between", 290, 168, white, 15);
            drawSkinText(p, "keystrokes", 290, 183, white, 15);
        }
        drawSkinText(p, text(language, "Number of Loops", "循环次数"), 295, 300, white, 15);
        drawSkinText(p, "1", 300, 332, white, 15);
        drawSkinImage(cache, p, folder, "button-new-normal.png", 20, 368);
        drawSkinImage(cache, p, folder, "button-new-over.png", 80, 368);
        drawSkinImage(cache, p, folder, "button-new-normal.png", 280, 400);
        drawSkinImage(cache, p, folder, "button-new-normal.png", 340, 400);
        drawSkinText(p, text(language, "New", "新建"), 35, 372, white, 15);
        drawSkinText(p, text(language, "Delete", "删除"), language == Language::Chinese ? 95 : 92, 372, white, 15);
        drawSkinText(p, text(language, "OK", "确认"), 300, 404, white, 15);
        drawSkinText(p, text(language, "Cancel", "取消"), 352, 404, white, 15);
    }
    Backdrop dialog(background);
    TransparentListBox names(&dialog), events(&dialog);
    // Both lists get the same appearance, so they differ only in geometry, edit mode and content.
    for (TransparentListBox *list : {&names, &events})
        list->setAppearance(Qt::black, 2, 16, "Arial", Qt::white, QColor(0, 255, 255), true);
    names.setGeometry(20, 80, 113, 275);
    events.setGeometry(150, 80, 113, 275);
    // The names list uses plain renaming and the event list uses delay editing. The sheet shows
    // one editor of each kind.
    names.setEditMode(ListEditMode::PlainRename);
    events.setEditMode(ListEditMode::DelayEdit);
    for (const char *name : {"Combo A", "Reload", "Build 1", "Build 2", "Sprint"})
        names.addItem(name);
    for (const char *line : {"Ctrl dn", "250 ms", "C dn", "36 ms", "C up", "120 ms", "Ctrl up", "1000 ms"})
        events.addItem(line);
    names.setCurrentRow(1);
    events.setCurrentRow(3);
    dialog.show();
    events.beginEdit(); // the delay line "36 ms" under edit: the editor shows 36
    // grab() renders the dialog with its child lists and the open editor into an image.
    return dialog.grab().toImage();
}

// The profile list is sorted and reports renames. Row 2 is put under edit before the grab.
QImage profileList(SkinImageCache &cache, Language language) {
    const QString folder = skinFolder(executableFolder(), language, SkinWindow::ProfileManager);
    // The background is created at the size of Config.png and painted in its own scope before the
    // Backdrop gets it.
    QImage background(loadSkinImageSize(cache, folder, "Config.png"), QImage::Format_RGB32);
    {
        QPainter p(&background);
        drawSkinImage(cache, p, folder, "Config.png", 0, 0);
        drawSkinText(p, text(language, "Profile", "配置"), 10, 10, Qt::white, 15);
        drawSkinImage(cache, p, folder, "button-close-normal.png", 247, 10);
        drawSkinImage(cache, p, folder, "New.png", 13, 575);
        drawSkinImage(cache, p, folder, "Delete.png", 183, 575);
        drawSkinText(p, text(language, "New", "新建"), 30, 578, Qt::white, 16);
        drawSkinText(p, text(language, "Delete", "删除"), 200, 578, Qt::white, 16);
    }
    Backdrop dialog(background);
    TransparentListBox list(&dialog);
    list.setAppearance(Qt::black, 2, 15, "Arial", Qt::white, QColor(0, 255, 255), true);
    list.setEditMode(ListEditMode::RenameReported);
    list.setSorted(true);
    list.setNotify(true);
    list.setGeometry(1, 34, 260, 540);
    for (const char *name : {"FPS", "MOBA", "Office", "Racing", "Night"})
        list.addItem(name);
    list.setCurrentRow(2);
    dialog.show();
    list.beginEdit();
    return dialog.grab().toImage();
}

// Builds the key assignment dialog with its Basic tab marked and a function tree under it. Media
// is expanded with a selected child, and other groups stay folded.
QImage functionTree(SkinImageCache &cache, Language language) {
    const QString folder = skinFolder(executableFolder(), language, SkinWindow::KeyAssignment);
    QImage background(loadSkinImageSize(cache, folder, "Custom_BK.png"), QImage::Format_RGB32);
    {
        QPainter p(&background);
        const QColor white(Qt::white), grey(192, 192, 192);
        drawSkinImage(cache, p, folder, "Custom_BK.png", 0, 0);
        drawSkinText(p, text(language, "Current Key:", "当前按键:") + "F5", 2, 2, white, 14);
        drawSkinImage(cache, p, folder, "button-close-normal.png", 303, 2);
        // Four tab buttons lie 81 pixels apart. The first tab's own image and the cursor at x 200
        // are then drawn over them.
        for (int x : {0, 81, 162, 243})
            drawSkinImage(cache, p, folder, "large_button.png", x, 31);
        drawSkinImage(cache, p, folder, "single_combine_option.png", 0, 30);
        drawSkinImage(cache, p, folder, "cursor.png", 200, 30);
        drawSkinText(p, text(language, "Single/Combine", "单键/组合键"), 6, 39, grey, 14);
        drawSkinText(p, text(language, "Macro", "宏"), 115, 39, grey, 14);
        drawSkinText(p, text(language, "Basic", "基本功能"), 182, 39, white, 14);
        drawSkinText(p, text(language, "Advance", "高级功能"), 259, 39, grey, 14);
        drawSkinImage(cache, p, folder, "Disable.png", 19, 251);
        drawSkinText(p, text(language, "Disable", "禁用按钮"), 34, 249, white, 14);
        drawSkinImage(cache, p, folder, "button-cancel-normal.png", 156, 246);
        drawSkinImage(cache, p, folder, "button-cancel-normal.png", 210, 246);
        drawSkinImage(cache, p, folder, "button-save-over.png", 264, 246);
        drawSkinText(p, text(language, "Default", "初始值"), 158, 248, white, 14);
        drawSkinText(p, text(language, "Cancel", "取消"), language == Language::Chinese ? 218 : 214, 248, white, 14);
        drawSkinText(p, text(language, "Save", "保存"), 272, 248, white, 14);
    }
    Backdrop dialog(background);
    FunctionTree tree(&dialog);
    tree.setGeometry(10, 60, 295, 160);
    tree.loadTreeBitmaps();
    new QTreeWidgetItem(&tree, QStringList(text(language, "Search", "搜索")));
    new QTreeWidgetItem(&tree, QStringList(text(language, "Run", "运行")));
    auto *media = new QTreeWidgetItem(&tree, QStringList(text(language, "Media", "多媒体")));
    // selected ends up as Media's first child, and parent()->child(2) takes the third child of
    // Media.
    QTreeWidgetItem *selected = nullptr;
    for (const char *name : {"Play/Pause", "Stop", "Previous", "Next", "Volume Up"}) {
        auto *item = new QTreeWidgetItem(media, QStringList(QString::fromUtf8(name)));
        if (!selected)
            selected = item;
    }
    // Each nested call makes a top-level group with a single child. These groups stay collapsed
    // because only media is expanded.
    new QTreeWidgetItem(new QTreeWidgetItem(&tree, QStringList(text(language, "Shortcut", "快捷健"))),
                        QStringList("Copy"));
    new QTreeWidgetItem(new QTreeWidgetItem(&tree, QStringList("Windows")), QStringList("Lock"));
    // Media is expanded, so its selected child is visible in the grab.
    media->setExpanded(true);
    tree.setCurrentItem(selected->parent()->child(2));
    dialog.show();
    // The band behind the selection shows while the tree has the focus.
    QApplication::setActiveWindow(&dialog);
    tree.setFocus();
    return dialog.grab().toImage();
}

// The two track bitmaps go at y 10 and 32. x only tells the first pass (x == 10) from the second.
// Six small bitmaps follow 22 pixels apart from x 240, then the program icon at 16 and 64 pixels.
QImage programBitmaps() {
    QImage sheet(420, 110, QImage::Format_RGB32);
    sheet.fill(0xFF1E1E21);
    QPainter p(&sheet);
    int x = 10;
    for (const QImage &image : {ProgramBitmaps::filledTrack(), ProgramBitmaps::emptyTrack()}) {
        p.drawImage(10, x == 10 ? 10 : 32, image);
        x += 1;
    }
    x = 240;
    for (const QImage &image :
         {ProgramBitmaps::thumbBitmap(), ProgramBitmaps::listIconPress(), ProgramBitmaps::listIconRelease(),
          ProgramBitmaps::listIconDelay(), ProgramBitmaps::treeCollapsed(), ProgramBitmaps::treeExpanded()}) {
        p.drawImage(x, 12, image);
        x += 22;
    }
    p.drawImage(90, 50, ProgramBitmaps::programIcon(16));
    p.drawImage(112, 44, ProgramBitmaps::programIcon(64));
    return sheet;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The optional first argument is the output path. Otherwise the sheet is written as
    // contact_sheet.png in the executable's folder.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : executableFolder() + "contact_sheet.png";
    SkinImageCache cache;
    // One cache serves every picture. The English window is shown with lists closed and the
    // Chinese one with the effect list and help window open.
    const QImage english = mainWindow(cache, Language::English, false);
    const QImage chinese = mainWindow(cache, Language::Chinese, true);
    const QImage parts[] = {sliderStrip(cache),
                            programBitmaps(),
                            macroLists(cache, Language::English),
                            macroLists(cache, Language::Chinese),
                            profileList(cache, Language::English),
                            functionTree(cache, Language::English),
                            functionTree(cache, Language::Chinese)};
    // rowWidth adds each part's width plus a 20-pixel gap, and rowHeight takes the tallest part.
    int rowWidth = 0, rowHeight = 0;
    for (const QImage &part : parts) {
        rowWidth += part.width() + 20;
        rowHeight = std::max(rowHeight, part.height());
    }
    // The sheet is at least 2030 wide to hold both 1000-wide windows with margins. The parts row
    // starts at y 664, 10 pixels under the windows, and the height leaves 10 pixels under the
    // tallest part.
    QImage sheet(std::max(2 * 1000 + 30, rowWidth + 20), 644 + rowHeight + 30, QImage::Format_RGB32);
    sheet.fill(0xFF0A0A0B);
    QPainter p(&sheet);
    p.drawImage(10, 10, english);
    p.drawImage(1020, 10, chinese);
    int x = 10;
    for (const QImage &part : parts) {
        p.drawImage(x, 664, part);
        x += part.width() + 20;
    }
    // Painting ends before the image is written.
    p.end();
    // If the write fails, the path goes to standard error and the exit status is 1. On success the
    // path is printed to standard output.
    if (!sheet.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
