#pragma once
// The program's main window: one borderless skinned widget composed from the skin images on
// every repaint. Its parts (keyboard picture, lighting panel, options panel, lower bar, help
// panel) each own their items, drawing and clicks; the window routes the pointer to them,
// runs the items' actions, and follows the keyboard's life: the read at start, the refresh after
// a read, unplugging and plugging in, and the host-run key actions.

#include "app/ApplicationState.h"
#include "app/HelpPanel.h"
#include "app/KeyboardPicture.h"
#include "app/LightingPanel.h"
#include "app/MainLayout.h"
#include "app/OptionsPanel.h"
#include "app/WindowThreadPrompts.h"
#include "app/WindowVisibility.h"
#include "controls/BackgroundWork.h"
#include "controls/FocusRing.h"
#include "controls/ImageSlider.h"
#include "controls/SkinImageCache.h"
#include "device/HidLink.h"
#include "dialogs/WindowDialogs.h"
#include "keymap/HostShell.h"
#include "model/UserPrompts.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QPainter;

namespace quenlar {

class HostActionLock;
class TrayIcon;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        HidLink &link;
        WindowDialogs &dialogs;
        UserPrompts &prompts;
        HostShell &shell;
        bool virtualKeyboard = false; // the link talks to the virtual keyboard (said in the caption)
    };

    MainWindow(ApplicationState &app, Services services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The initialisation: version file, macro library, the keyboard link, keymap.bin and the
    // commit, and the read of the keyboard started on its worker; then the skin size, the
    // sliders and the window shown. The tray icon and the window's icon follow its first paint.
    void initialise();

    // The whole window composed off screen, as drawFrame() draws it on screen.
    // It only reads: the handlers change the image, the panels and their controls before they
    // ask for a repaint.
    QImage composeFrame() const;

    // --- the parts, for the window's own tests -------------------------------------------------
    const MainLayout &layout() const { return layout_; }
    const KeyboardPicture &picture() const { return picture_; }
    const LightingPanel &lighting() const { return lighting_; }
    const OptionsPanel &options() const { return options_; }
    const HelpPanel &help() const { return help_; }
    // The item under the pointer, drawn with its "over" image.
    std::optional<PanelAction> hoveredItem() const { return hovered_; }
    controls::ImageSlider &speedSlider() { return speed_; }
    controls::ImageSlider &brightnessSlider() { return brightness_; }
    controls::ImageSlider &reportSlider() { return report_; }
    // The keyboard focus: the window's stops (its drawn items by PanelAction, the sliders and the
    // keyboard picture) in reading order, the focused one, and whether its mark is drawn.
    static constexpr int kSpeedStop = 100, kBrightnessStop = 101, kReportStop = 102, kPictureStop = 200;
    const controls::FocusRing &focusRing() const { return focus_; }
    // The focused stop's mark is drawn now (a slider draws its own whenever it has the focus).
    bool focusMarkDrawn() const;
    // The keyboard picture's rectangle in the window, the focus stop of its keys.
    static QRect pictureRect();
    bool readAllFinished() const { return readAllFinished_; }
    // What the key at `at` does now, as its tooltip says; empty where the pointer is on no key of
    // the assignment view.
    QString keyToolTip(QPoint at) const;
    // The keyboard sequence or lock wait running on the window's worker, if any: what it says,
    // and its Cancel.
    controls::BackgroundWork &work() { return work_; }
    int refreshCount() const { return refreshCount_; }
    // Host-action reports left to the program that held the host-action lock.
    int hostKeysLeftToOthers() const { return hostKeysLeft_; }
    // The notice the window shows while no keyboard is open: the headline, and the system's
    // reason where the keyboard was found but could not be opened. Empty while it is open.
    QStringList keyboardNotice() const;
    // The texts the window draws as it is now, in the order drawn: the window's words, the names
    // of the effects and the notices, not the keys' labels on the picture.
    QStringList drawnTexts() const;
    bool hasTrayIcon() const;
    TrayIcon *trayIcon() { return tray_; }
    // --- what assistive technology reads and presses (WindowAccessibility.cpp) ------------------
    const KeyboardState &workingImage() const { return app_.images.working; }
    const KeyNameTable &keyNames() const { return app_.keyNames; }
    // What a click on the item of `action` does, then the repaint.
    void trigger(PanelAction action);
    // What a left click at `at` does (the button's release there), then the repaint.
    void clickAt(QPoint at);
    // Before initialise(): skin images decoded ahead, for the first paint (outlives the window).
    void useSkinPrefetch(controls::SkinImagePrefetch *prefetch) { cache_.usePrefetch(prefetch); }
    // Before initialise(): the window starts in the tray without showing itself (minimised where
    // the desktop has no tray), as the desktop session's autostart entry starts it.
    void startHidden(bool hidden) { startHidden_ = hidden; }
    // Before initialise(): whether the desktop has a system tray, instead of asking it (tests).
    void assumeSystemTray(bool available) { systemTray_ = available; }
    // Before initialise(): the keyboard's host-action lock, already started. Host-action keys are
    // carried out only while it is held (without one, always); otherwise another program does.
    void useHostActionLock(const HostActionLock *lock) { hostActions_ = lock; }
    // Before initialise(): further items for the window's menu and the tray's, after "Start with
    // the desktop session" (the OpenRGB server's choices).
    void useMenuActions(QList<QAction *> actions) { menuActions_ = std::move(actions); }

    // The colour chooser the brush's last swatch opens: the colour chosen, nullopt for Cancel.
    // QColorDialog unless a test puts its own answer here.
    using ColourChooser = std::function<std::optional<QColor>(QWidget *parent, QColor initial)>;
    void useColourChooser(ColourChooser chooser) { colourChooser_ = std::move(chooser); }

    enum class RefreshKind { Full, AfterProfile };

public slots:
    // Shows the working image again after a read: Full after the keyboard's read (and offers the
    // firmware update), AfterProfile after the profile manager replaced the image. The read-all
    // worker waits for it (blocking queued call).
    void refresh(RefreshKind kind);
    // A host-run key action, queued from the listener thread; `carry`: whether this program held
    // the host-action lock when the report came (otherwise another program carries it out).
    void onHostKey(uint8_t code, bool carry);
    // The tray's balloon saying no keyboard is connected, with the system's reason.
    void showNoKeyboardBalloon();
    // The system's device notices (udev, or the virtual keyboard's plug listener).
    void onDeviceArrived();
    void onDeviceRemoved();
    // A second start of the program asked for the window; `activationToken`: the desktop's token
    // it passed on, which lets a Wayland window come to the front.
    void showFromElsewhere(const QString &activationToken = {});
    // A click on the tray icon: the window, keyboard or not; without
    // a keyboard it shows the notice saying so.
    void onTrayActivated();

    // The commands of the window's buttons and menu.
    void applyCommand();
    void revertCommand();
    void factoryResetCommand();
    void profileCommand();
    void macroCommand();
    void minimiseCommand();
    void closeCommand();
    void exitCommand(); // ends without writing keymap.bin
    // The tray's Exit: asks first about changes not yet sent, then ends as Exit does.
    void quitCommand();
    void aboutCommand();
    // The choice "Start with the desktop session" (tray menu, system menu): writes or removes
    // the desktop's autostart entry, which starts the window hidden (platform/AutostartEntry.h).
    void autostartCommand(bool on);

signals:
    // The main window's run ended (close or Exit): the program ends.
    void finished();
    // The keyboard was read (at start, or plugged in again), or it went.
    void keyboardPresence(bool present);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString skinFolder() const;
    // The window's picture drawn by `painter`, whose device has the window's size.
    // `drawnTexts`, where given, receives every text drawn, in the order drawn.
    void drawFrame(QPainter &painter, QStringList *drawnTexts = nullptr) const;
    // Once the window is on screen: the tray icon (and its balloon where no keyboard was
    // found) and the window's icon, which a desktop shows only after the window anyway.
    void afterFirstPaint();
    // The start's steps, in initialise()'s order.
    void loadMacroLibraryAtStart();
    void loadKeymapAtStart();
    void startKeyboardRead();
    void showAtSkinSize();
    DialogContext dialogContext();
    KeyEventListener::HostActionHandler hostActionHandler();
    // Each slider's moves by the user go into its field of the image and are drawn at once.
    void setupSliders();
    // After the working image was loaded or replaced: the sliders take its values, then
    // showChanges().
    void setSlidersFromState();
    // After a handler changed the image, the folding or an open list: the panels' controls follow
    // (slider positions into the image, which sliders show, the colour rule), and the window is
    // repainted.
    void showChanges();
    // Runs `work` on the window's worker, on a copy of the application's state that replaces
    // the state when the work has ended: meanwhile the window paints what it showed before, takes
    // no input, and says `activity` (or whom a wait for a lock waits for) with a Cancel button.
    void runOnWorker(const QString &activity, const std::function<void(ApplicationState &)> &work);
    // While the worker runs, the handlers that change the application's state wait: true when
    // `handler` was put off until the work has ended.
    bool putOffWhileBusy(std::function<void()> handler);
    void runPutOff();
    // The commands' messages; none once the window is ending.
    void tell(const Text &text);
    // Whether the working image or key records hold changes the keyboard has not been sent.
    bool changesNotSent() const;
    // Before the window closes: with changes not yet sent, asks Save / Discard / Cancel; Save
    // sends them. True when the window may close (nothing to send, sent, or discarded).
    bool mayCloseWithChanges();
    void onReadAllFinished(const ReadAllOutcome &outcome);
    void onArrivalFinished(const ArrivalOutcome &outcome);
    // Another program changed keymap.bin or MacroDefine.bin: take what the user did not change.
    void onDataFilesChanged();
    // When another program wrote the keyboard since the window last read or wrote it (and the
    // keyboard is there): read it and take what the user did not change here. False when the
    // read failed (the user is told).
    bool takeChangesMadeElsewhere();
    // The keyboard's focus (MainWindowKeys.cpp): the stops offered now, the ring following the
    // control that holds the focus, the focus given to a stop, and what a key does there.
    std::vector<controls::FocusStop> focusStops() const;
    void followFocus();
    void giveFocusTo(std::optional<int> stop);
    bool focusKey(const QKeyEvent &event);
    bool listKey(const QKeyEvent &event);
    void pictureKey(int dx, int dy);
    void drawFocusMarks(QPainter &painter) const;
    // What a click on an item does.
    void runItem(PanelAction action);
    void keyClick(int x, int y);
    // A swatch of the painting view's brush row: a preset, or the colour chooser.
    void chooseBrush(PanelAction swatch);
    void assignKey(int key);
    void helpClick(int x, int y);
    void startUpdater();
    // Before the first paint (--hidden): the window stays in the tray, or minimised without one.
    void startInTray();
    void inform(const QString &text);
    void leave(WindowLeave how);
    void teardown();

    ApplicationState &app_;
    Services services_;
    mutable controls::SkinImageCache cache_; // filled as the painting asks for the skin's images
    controls::ImageSlider speed_;
    controls::ImageSlider brightness_;
    controls::ImageSlider report_;
    KeyboardPicture picture_;
    MainLayout layout_;
    LightingPanel lighting_;
    OptionsPanel options_;
    HelpPanel help_;
    controls::BackgroundWork work_;
    WindowThreadPrompts workerPrompts_; // the prompts of the state the worker works on
    std::vector<std::function<void()>> putOff_;
    bool exitAfterWork_ = false; // Exit or a close came while the worker ran
    TrayIcon *tray_ = nullptr;
    const HostActionLock *hostActions_ = nullptr;
    std::optional<bool> systemTray_;
    QList<QAction *> menuActions_;
    ColourChooser colourChooser_;

    controls::FocusRing focus_;
    std::optional<PanelAction> hovered_;
    bool buttonHeld_ = false;  // the left button went down in the window and is still held
    bool keypadEnter_ = false; // whether the last Enter came from the keypad
    int refreshCount_ = 0;
    int hostKeysLeft_ = 0;
    bool readAllStarted_ = false;
    bool readAllApplied_ = false; // the read's outcome reached the window (shown or told)
    std::atomic<bool> readAllFinished_{false};
    bool closing_ = false;
    bool tornDown_ = false;
    bool firstPaintDone_ = false;
    bool startHidden_ = false;
    bool noKeyboardBalloonDue_ = false; // no keyboard at start: the tray says so once it is there
};

} // namespace quenlar
