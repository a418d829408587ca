/*
 * Runs the window's commands on ApplicationState and the HID link. Each one changes the working or
 * synced images and records, recomputes the key marks where the working side changed, and saves
 * keymap.bin through saveKeymapShared. Commits follow only a write the keyboard accepted, or a
 * keymap.bin that was written.
 */
#include "app/WindowCommands.h"

#include "app/SharedDataFiles.h"

#include "keymap/KeymapFile.h"
#include "model/FileIo.h"

#include <memory>

namespace quenlar {

PackagedVersion readPackagedVersion(const std::filesystem::path &file) {
    PackagedVersion version;
    const auto bytes = readWholeFile(file);
    // Offset 7 is read, so at least 8 bytes are needed; otherwise the version stays 0.0.
    if (!bytes || bytes->size() < 8)
        return version;
    // An ASCII digit minus '0': '2' at offset 5 and '3' at offset 7 give 2.3.
    version.major = static_cast<uint8_t>((*bytes)[5] - '0');
    version.minor = static_cast<uint8_t>((*bytes)[7] - '0');
    return version;
}

bool firmwareUpdateOffered(const VersionCopy &keyboard, PackagedVersion packaged) {
    const uint8_t major = keyboard[0], minor = keyboard[1];
    if (major == 1 && minor < 10)
        return false;
    // A keyboard at 2.3 is offered packaged 2.4 or 3.0, but not 2.3 or 1.9; a keyboard at 1.9 is
    // offered nothing.
    return packaged.major > major || (packaged.major == major && packaged.minor > minor);
}

ApplyOutcome applyChanges(ApplicationState &app, HidLink &link) {
    ApplyOutcome outcome;
    outcome.keyboardPresent = link.configOpen() && link.eventOpen();
    // Both handles must be open. Images and records are committed only when the write succeeded,
    // and the report rate is then taken from the synced image.
    if (outcome.keyboardPresent) {
        outcome.write = link.writeAll(app.images, app.waits);
        if (outcome.write.result.ok()) {
            app.images.commit();
            app.records.commit();
            app.keyboardReportRate = app.images.synced.reportRate;
        }
    } else {
        outcome.write.result = LinkResult::fail(LinkFailure::NoKeyboard, "WriteAll");
    }
    outcome.saved = saveKeymapShared(app, app.images.working, app.records.working);
    return outcome;
}

Result takeKeyboardChanges(ApplicationState &app, const KeyboardState &read) {
    app.images.takeKeyboard(read);
    app.keyboardReportRate = read.reportRate;
    recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
    return saveKeymapShared(app, app.images.working, app.records.working);
}

ElsewhereOutcome takeChangesMadeElsewhere(ApplicationState &app, HidLink &link) {
    ElsewhereOutcome outcome;
    // With no open config handle, or no change flagged elsewhere, the default outcome reads as
    // success with nothing taken.
    if (!link.configOpen() || !link.keyboardChangedElsewhere())
        return outcome;
    const ReadAllOutcome read = link.readAll(app.images.working, app.waits);
    outcome.read = read.result;
    if (!read.result.ok())
        return outcome;
    (void)takeKeyboardChanges(app, read.state); // keymap.bin that cannot be written: the next save tries again
    // The device information is replaced only after a successful read.
    app.device = read.device;
    outcome.taken = true;
    return outcome;
}

Result revertChanges(ApplicationState &app) {
    app.images.revert();
    app.records.revert();
    recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
    return saveKeymapShared(app, app.images.working, app.records.working);
}

FactoryResetOutcome factoryReset(ApplicationState &app, HidLink &link) {
    FactoryResetOutcome outcome;
    if (!link.configOpen()) {
        outcome.reset.sent = LinkResult::fail(LinkFailure::NoKeyboard, "FactoryReset");
        return outcome;
    }
    KeyboardState state;
    // The reset fills a local state, so a failed reset leaves the working image untouched.
    outcome.reset = link.factoryReset(app.images.synced, state, app.waits);
    if (!outcome.reset.ok())
        return outcome;
    app.images.working = state;
    app.keyboardReportRate = state.reportRate;
    app.keyChanged.fill(0);
    app.records.working = HostKeyRecords{};
    fillVirtualKeys(app.records.working);
    // Commit only together with a keymap.bin that says the same.
    outcome.saved = saveKeymapShared(app, app.images.working, app.records.working);
    if (outcome.saved.ok()) {
        app.images.commit();
        app.records.commit();
    }
    return outcome;
}

Result saveSyncedKeymap(ApplicationState &app) {
    KeyboardState state = app.images.synced;
    // The save is given copies of the synced image and records, leaving the application's own
    // untouched.
    auto records = std::make_unique<HostKeyRecords>(app.records.synced);
    return saveKeymapShared(app, state, *records);
}

Result refreshData(ApplicationState &app, HidLink &link, bool withLighting) {
    // When the rate cannot be read, the last rate the keyboard reported is put back, if there is
    // one; a failed lighting read is ignored.
    if (link.getReportRate(app.images.working, app.waits))
        app.keyboardReportRate = app.images.working.reportRate;
    else if (app.keyboardReportRate)
        app.images.working.reportRate = *app.keyboardReportRate;
    if (withLighting)
        (void)link.getLighting(app.images.working, app.waits);
    recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
    return saveKeymapShared(app, app.images.working, app.records.working);
}

} // namespace quenlar
