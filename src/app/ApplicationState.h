#pragma once
// The application object: everything the program's windows share for one run. main() owns it
// and hands it to the main window and the dialogs by reference; nothing here is global.

#include "device/HidLink.h"
#include "keymap/HostKeyRecord.h"
#include "keymap/KeyChanged.h"
#include "keymap/ProgramFolder.h"
#include "macro/MacroRecord.h"
#include "model/KeyNameTable.h"
#include "model/KeyboardState.h"
#include "model/Language.h"
#include "model/UserPrompts.h"
#include "model/WaitControl.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quenlar {

// The firmware version packaged with the program (VER.bin); 0.0 when the file is missing.
struct PackagedVersion {
    uint8_t major = 0;
    uint8_t minor = 0;
};

struct ApplicationState {
    ApplicationState(Language interfaceLanguage, DataPaths dataPaths)
        : language(interfaceLanguage), paths(std::move(dataPaths)) {}

    Language language;
    DataPaths paths;

    KeyboardImages images;       // the working image and the one last synced with the keyboard
    HostKeyRecordImages records; // the host-run key records, working and last synced
    MacroTable macros{};         // the macro library (MacroDefine.bin)
    KeyNameTable keyNames;
    KeyChangedFlags keyChanged{}; // 1 = the key carries an assignment: the picture shows it lit

    DeviceInfo device{}; // the keyboard's firmware version as last read
    PackagedVersion packaged{};
    // The report-rate step the keyboard itself last reported or accepted; the refresh puts it
    // back into the working image (a profile does not choose the report rate).
    std::optional<uint8_t> keyboardReportRate;

    // keymap.bin and MacroDefine.bin as this window last loaded or saved them (whole images):
    // what tells another program's changes from the window's own (SharedDataFiles.h).
    std::vector<uint8_t> keymapBase;
    std::vector<uint8_t> macroBase;
    // Asked when the window and another program changed the same setting; without it the
    // window's value stays.
    UserPrompts *prompts = nullptr;
    // The waits of the work running on this state on the window's worker (the window's copy of
    // the state): the data folder's and the keyboard's lock, the keyboard's acknowledgements.
    WaitControl *waits = nullptr;
};

} // namespace quenlar
