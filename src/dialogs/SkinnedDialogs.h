#pragma once
// The dialogs as the main window opens them: WindowDialogs carried out by the skinned windows
// KeyAssignmentDialog, MacroManagerDialog and ProfileManagerDialog, each run modally over the main window.

#include "dialogs/WindowDialogs.h"
#include "macro/MacroKeyHook.h"
#include "model/UserPrompts.h"

namespace quenlar::dialogs {

class SkinnedDialogs final : public WindowDialogs {
public:
    // services answers the dialogs' questions (message boxes, file choosers); clock times the
    // recorded keys.
    explicit SkinnedDialogs(UserPrompts &prompts, MacroClock clock = steadyMacroClock())
        : prompts_(prompts), clock_(std::move(clock)) {}

    std::optional<AssignmentRequest> runKeyAssignment(QWidget *parent, DialogContext &context, int keyIndex) override;
    bool runMacroManager(QWidget *parent, DialogContext &context) override;
    void runProfileManager(QWidget *parent, DialogContext &context) override;

private:
    UserPrompts &prompts_;
    MacroClock clock_;
};

} // namespace quenlar::dialogs
