#pragma once
// The key capture. While started, every key press (OnePerPress: one per key pressed; held keys
// do not repeat) or every press and release (PressAndRelease: a held key repeats its press like
// the system's auto-repeat, and releases once) typed into the widgets it captures from is
// reported by keyCaptured: the key's virtual-key code 0..255 (the codes the keyboard's macros and
// key table use) and a release flag. Left and right Shift, Control, Alt and Windows keys are told
// apart, and the keypad keys have their own codes whatever the Num Lock state.
//
// It captures only where a key is being captured: it is an event filter on the capturing widgets
// (the key assignment dialog's two fields, or every widget of the macro manager while it records),
// and the keys typed into them are kept from them, so they never reach an edit control and Enter
// or Escape never close the dialog. Every other window of the program, a file chooser or message
// box opened meanwhile included, takes typing, Enter and Escape as usual.

#include "macro/MacroKeyHook.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quenlar {

// The virtual-key code (1..255) for a key event's Qt key, its modifiers and the platform's native
// key (under X11 the key symbol, e.g. 0xFFE1 left Shift); nullopt for keys without a code.
std::optional<uint8_t> windowsVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeVirtualKey);

class KeyCapture : public QObject, public MacroKeyHook {
    Q_OBJECT
public:
    enum class Mode { OnePerPress, PressAndRelease };

    explicit KeyCapture(QObject *parent = nullptr);
    ~KeyCapture() override;

    // Starts capturing the keys typed into `window` (a widget and every widget inside its
    // window). False when window is not a widget.
    bool start(QObject *window, Mode mode);
    // The same, for the keys typed into `fields` only (while one of them has the keyboard focus).
    void start(const QList<QWidget *> &fields, Mode mode);
    // Stops; harmless when not started.
    void stop();
    bool isActive() const { return active_; }
    Mode mode() const { return mode_; }

    // MacroKeyHook: the macro manager records presses and releases for the window given by
    // setMacroWindow.
    void setMacroWindow(QObject *window) { macroWindow_ = window; }
    bool install() override { return start(macroWindow_, Mode::PressAndRelease); }
    void remove() override { stop(); }

    // What one key event reports in `mode`, if anything.
    struct CapturedKey {
        uint8_t vk;
        bool release;
    };
    static std::optional<CapturedKey> keyFor(const QKeyEvent &event, Mode mode);

signals:
    // A key captured: its virtual-key code, and whether it was released.
    void keyCaptured(int vk, bool release);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(const QList<QWidget *> &widgets, Mode mode);

    bool active_ = false;
    Mode mode_ = Mode::OnePerPress;
    QList<QPointer<QWidget>> watched_;
    QPointer<QObject> macroWindow_;
};

} // namespace quenlar
