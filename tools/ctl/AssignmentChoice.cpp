/*
 * Turns the words after ACTION of the assign command into an AssignmentChoice, then into the
 * AssignmentRequest the key dialog would produce for it. Each choice function checks one kind of
 * argument: key names against the keyboard's name table, combinations split on +, basic-function
 * names in English or Chinese, macro numbers or host-action paths. A failure is reported as
 * nullopt with a message in error. dialogRequest starts from the key's stored record and enable
 * bit, as the dialog does when it opens, and overwrites only what the choice changes. disable and
 * enable instead rebuild the page the record was saved from.
 */
#include "AssignmentChoice.h"

#include "CtlSupport.h"
#include "CtlTexts.h"
#include "PathText.h"

#include "keymap/BasicFunction.h"
#include "keymap/Utf16.h"
#include "model/KeyTable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace quenlar::ctl {

namespace {

// Parses a key name to a virtual key and also refuses keys whose usage in names is zero, so every
// key a choice holds has a code on this keyboard; a parse failure keeps the message
// parseVirtualKey wrote.
std::optional<uint8_t> deviceKey(const std::string &text, const KeyNameTable &names, std::string &error) {
    const auto vk = parseVirtualKey(text, names, error);
    if (!vk)
        return std::nullopt;
    if (names.usage(*vk) == 0) {
        error = "key \"" + text + "\" has no code on this keyboard";
        return std::nullopt;
    }
    return vk;
}

// Each search starts one character past the start of a part, so a part may itself be "+".
// "LCtrl+C" gives {"LCtrl","C"}; in "LCtrl++" the + at 5 splits, the next search starts at 7 and
// finds none, giving {"LCtrl","+"}; "A+" gives {"A",""}, and the empty part is left to the key
// parser.
std::vector<std::string> splitOnPlus(const std::string &text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // "+" on its own is the name of the numeric-pad plus key.
        std::size_t plus = text.find('+', start == text.size() ? start : start + 1);
        if (plus == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
}

} // namespace

std::optional<AssignmentChoice> keyChoice(const std::string &key, const KeyNameTable &names, std::string &error) {
    const auto vk = deviceKey(key, names, error);
    if (!vk)
        return std::nullopt;
    AssignmentChoice choice;
    choice.kind = AssignmentChoice::Kind::Key;
    choice.keys = {*vk};
    return choice;
}

std::optional<AssignmentChoice> comboChoice(const std::string &keys, const KeyNameTable &names, std::string &error) {
    const auto parts = splitOnPlus(keys);
    // "LCtrl+Alt+Del+X" splits into four parts and is refused here before any key is parsed; a
    // single name without + gives one part and is refused too.
    if (parts.size() < 2 || parts.size() > 3) {
        error = "a combination has two or three keys joined by +, such as LCtrl+C";
        return std::nullopt;
    }
    AssignmentChoice choice;
    choice.kind = AssignmentChoice::Kind::Combo;
    // Parts are checked in order, and the first one deviceKey refuses ends the loop with its
    // message.
    for (const auto &part : parts) {
        const auto vk = deviceKey(part, names, error);
        if (!vk)
            return std::nullopt;
        choice.keys.push_back(*vk);
    }
    return choice;
}

std::optional<AssignmentChoice> basicChoice(const std::string &name, Language language, std::string &error) {
    // A name is taken in English or in Chinese, whatever the language of the messages.
    auto function = findBasicFunction(name);
    if (!function)
        function = findBasicFunction(name, [](const Text &text) { return textIn(Language::Chinese, text); });
    if (!function) {
        // The refusal lists every catalogue name in the message language.
        error = "no basic function called \"" + name + "\"; they are:";
        for (const auto &f : basicFunctions())
            error += std::string(" \"") + textIn(language, f.name()) + "\"";
        return std::nullopt;
    }
    AssignmentChoice choice;
    choice.kind = AssignmentChoice::Kind::Basic;
    choice.functionName = function->englishName;
    return choice;
}

std::optional<AssignmentChoice> macroChoice(const std::string &number, std::string &error) {
    AssignmentChoice choice;
    // from_chars must consume the whole word: "12a" stops at "a" and is refused, "" and values
    // beyond int give an error code, and "-3", which from_chars accepts for int, is refused by the
    // sign check.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), choice.macro);
    if (ec != std::errc{} || end != number.data() + number.size() || choice.macro < 0) {
        error = "bad macro number \"" + number + "\"";
        return std::nullopt;
    }
    choice.kind = AssignmentChoice::Kind::Macro;
    return choice;
}

std::optional<AssignmentChoice> hostActionChoice(AssignmentCategory category, const std::string &path,
                                                 Language language, std::string &error) {
    if (path.empty()) {
        error = "the path is empty";
        return std::nullopt;
    }
    std::error_code ec;
    // The non-throwing overload; when it fails, the path is kept as typed instead of being made
    // absolute.
    const auto absolute = std::filesystem::absolute(path, ec);
    AssignmentChoice choice;
    choice.kind = AssignmentChoice::Kind::HostAction;
    choice.hostAction = category;
    // lexically_normal drops "." and ".." parts: "./s/../a.wav" given in /home/u becomes
    // "/home/u/a.wav".
    choice.path = ec ? path : absolute.lexically_normal().string();
    // error is overwritten either way, so on success it is left empty.
    error = pathTextRefusal(choice.path, language);
    if (!error.empty())
        return std::nullopt;
    return choice;
}

std::optional<AssignmentRequest> dialogRequest(int key, const AssignmentChoice &choice, const KeyboardState &state,
                                               const HostKeyRecords &records, std::string &error) {
    const KeyTableEntry &entry = keyAt(key);
    const HostKeyRecord &record = records[key];
    AssignmentRequest request;
    // As the dialog opens: the record's category and captured keys, the Disable box from the mask.
    request.category = static_cast<AssignmentCategory>(record.category);
    request.keyCount = record.keyCount;
    request.keyEnabled = state.enableBit(entry.enableBit);

    using Kind = AssignmentChoice::Kind;
    switch (choice.kind) {
    case Kind::Key:
    case Kind::Combo:
        // Old captured keys are zeroed first, so a two-key combo over a stored three-key one
        // leaves no third key behind.
        request.capturedKeys.fill(0);
        std::copy(choice.keys.begin(), choice.keys.end(), request.capturedKeys.begin());
        request.keyCount = static_cast<int32_t>(choice.keys.size());
        request.category = choice.kind == Kind::Key ? AssignmentCategory::Single : AssignmentCategory::Combine;
        return request;
    case Kind::Basic:
        request.category = AssignmentCategory::Basic;
        request.functionName = choice.functionName;
        return request;
    case Kind::Macro:
        request.category = AssignmentCategory::Macro;
        request.macroIndex = choice.macro;
        return request;
    case Kind::HostAction:
        request.category = choice.hostAction;
        request.actionPath = utf8ToUtf16(choice.path);
        return request;
    // Default keeps the record's category and marks the request with kRestoreDefaultKeyCount in
    // place of a real count.
    case Kind::Default:
        request.keyCount = kRestoreDefaultKeyCount;
        return request;
    case Kind::Disable:
    case Kind::Enable:
        break;
    }

    // disable / enable: Save on the page the dialog opened on, with everything as it was loaded.
    request.keyEnabled = choice.kind == Kind::Enable;
    // Counts the key bytes before the first zero byte; with no zero it is the whole array length.
    const auto leadingKeys = [&] {
        const auto end = std::find(record.keyData.begin(), record.keyData.end(), uint8_t{0});
        return static_cast<int32_t>(end - record.keyData.begin());
    };
    switch (record.category) {
    // Records of categories 0 and 1 go back with their stored bytes; when no key byte was stored
    // the category becomes RestoreKey.
    case 0:
    case 1:
        request.capturedKeys = record.keyData;
        request.keyCount = leadingKeys();
        request.category =
            request.keyCount == 0 ? AssignmentCategory::RestoreKey : static_cast<AssignmentCategory>(record.category);
        return request;
    case 2:
        // Only when the first key-data byte is 4 is the record rebuilt as a macro, with its third
        // byte as the macro index; anything else falls back to RestoreKey with no keys.
        if (record.keyData[0] == 4) {
            request.category = AssignmentCategory::Macro;
            request.macroIndex = record.keyData[2];
        } else {
            // The dialog stays on its first page with nothing captured.
            request.keyCount = 0;
            request.category = AssignmentCategory::RestoreKey;
        }
        return request;
    case 3: {
        // The first four key-data bytes form the KeyAction looked up in the catalogue; when none
        // matches there is no name to put in the request, so the whole request fails with error.
        const auto function =
            findBasicFunction(KeyAction{record.keyData[0], record.keyData[1], record.keyData[2], record.keyData[3]});
        if (!function) {
            error = "the key's basic function is not in the catalogue; give it another action first";
            return std::nullopt;
        }
        request.category = AssignmentCategory::Basic;
        request.functionName = function->englishName;
        return request;
    }
    case 4:
    case 5:
    case 6:
    case 7:
        // Categories 4 to 7 keep the record's category from the seeding above and only carry the
        // stored path text back.
        request.actionPath = record.actionPathText();
        return request;
    default:
        // A category no version of the program stores: nothing is selected anywhere.
        request.keyCount = 0;
        request.category = AssignmentCategory::RestoreKey;
        return request;
    }
}

} // namespace quenlar::ctl
