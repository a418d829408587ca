/*
 * Maps each MacroMessageId to a translatable text and a box caption, and macroMessage pairs the
 * two. The library file code takes .text from it to put in front of failure details.
 */
#include "macro/MacroMessages.h"

namespace quenlar {

namespace {
Text text(MacroMessageId id) {
    // Every enumerator has a case, so only a value outside the enum reaches the empty Text below.
    switch (id) {
    case MacroMessageId::SelectMacroToRecord:
        // Most texts end in a newline; ConfirmDelete, a question, has none.
        return QUENLAR_TEXT("MacroMessages", "Please select a Macro file to record \n");
    case MacroMessageId::ConfirmDelete:
        return QUENLAR_TEXT("MacroMessages", "Confirm to delete?");
    case MacroMessageId::SelectMacroToDelete:
        return QUENLAR_TEXT("MacroMessages", "Please select a Macro file to delete\n");
    case MacroMessageId::EditCurrentDelay:
        return QUENLAR_TEXT("MacroMessages", "Please edit current delay\n");
    case MacroMessageId::MacroFull:
        return QUENLAR_TEXT("MacroMessages", "The macro is full: there is no room for this change.\n");
    case MacroMessageId::BadMacroName:
        return QUENLAR_TEXT("MacroMessages", "A macro name must have 1 to 254 characters and no line breaks or other "
                                             "control characters.\n");
    case MacroMessageId::LibraryUnreadable:
        return QUENLAR_TEXT("MacroMessages",
                            "The macro library MacroDefine.bin cannot be read; no macros are loaded.\n");
    case MacroMessageId::LibraryNotCreated:
        return QUENLAR_TEXT("MacroMessages", "The macro library MacroDefine.bin cannot be created.\n");
    case MacroMessageId::LibraryNotSaved:
        return QUENLAR_TEXT("MacroMessages",
                            "The macro library MacroDefine.bin cannot be saved; the file is unchanged.\n");
    }
    return {};
}

// The caption of the boxes. The questions and notices of deleting and of delays have the
// shorter Chinese caption, so their caption is filed under a context of its own.
Text caption(MacroMessageId id) {
    // The three editing ids use the "MacroMessagesEditing" context, and all others use
    // "MacroMessages". The same source caption can therefore be translated differently for each
    // group.
    switch (id) {
    case MacroMessageId::ConfirmDelete:
    case MacroMessageId::SelectMacroToDelete:
    case MacroMessageId::EditCurrentDelay:
        return QUENLAR_TEXT("MacroMessagesEditing", "Macro Manager");
    default:
        return QUENLAR_TEXT("MacroMessages", "Macro Manager");
    }
}
} // namespace

// Each call builds both Texts afresh.
MacroMessage macroMessage(MacroMessageId id) {
    return {text(id), caption(id)};
}

} // namespace quenlar
