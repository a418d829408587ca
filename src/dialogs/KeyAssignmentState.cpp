/*
 * Holds the key assignment dialog's decisions apart from any window. open loads a key's record
 * into the page, the texts and the request, and the window then forwards focus changes, captured
 * keys, page switches and Advance clicks to the handlers here. request_.category doubles as the
 * capture mode, so the focus handlers and showPage set it to start or stop capturing. save turns
 * the current page into the final request and passes every page through checkAssignment before the
 * dialog may close.
 */
#include "dialogs/KeyAssignmentState.h"

#include "keymap/ApplyAssignment.h"
#include "keymap/BasicFunction.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>

#include <algorithm>

namespace quenlar::dialogs {

namespace {
constexpr std::size_t kShortPathLimit = 13;
constexpr uint8_t kMacroKeyData = 4; // keyData byte 0 of a macro record
constexpr int kMaxCombinedKeys = 3;
constexpr const char *kJoin = "+ ";
} // namespace

// For example, "/home/a/music/song.mp3" has 22 characters, and its last separator before the final
// character is at 13, giving "../song.mp3". A path with no separator is returned unchanged.
std::u16string shortPathForField(std::u16string_view path, char16_t separator) {
    if (path.size() <= kShortPathLimit)
        return std::u16string(path);
    const std::size_t at = path.substr(0, path.size() - 1).rfind(separator);
    if (at == std::u16string_view::npos)
        return std::u16string(path);
    return u".." + std::u16string(path.substr(at));
}

// Everything is reset first, so nothing carries over from the key the state was last opened for.
void KeyAssignmentState::open(const HostKeyRecord &record, bool keyEnabled) {
    page_ = AssignmentPage::SingleCombine;
    request_ = AssignmentRequest{};
    singleText_.clear();
    combineText_.clear();
    keepLoaded_ = false;
    litRow_ = selectedRow_ = kNoRow;
    macroSelection_.reset();
    focusAtOpen_.reset();

    if (record.category == static_cast<uint8_t>(AssignmentCategory::Basic)) {
        const KeyAction stored{record.keyData[0], record.keyData[1], record.keyData[2], record.keyData[3]};
        // The function name is set only when the stored four bytes match a catalogue entry.
        if (const auto function = findBasicFunction(stored))
            request_.functionName = function->englishName;
    }

    // The record's category is copied as a raw number. The switch maps 0 Single, 1 Combine, 2
    // Macro page, 3 Basic page, and 4 to 7 Advance rows 0 to 3.
    request_.category = static_cast<AssignmentCategory>(record.category);
    request_.keyCount = record.keyCount;
    switch (record.category) {
    case 0:
        singleText_ = name(record.keyData[0]);
        request_.capturedKeys = record.keyData;
        request_.keyCount = 1;
        // keepLoaded_ lets the edit's first focus after opening keep the loaded keys instead of
        // clearing them (see singleEditFocused).
        keepLoaded_ = true;
        focusAtOpen_ = AssignmentCategory::Single;
        break;
    case 1:
        // Zero bytes are skipped. For example, keyData {A, 0, B} gives "A+ B".
        for (int i = 0; i < kMaxCombinedKeys; ++i) {
            if (record.keyData[i] == 0)
                continue;
            if (!combineText_.empty())
                combineText_ += kJoin;
            combineText_ += name(record.keyData[i]);
        }
        request_.capturedKeys = record.keyData;
        keepLoaded_ = true;
        focusAtOpen_ = AssignmentCategory::Combine;
        break;
    case 2:
        // The Macro page opens only when byte 0 is 4; otherwise the Single/Combine page stays.
        // Byte 2 is the macro's index.
        if (record.keyData[0] == kMacroKeyData) {
            page_ = AssignmentPage::Macro;
            macroSelection_ = record.keyData[2];
        }
        break;
    case 3:
        page_ = AssignmentPage::Basic;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        page_ = AssignmentPage::Advance;
        request_.actionPath = record.actionPathText();
        selectedRow_ = record.category - 4;
        break;
    default:
        break;
    }
    // The box is the inverse of the key's enable bit.
    disableBox_ = !keyEnabled;
    request_.keyEnabled = keyEnabled;
}

// Only Single and Combine modes react; any other category ignores the key. Single replaces its one
// key. Combine appends: after A, B, C (count 3), a fourth key D resets the count and becomes the
// only key, "D".
void KeyAssignmentState::hookKey(uint8_t vk) {
    AssignmentRequest &r = request_;
    if (r.category == AssignmentCategory::Single) {
        r.capturedKeys[0] = vk;
        r.keyCount = 1;
        singleText_ = name(vk);
    } else if (r.category == AssignmentCategory::Combine) {
        // A fourth key starts a new combination (so does any count a damaged record left).
        if (r.keyCount >= kMaxCombinedKeys || r.keyCount < 0) {
            r.keyCount = 0;
            r.capturedKeys.fill(0);
        }
        r.capturedKeys[r.keyCount] = vk;
        combineText_.clear();
        for (int i = 0; i < r.keyCount; ++i)
            combineText_ += name(r.capturedKeys[i]) + kJoin;
        combineText_ += name(vk);
        ++r.keyCount;
    }
}

void KeyAssignmentState::clearCapture() {
    request_.capturedKeys.fill(0);
    request_.keyCount = 0;
}

// The first focus after opening a Single record keeps its key and clears the flag. Any other focus
// switches to Single mode, drops the captured keys and empties the Combine text.
void KeyAssignmentState::singleEditFocused() {
    if (keepLoaded_ && request_.category == AssignmentCategory::Single) {
        keepLoaded_ = false;
        return;
    }
    request_.category = AssignmentCategory::Single;
    clearCapture();
    combineText_.clear();
}

// This mirrors singleEditFocused for Combine: it keeps a loaded combination once, otherwise
// switches mode and empties the Single text.
void KeyAssignmentState::combineEditFocused() {
    if (keepLoaded_ && request_.category == AssignmentCategory::Combine) {
        keepLoaded_ = false;
        return;
    }
    request_.category = AssignmentCategory::Combine;
    clearCapture();
    singleText_.clear();
}

void KeyAssignmentState::deleteAll() {
    combineText_.clear();
    clearCapture();
}

// Coming back to Single/Combine from another page starts fresh in Single mode. Macro and Basic
// always stop capturing, even when re-shown. Advance always unlights the row but keeps the chosen
// row when it was already showing.
bool KeyAssignmentState::showPage(AssignmentPage page) {
    const bool changed = page != page_;
    switch (page) {
    case AssignmentPage::SingleCombine:
        if (changed) {
            clearCapture();
            singleText_.clear();
            combineText_.clear();
            request_.category = AssignmentCategory::Single;
            litRow_ = selectedRow_ = kNoRow;
        }
        break;
    case AssignmentPage::Macro:
    case AssignmentPage::Basic:
        request_.category = AssignmentCategory::None;
        litRow_ = selectedRow_ = kNoRow;
        break;
    case AssignmentPage::Advance:
        litRow_ = kNoRow;
        if (changed) {
            clearCapture();
            singleText_.clear();
            combineText_.clear();
            request_.category = AssignmentCategory::None;
            selectedRow_ = kNoRow;
        }
        break;
    }
    page_ = page;
    return changed;
}

// Only the captured keys are dropped; texts, page and box stay.
void KeyAssignmentState::cancel() {
    clearCapture();
}

KeyAssignmentState::SaveResult KeyAssignmentState::save(int macroSelection, const std::optional<TreeChoice> &tree) {
    AssignmentRequest &r = request_;
    switch (page_) {
    case AssignmentPage::SingleCombine: {
        r.keyEnabled = !disableBox_;
        // The keys captured, counted from the start; a damaged record cannot make more than three.
        int count = 0;
        // Keys are counted from the start up to the first zero. For example, {A, B, 0, C} counts
        // 2. More than three are cut to three.
        while (count < kCapturedKeysSize && r.capturedKeys[count] != 0)
            ++count;
        if (count > kMaxCombinedKeys) {
            std::fill(r.capturedKeys.begin() + kMaxCombinedKeys, r.capturedKeys.end(), uint8_t{0});
            count = kMaxCombinedKeys;
        }
        r.keyCount = count;
        // With no key captured, the key is restored instead.
        if (count == 0)
            r.category = AssignmentCategory::RestoreKey;
        break;
    }
    case AssignmentPage::Macro:
        r.category = AssignmentCategory::Macro;
        r.macroIndex = macroSelection;
        // With no macro selected, the key is restored and enabled, whatever the Disable box says.
        if (macroSelection < 0) {
            r.macroIndex = -1;
            r.keyEnabled = true;
            r.category = AssignmentCategory::RestoreKey;
        } else {
            r.keyEnabled = !disableBox_;
        }
        break;
    case AssignmentPage::Basic:
        r.category = AssignmentCategory::Basic;
        if (!tree || tree->isGroup || tree->text.empty())
            return {Outcome::Stay,
                    QCoreApplication::translate("quenlar::dialogs::KeyAssignmentDialog", "Please select Sub item")
                        .toStdString()};
        r.functionName = tree->text;
        r.keyEnabled = !disableBox_;
        break;
    // The category stays as the cells left it: browseChosen sets 4 + row, and clickOutsideCells
    // sets RestoreKey while no row is chosen.
    case AssignmentPage::Advance:
        r.keyEnabled = !disableBox_;
        break;
    }
    // What cannot be stored is refused here, before the dialog closes.
    if (Result checked = checkAssignment(r); !checked)
        return {Outcome::Stay, translatedUtf8(checked.message())};
    return {Outcome::Ok, {}};
}

// The row becomes selected and its path is cleared, but the category is left unchanged.
void KeyAssignmentState::clickRadio(int row) {
    litRow_ = selectedRow_ = row;
    request_.actionPath.clear();
}

void KeyAssignmentState::browseChosen(int row, const std::u16string &path) {
    selectedRow_ = row;
    request_.category = static_cast<AssignmentCategory>(4 + row);
    request_.actionPath = path;
}

// A click outside the cells matters only while no row holds a path; then the key is set to be
// restored.
void KeyAssignmentState::clickOutsideCells() {
    if (selectedRow_ == kNoRow) {
        litRow_ = kNoRow;
        request_.category = AssignmentCategory::RestoreKey;
    }
}

} // namespace quenlar::dialogs
