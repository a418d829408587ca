/*
 * Holds the table of quenlar-ctl's commands, in the order the entries are written here. Each entry
 * gives a command's name, its one-line summary, its full help text and the run function for that
 * command. Every help text begins with the command's usage line, followed by the meaning of its
 * arguments. Most of them then end with an "Examples:" block whose lines are indented two blanks.
 * Adding a command means adding one entry here; the help strings are plain text, and nothing in
 * this table checks the ranges or forms they describe.
 */
#include "Commands.h"

namespace quenlar::ctl {

// Returns the one shared table by reference, so a caller can walk every command or look one up by
// name without a copy per call. The order of the entries is the order in which walking them meets
// the commands. Fifteen commands are listed, from status to udev-rules. Changing a name here
// changes what a user types, because the name is the command word itself. The summaries are short
// phrases and the helps are complete paragraphs, so the two should not be swapped when editing an
// entry.
const std::vector<CommandEntry> &commands() {
    // The table is a function-local static: it is built on the first call, with initialisation
    // that C++ makes thread-safe, and it is never rebuilt. Adjacent string literals join into one
    // string, so each help text is a single string whose lines are separated by embedded newlines.
    // In the examples, '#FF0000' is quoted because a shell would otherwise read # as the start of
    // a comment, and "Caps Lock" is quoted because of its blank. The key range 0-112 in assign's
    // help is written out here, and parseKey's label error also hard-codes it.
    static const std::vector<CommandEntry> table = {
        {"status", "read the keyboard and describe its configuration", "status\n  Reads the keyboard and describes its configuration.\n"
         "Examples:\n"
         "  quenlar-ctl status\n", runStatus},
        {"dump", "print every field as JSON", "dump --json\n  Reads the keyboard and prints every field as JSON.\n"
         "Examples:\n"
         "  quenlar-ctl dump --json\n", runDump},
        {"set", "change lighting and options and write them",
         "set FIELD=VALUE ...\n  Changes settings and writes them to the keyboard. Fields: lightEffect (code or name such as\n"
         "  Wave), lightSpeed 0-9, lightBrightness 0-50, lightColour 1-8, lightDirection 1-4, gameMode 0-1,\n"
         "  winLock 0-1, responseTime 1-10, reportRate 0-3. Exits 0 only when the keyboard acknowledged every step.\n"
         "Examples:\n"
         "  quenlar-ctl set lightEffect=Wave lightBrightness=40\n"
         "  quenlar-ctl set gameMode=1 winLock=1\n",
         runSet},
        {"apply", "write the configuration of a keymap.bin or profile file",
         "apply [FILE]\n  Writes the keyboard configuration held in a keymap.bin or profile file to the keyboard; without\n"
         "  FILE, the working configuration (keymap.bin of the data folder), with the macros and key functions\n"
         "  that the macro, assign and profile commands left there. A file that is not a configuration (its\n"
         "  size, a value out of range) is refused with its first bad field, and nothing is sent; one that leaves\n"
         "  keys without any function is sent only with --yes.\n"
         "Examples:\n"
         "  quenlar-ctl profile new\n"
         "  quenlar-ctl profile save Profile_1 --export=saved.bin\n"
         "  quenlar-ctl apply saved.bin\n"
         "  quenlar-ctl apply\n", runApply},
        {"reset", "restore the keyboard's factory settings", "reset\n  Restores the keyboard's factory settings.\n"
         "Examples:\n"
         "  quenlar-ctl reset\n", runReset},
        {"probe", "exit 0 when a keyboard is plugged in", "probe\n  Exits 0 when a keyboard is plugged in, 1 otherwise.\n"
         "Examples:\n"
         "  quenlar-ctl probe\n", runProbe},
        {"assign", "give a key another function",
         "assign KEY ACTION\n"
         "  KEY: a key label of the keyboard picture (F1, Esc, Q) or its index 0-112.\n"
         "  ACTION:\n"
         "    key VK                  another key (a virtual-key code, or a key name such as F1 or LCtrl)\n"
         "    combo VK+VK[+VK]        a combination, such as LCtrl+C\n"
         "    basic NAME              a media or shortcut function, such as Vol+ or Mute (either language)\n"
         "    macro N                 macro N of quenlar-ctl macro list (0-31)\n"
         "    sound|program|file|folder PATH   the computer plays, starts or opens PATH (quenlar-ctl listen)\n"
         "    default                 the key's factory function\n"
         "    disable | enable        switch the key off or on, keeping its function\n"
         "  Saves keymap.bin as the key assignment dialog does, then writes the keyboard.\n"
         "Examples:\n"
         "  quenlar-ctl assign F5 basic Vol+\n"
         "  quenlar-ctl assign \"Caps Lock\" key LCtrl\n"
         "  quenlar-ctl assign Q combo LCtrl+C\n"
         "  quenlar-ctl assign F6 folder ~/Music\n"
         "  quenlar-ctl assign F7 file ~/notes.txt\n"
         "  quenlar-ctl macro new\n"
         "  quenlar-ctl assign F8 macro 0\n"
         "  quenlar-ctl assign F9 disable\n"
         "  quenlar-ctl assign F9 enable\n"
         "  quenlar-ctl assign Esc default\n",
         runAssign},
        {"macro", "list, show, create, delete, rename, import and export macros",
         "macro list                        the macros, numbered from 0\n"
         "macro show N                      the event lines of macro N, as the macro manager shows them\n"
         "macro new                         a new empty macro\n"
         "macro delete N                    delete macro N (asks; --yes confirms)\n"
         "macro rename N NAME               give macro N another name\n"
         "macro import FILE [--name=NAME]   a new macro from a text file of event lines\n"
         "macro export N FILE               write the event lines of macro N to FILE\n"
         "  Changes are saved like the macro manager's OK (MacroDefine.bin and the macro slots in keymap.bin);\n"
         "  quenlar-ctl apply sends them to the keyboard.\n"
         "Examples:\n"
         "  quenlar-ctl macro new\n"
         "  quenlar-ctl macro rename 0 Greeting\n"
         "  quenlar-ctl macro import greeting.txt --name=Hello\n"
         "  quenlar-ctl macro show 1\n"
         "  quenlar-ctl macro export 1 hello.txt\n"
         "  quenlar-ctl macro list\n"
         "  quenlar-ctl macro delete 0 --yes\n",
         runMacro},
        {"profile", "manage the six stored configurations",
         "profile list                      the profiles\n"
         "profile new                       a new profile\n"
         "profile copy NAME                 a copy of profile NAME\n"
         "profile delete NAME               delete profile NAME (asks; --yes confirms)\n"
         "profile rename OLD NEW            rename a profile\n"
         "profile save NAME [--export=FILE] store the working configuration (keymap.bin) in profile NAME\n"
         "profile load NAME [--from=FILE]   make profile NAME (or FILE, which is then stored in NAME) the working\n"
         "                                  configuration in keymap.bin\n"
         "Examples:\n"
         "  quenlar-ctl profile new\n"
         "  quenlar-ctl profile list\n"
         "  quenlar-ctl profile save Profile_1\n"
         "  quenlar-ctl profile copy Profile_1\n"
         "  quenlar-ctl profile rename Profile_1 Work\n"
         "  quenlar-ctl profile load Work\n"
         "  quenlar-ctl profile save Work --export=work.bin\n"
         "  quenlar-ctl profile load Work --from=work.bin\n"
         "  quenlar-ctl profile delete Work --yes\n",
         runProfile},
        {"paint", "colour keys of a custom lighting layer",
         "paint LAYER KEY COLOUR [KEY COLOUR ...]\n"
         "  LAYER 1-5 is the custom effect DIY1-DIY5; COLOUR is #RRGGBB, on (lit) or off (dark).\n"
         "  Writes the layer to the keyboard.\n"
         "Examples:\n"
         "  quenlar-ctl paint 1 Esc '#FF0000' Q on W off\n",
         runPaint},
        {"listen", "carry out host-action keys until interrupted",
         "listen\n  Runs the key event listener: keys assigned sound, program, file or folder open it on this\n"
         "  computer. Stops on Ctrl+C.\n",
         runListen},
        {"virtual", "press a key of the virtual keyboard",
         "virtual press KEY\n  With --device=virtual:STATE_FILE: presses KEY on the virtual keyboard; a quenlar-ctl listen\n"
         "  on the same state file carries out its host action.\n"
         "Examples:\n"
         "  quenlar-ctl --device=virtual:keyboard.state assign F5 folder ~/Music\n"
         "  quenlar-ctl --device=virtual:keyboard.state virtual press F5\n",
         runVirtual},
        {"doctor", "check the keyboard, its permissions and the system tray",
         "doctor\n  Tells whether a keyboard is plugged in, whether its two interfaces can be opened and, if not,\n"
         "  what to do; and whether a system tray is available. Exits 0 when the keyboard can be used.\n"
         "Examples:\n"
         "  quenlar-ctl doctor\n",
         runDoctor},
        {"report", "write a diagnostic report for a bug",
         "report FILE\n  Writes the program version, the platform, the devices found, the permission check, the\n"
         "  firmware version and a report trace of a read-all to FILE.\n"
         "Examples:\n"
         "  quenlar-ctl report quenlar-report.txt\n",
         runReport},
        {"udev-rules", "print the udev rule that gives the user access to the keyboard",
         "udev-rules\n  Prints the udev rule file that cmake --install puts in lib/udev/rules.d.\n"
         "Examples:\n"
         "  quenlar-ctl udev-rules\n", runUdevRules},
    };
    // The reference stays valid for the whole run, because the static lives until the program
    // exits. Callers may keep the reference or pointers into the table across calls, since it is
    // never rebuilt or resized. Any caller that needs a changed list has to copy it first, because
    // the table itself is const.
    return table;
}

} // namespace quenlar::ctl
