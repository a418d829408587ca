/*
 * Keeps the macro manager's state between the window and the working MacroTable. open copies the
 * master table and selects the first macro. selectMacro and loadMacroIntoList rebuild buffer_ and
 * lines_ from a record, and storeCurrentMacro writes the buffer and the options back. The key hook
 * is installed on demand by ensureHookInstalled and taken down by removeHookIfActive, which also
 * drops held-key reservations. The loop field is kept as text and parsed by loopFieldValue
 * whenever the selected record's loopCount is set from it.
 */
#include "macro/MacroEditSession.h"

#include "macro/MacroLibrary.h"

#include <algorithm>
#include <cassert>

namespace quenlar {

MacroEditSession::MacroEditSession(const KeyNameTable &keyNames, UserPrompts &prompts, MacroKeyHook &hook,
                                   MacroClock clock)
    : keyNames_(keyNames), prompts_(prompts), hook_(hook), clock_(std::move(clock)),
      table_(std::make_unique<MacroTable>()) {
    assert(clock_);
}

MacroEditSession::~MacroEditSession() {
    // The session must not leave the hook installed after it ends.
    removeHookIfActive();
}

void MacroEditSession::open(const MacroTable &master) {
    // Every recording and capture state is reset before the copy, so nothing from an earlier use
    // of the session carries over.
    removeHookIfActive();
    recording_ = false;
    delayMode_ = false;
    loopMode_ = false;
    lastKeyLine_.clear();
    capturePending_ = false;
    captureHoldsPress_ = false;
    *table_ = master;
    selectedMacro_.reset();
    buffer_.clear();
    lines_.clear();
    selectedLine_.reset();
    loopFieldText_.clear();
    // With no named macros, nothing is selected and the list stays empty.
    if (macroCount() == 0)
        return;
    // The first macro shows its stored loop count as it is, even 0 (and keeps it).
    selectedMacro_ = 0;
    const MacroRecord &first = (*table_)[0];
    // selectedMacro_ is already 0, so this writes the parsed field back into record 0; that leaves
    // its count as stored, 0 included.
    setLoopFieldText(std::to_string(first.loopCount));
    loopMode_ = first.loopCount > 1;
    delayMode_ = (first.delayFlag & kDelayFlagBit) != 0;
    loadMacroIntoList(0);
}

const MacroTable &MacroEditSession::accept() {
    removeHookIfActive();
    recording_ = false;
    // The field is taken in only with looping on; otherwise the record keeps the count already
    // written.
    if (loopMode_ && selectedMacro_)
        (*table_)[*selectedMacro_].loopCount = loopFieldValue();
    return *table_;
}

void MacroEditSession::close() {
    removeHookIfActive();
    recording_ = false;
}

std::u16string_view MacroEditSession::macroName(int index) const {
    assert(index >= 0 && index < macroCount());
    return (*table_)[index].nameView();
}

void MacroEditSession::selectMacro(std::optional<int> index) {
    assert(!index || (*index >= 0 && *index < macroCount()));
    // A pending capture points at a line of the macro that is being left.
    if (capturePending_)
        cancelCapture();
    // Reservations for recorded keys still held are dropped with the macro being left.
    heldKeys_.clear();
    selectedMacro_ = index;
    lines_.clear();
    selectedLine_.reset();
    if (!index) {
        buffer_.clear();
        return;
    }
    const MacroRecord &record = (*table_)[*index];
    delayMode_ = (record.delayFlag & kDelayFlagBit) != 0;
    // A stored 0 shows as 1 with looping off, and the macro's count follows what the field shows,
    // as after every change of the field.
    loopMode_ = record.loopCount > 1;
    // E.g. a stored 0 sets the field to "1", so the record's count becomes 1; a stored 5 stays 5
    // and turns looping on.
    setLoopFieldText(std::to_string(record.loopCount == 0 ? 1 : record.loopCount));
    loadMacroIntoList(*index);
}

bool MacroEditSession::newMacro() {
    const std::optional<int> index = appendNewMacro(*table_);
    if (!index)
        return false;
    cancelCapture();
    selectedMacro_ = index;
    lines_.clear();
    selectedLine_.reset();
    buffer_.clear();
    recording_ = false;
    delayMode_ = false;
    setLoopFieldText("1");
    removeHookIfActive();
    loopMode_ = false;
    return true;
}

void MacroEditSession::deleteMacro() {
    const MacroMessage question = macroMessage(MacroMessageId::ConfirmDelete);
    // Confirmation comes before the selection check, so with nothing selected the user confirms
    // and is then told to select a macro.
    if (!prompts_.confirm(question.text, question.caption))
        return;
    if (!selectedMacro_) {
        inform(MacroMessageId::SelectMacroToDelete);
        return;
    }
    const int selected = *selectedMacro_;
    const int count = macroCount();
    removeMacro(*table_, selected);
    selectedMacro_.reset();
    // Selects the macro now at the removed index, or the new last one; e.g. removing index 4 of 5
    // selects min(4, 3) = 3.
    if (count >= 2)
        selectMacro(std::min(selected, count - 2));
    else
        selectMacro(std::nullopt);
    removeHookIfActive();
    recording_ = false;
}

bool MacroEditSession::renameMacro(int index, std::u16string_view name) {
    assert(index >= 0 && index < macroCount());
    if (!isValidMacroName(name)) {
        inform(MacroMessageId::BadMacroName);
        return false;
    }
    setMacroName((*table_)[index], name);
    // The renamed macro becomes the selected one, with its own events in the list, so that the
    // next edit is stored into the macro the list shows.
    if (selectedMacro_ != index)
        selectMacro(index);
    return true;
}

void MacroEditSession::toggleLoopMode() {
    loopMode_ = !loopMode_;
    // Turning looping off resets the selected record's count to 1 through the field; turning it on
    // leaves the field as it is.
    if (!loopMode_)
        setLoopFieldText("1");
}

void MacroEditSession::setLoopFieldText(std::string text) {
    loopFieldText_ = std::move(text);
    // With no macro selected, only the text changes.
    if (selectedMacro_)
        (*table_)[*selectedMacro_].loopCount = loopFieldValue();
}

uint16_t MacroEditSession::loopFieldValue() const {
    // Read as a decimal number up to the first non-digit and cut to 16 bits; empty gives 0.
    uint32_t value = 0;
    for (char c : loopFieldText_) {
        if (c < '0' || c > '9')
            break;
        // Masking after each digit keeps the value within 16 bits: "70000" gives 4464, "65536"
        // gives 0 and "12a3" gives 12.
        value = (value * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
    }
    return static_cast<uint16_t>(value);
}

void MacroEditSession::loadMacroIntoList(int index) {
    assert(index >= 0 && index < kMacroRecordCount);
    const MacroRecord &record = (*table_)[index];
    // fillEditBuffer reframes the record's streams only in the buffer; the record itself changes
    // only through storeCurrentMacro.
    fillEditBuffer(buffer_, record.deviceEvents, record.hostEvents);
    refreshLines();
    // The old selection index may not exist in the new list, so no line stays selected.
    selectedLine_.reset();
}

void MacroEditSession::storeCurrentMacro() {
    if (!selectedMacro_)
        return;
    MacroRecord &record = (*table_)[*selectedMacro_];
    // With looping off, the stored count is 1 whatever the field says.
    record.loopCount = loopMode_ ? loopFieldValue() : uint16_t{1};
    record.delayFlag = delayMode_ ? kDelayFlagBit : uint8_t{0};
    record.deviceEvents = buffer_.deviceEvents;
    record.hostEvents = buffer_.hostEvents;
}

void MacroEditSession::inform(MacroMessageId id) {
    const MacroMessage message = macroMessage(id);
    prompts_.inform(message.text, message.caption);
}

void MacroEditSession::removeHookIfActive() {
    if (hookActive_) {
        hook_.remove();
        hookActive_ = false;
    }
    // Releases that can no longer arrive need no room.
    heldKeys_.clear();
}

void MacroEditSession::ensureHookInstalled() {
    if (!hookActive_)
        hookActive_ = hook_.install();
}

void MacroEditSession::refreshLines() {
    // Lines are rebuilt whole from the buffer; callers adjust selectedLine_ themselves.
    lines_ = buildEventLines(buffer_, keyNames_);
}

int MacroEditSession::reservedBytes() const {
    // E.g. two recorded keys held plus a capture holding its press reserve 2*kLongEventSize +
    // kShortEventSize bytes.
    return kLongEventSize * static_cast<int>(heldKeys_.size()) + (captureHoldsPress_ ? kShortEventSize : 0);
}

} // namespace quenlar
