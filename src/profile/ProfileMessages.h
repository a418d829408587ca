#pragma once
// The texts the profile store shows. The caption of every one is profileCaption().

#include "model/Text.h"

namespace quenlar {

enum class ProfileMessage {
    SixProfiles, // New with six profiles
    SelectToSave,
    SelectToOpen,
    SelectToCopy,
    KeepOne, // Delete with one profile
    SelectToDelete,
    ConfirmDelete,    // asked with OK and Cancel
    NameLeavesFolder, // a typed name with "/", "\" or ".."
    NameEmpty,
    NameControlCharacter, // a typed name with a line break or another control character
    NameTooLong,          // a typed name whose file name is longer than the system allows
    NameTaken,            // a file of the new name exists outside the list
    CannotWrite,
    CannotRead,
    CannotDelete,
    CannotRename,
    NotAConfiguration, // a file to load or copy is not a sound configuration; the detail names the problem
    KeptAside,         // a damaged profile file about to be replaced was renamed; the detail is its new path
};

Text profileMessage(ProfileMessage message);
Text profileCaption();

} // namespace quenlar
