/*
 * Maps each ProfileMessage to its text, marked with QUENLAR_TEXT under the "ProfileMessages"
 * context so a catalogue can translate it, and gives the caption every notice is shown under. The
 * notices end in a line break because ProfileStore::tell appends its detail after the text, which
 * puts that detail on a line of its own. ConfirmDelete has no break: the store passes it to
 * confirm on its own, without a detail.
 */
#include "profile/ProfileMessages.h"

namespace quenlar {

Text profileMessage(ProfileMessage message) {
    switch (message) {
    case ProfileMessage::SixProfiles:
        return QUENLAR_TEXT("ProfileMessages", "Only Create Six Profile mostly\n");
    case ProfileMessage::SelectToSave:
        return QUENLAR_TEXT("ProfileMessages", "Please select a profile to Save\n");
    case ProfileMessage::SelectToOpen:
        return QUENLAR_TEXT("ProfileMessages", "Please select a profile to Open\n");
    case ProfileMessage::SelectToCopy:
        return QUENLAR_TEXT("ProfileMessages", "Please select a profile to copy\n");
    case ProfileMessage::KeepOne:
        return QUENLAR_TEXT("ProfileMessages", "Please keep a profile\n");
    case ProfileMessage::SelectToDelete:
        return QUENLAR_TEXT("ProfileMessages", "Please select a profile to delete\n");
    case ProfileMessage::ConfirmDelete:
        return QUENLAR_TEXT("ProfileMessages", "Delete current profile ?");
    case ProfileMessage::NameLeavesFolder:
        return QUENLAR_TEXT("ProfileMessages", "A profile name cannot contain \"/\", \"\\\" or \"..\"\n");
    case ProfileMessage::NameEmpty:
        return QUENLAR_TEXT("ProfileMessages", "Please enter a profile name\n");
    case ProfileMessage::NameControlCharacter:
        return QUENLAR_TEXT("ProfileMessages",
                            "A profile name cannot contain line breaks or other control characters\n");
    case ProfileMessage::NameTooLong:
        return QUENLAR_TEXT("ProfileMessages",
                            "The profile name is too long: a profile file name has at most 255 bytes\n");
    case ProfileMessage::NameTaken:
        return QUENLAR_TEXT("ProfileMessages", "A profile file of this name already exists\n");
    case ProfileMessage::CannotWrite:
        return QUENLAR_TEXT("ProfileMessages", "Cannot save the profile file\n");
    case ProfileMessage::CannotRead:
        return QUENLAR_TEXT("ProfileMessages", "Cannot read the profile file\n");
    case ProfileMessage::CannotDelete:
        return QUENLAR_TEXT("ProfileMessages", "Cannot delete the profile file\n");
    case ProfileMessage::CannotRename:
        return QUENLAR_TEXT("ProfileMessages", "Cannot rename the profile file\n");
    case ProfileMessage::NotAConfiguration:
        return QUENLAR_TEXT("ProfileMessages", "This file is not a keyboard configuration, so nothing was changed\n");
    case ProfileMessage::KeptAside:
        return QUENLAR_TEXT("ProfileMessages", "The profile file there could not be used; it was kept as:\n");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it gives an empty Text.
    return {};
}

// Every notice and question of the profile store is shown under this caption.
Text profileCaption() {
    return QUENLAR_TEXT("ProfileMessages", "Profile");
}

} // namespace quenlar
