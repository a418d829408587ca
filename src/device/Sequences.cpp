#include "device/Sequences.h"

#include "device/BlockTransfers.h"
#include "model/StateSummary.h"

#include <algorithm>

namespace quenlar {

namespace {

// Runs each step in turn and stops at the first failure.
#define QUENLAR_TRY(expr)                                                                                              \
    do {                                                                                                               \
        if (LinkResult r_ = (expr); !r_)                                                                               \
            return r_;                                                                                                 \
    } while (0)

LinkResult queryInto(ConfigInterface &config, const CommandReport &request, KeyboardState &state,
                     void (*apply)(const CommandReport &, KeyboardState &)) {
    CommandReport answer{};
    QUENLAR_TRY(config.query(request, answer, commandName(static_cast<Command>(request[1]))));
    apply(answer, state);
    return LinkResult::success();
}

LinkResult getPresetColours(ConfigInterface &config, KeyboardState &state) {
    for (int n = 0; n < kPresetColourCount; ++n) {
        CommandReport answer{};
        QUENLAR_TRY(config.query(getPresetColourReport(n), answer, stepName(Command::GetPresetColour, n)));
        applyPresetColourAnswer(answer, state, n);
    }
    return LinkResult::success();
}

LinkResult getGameMode(ConfigInterface &config, KeyboardState &state) {
    return queryInto(config, makeCommandReport(Command::GetGameMode), state, applyGameModeAnswer);
}

LinkResult getResponseTime(ConfigInterface &config, KeyboardState &state) {
    return queryInto(config, makeCommandReport(Command::GetResponseTime), state, applyResponseTimeAnswer);
}

// Everything both read sequences read after the version, up to the macro slots.
LinkResult readSettingsAndMatrix(ConfigInterface &config, KeyboardState &state) {
    QUENLAR_TRY(getLighting(config, state));
    QUENLAR_TRY(getPresetColours(config, state));
    QUENLAR_TRY(getGameMode(config, state));
    QUENLAR_TRY(getReportRate(config, state));
    QUENLAR_TRY(getResponseTime(config, state));
    QUENLAR_TRY(readKeyMatrix(config, state));
    return readKeyEnableMask(config, state);
}

bool differs(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return !std::ranges::equal(a, b);
}

bool lightingDiffers(const KeyboardState &a, const KeyboardState &b) {
    return a.lightEffect != b.lightEffect || a.lightSpeed != b.lightSpeed || a.lightBrightness != b.lightBrightness ||
           a.lightColour != b.lightColour || a.lightDirection != b.lightDirection;
}

// Clears the count, runs the step, and waits for the keyboard's acknowledgement. Clearing first
// drops whatever an earlier step left (an acknowledgement of the closing lighting command of the
// last write, say), so only what the keyboard says after this step's send can complete it.
template <typename Step>
LinkResult acknowledgedStep(ConfigInterface &config, WriteAck &ack, const std::string &name, Step step) {
    ack.clear();
    QUENLAR_TRY(step());
    if (!ack.waitFor(config.timeouts().acknowledgement, config.waitControl())) {
        const bool cancelled = config.waitControl() && config.waitControl()->cancelled();
        return LinkResult::fail(cancelled ? LinkFailure::AcknowledgementCancelled : LinkFailure::NoAcknowledgement,
                                name);
    }
    return LinkResult::success();
}

// Keyboards differ on the seven preset colours: some acknowledge the run once, some each of the
// seven. The step is done at the first acknowledgement, the one every keyboard sends. A keyboard
// that acknowledges each colour sends the others in order, at most one send pause (20 ms)
// apart, and usually before the wait starts (the seven sends take 140 ms); they are collected here,
// up to seven or until none came for three send pauses, so that the next step, which clears the
// count first, can only be completed by an acknowledgement sent after its own command. The price is
// that quiet time once per preset write, on a keyboard that acknowledges the run only once.
constexpr std::chrono::milliseconds kPresetAckSettle{60};

// The lighting fields, which the closing lighting command carries and the lighting query reads back.
struct LightingField {
    const char *name;
    uint8_t KeyboardState::*field;
};
constexpr LightingField kLightingFields[] = {
    {"lightEffect", &KeyboardState::lightEffect},         {"lightSpeed", &KeyboardState::lightSpeed},
    {"lightBrightness", &KeyboardState::lightBrightness}, {"lightColour", &KeyboardState::lightColour},
    {"lightDirection", &KeyboardState::lightDirection},
};

// What the lighting read back after the closing command makes of one write; see writeAll.
struct LightingOutcome {
    bool noneTaken = false;  // fields were changed, and every one reads back as before
    KeyboardState committed; // the image the keyboard holds now
    KeyboardState working;   // the image the user goes on with
};

LightingOutcome takeLightingReadBack(const KeyboardState &old, const KeyboardState &sent, const KeyboardState &read,
                                     ReportTrace &trace) {
    LightingOutcome outcome{false, sent, sent};
    bool changed = false;
    bool shown = false;
    for (const LightingField &f : kLightingFields) {
        const uint8_t before = old.*f.field, wanted = sent.*f.field, held = read.*f.field;
        if (wanted != before) {
            changed = true;
            shown |= held != before;
        }
        outcome.committed.*f.field = held;
        if (held == wanted)
            continue;
        const std::string values = std::to_string(held) + " where " + std::to_string(wanted) + " was sent";
        if (held != before) {
            // The keyboard keeps its own value (it put what it got its own way): shown and saved.
            outcome.working.*f.field = held;
            trace.note(std::string(f.name) + ": the keyboard holds its own value, " + values);
        } else {
            // Not taken: the change stays in the working image, to be sent again.
            trace.note(std::string(f.name) + ": the keyboard still holds " + values);
        }
    }
    outcome.noneTaken = changed && !shown;
    return outcome;
}
} // namespace

LinkResult getReportRate(ConfigInterface &config, KeyboardState &state) {
    return queryInto(config, makeCommandReport(Command::GetReportRate), state, applyReportRateAnswer);
}

LinkResult getLighting(ConfigInterface &config, KeyboardState &state) {
    return queryInto(config, makeCommandReport(Command::GetLighting), state, applyLightingAnswer);
}

LinkResult setGameModeValue1(ConfigInterface &config) {
    return config.set(setGameModeReport(1), stepName(Command::SetGameMode));
}

LinkResult setGameModeFromField(ConfigInterface &config, KeyboardState &state) {
    QUENLAR_TRY(config.set(setGameModeReport(state.gameMode), stepName(Command::SetGameMode)));
    state.applyWinLockToMask();
    return LinkResult::success();
}

LinkResult getVersion(ConfigInterface &config, DeviceVersion &version, VersionCopy &versionCopy) {
    CommandReport answer{};
    QUENLAR_TRY(config.query(makeCommandReport(Command::GetVersion), answer, stepName(Command::GetVersion)));
    applyVersionAnswer(answer, version, versionCopy);
    return LinkResult::success();
}

LinkResult readAllWithVersion(ConfigInterface &config, KeyboardState &state, DeviceVersion &version,
                              VersionCopy &versionCopy) {
    QUENLAR_TRY(setGameModeValue1(config));
    QUENLAR_TRY(getVersion(config, version, versionCopy));
    QUENLAR_TRY(readSettingsAndMatrix(config, state));
    for (int n = 0; n < kMacroSlotCount; ++n) {
        QUENLAR_TRY(readMacroSlot(config, state, n));
        config.pause(0);
    }
    QUENLAR_TRY(readCustomLayers(config, state));
    return getReportRate(config, state);
}

LinkResult readAllSections(ConfigInterface &config, KeyboardState &state) {
    QUENLAR_TRY(setGameModeValue1(config));
    config.pause(10);
    QUENLAR_TRY(readSettingsAndMatrix(config, state));
    for (int n = 0; n < kMacroSlotCount; ++n)
        QUENLAR_TRY(readMacroSlot(config, state, n));
    return readCustomLayers(config, state);
}

LinkResult readCustomLayers(ConfigInterface &config, KeyboardState &state) {
    for (int n = 0; n < kCustomLayerCount; ++n)
        QUENLAR_TRY(readCustomLayer(config, state, n));
    return LinkResult::success();
}

WriteAllOutcome writeAll(ConfigInterface &config, KeyboardImages &images, WriteAck &ack) {
    KeyboardState &working = images.working;
    const KeyboardState &synced = images.synced;
    working.applyWinLockToMask();

    const bool presets = differs(working.presetColours, synced.presetColours);
    const bool gameMode = working.gameMode != synced.gameMode;
    const bool reportRate = working.reportRate != synced.reportRate;
    const bool responseTime = working.responseTime != synced.responseTime;
    const bool keyMatrix = differs(working.keyMatrix, synced.keyMatrix);
    const bool enableMask = differs(working.keyEnableMask, synced.keyEnableMask);
    bool macroSlots[kMacroSlotCount];
    bool anyMacro = false;
    for (int n = 0; n < kMacroSlotCount; ++n)
        anyMacro |= macroSlots[n] = differs(working.macroSlot(n), synced.macroSlot(n));
    bool layers[kCustomLayerCount];
    bool anyLayer = false;
    for (int n = 0; n < kCustomLayerCount; ++n)
        anyLayer |= layers[n] = differs(working.customLayer(n), synced.customLayer(n));
    const bool lighting = lightingDiffers(working, synced);

    const bool anyBesidesLighting =
        presets || gameMode || reportRate || responseTime || keyMatrix || enableMask || anyMacro || anyLayer;
    if (!anyBesidesLighting && !lighting)
        return {LinkResult::success(), false};

    // Write from a snapshot, so that the image committed is exactly the image sent.
    KeyboardState sent = working;
    KeyboardState readBack = sent;
    auto run = [&]() -> LinkResult {
        if (anyBesidesLighting) {
            // The command's own 10 ms pause, then 10 ms more before the wait for its acknowledgement.
            QUENLAR_TRY(acknowledgedStep(config, ack, "SetLighting 1", [&] {
                QUENLAR_TRY(config.set(setLightingReport(sent, LightingPhase::Open), "SetLighting 1"));
                config.pause(10);
                return LinkResult::success();
            }));
        }
        if (presets) {
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::SetPresetColour), [&] {
                for (int n = 0; n < kPresetColourCount; ++n)
                    QUENLAR_TRY(config.set(setPresetColourReport(sent, n), stepName(Command::SetPresetColour, n)));
                return LinkResult::success();
            }));
            ack.settle(kPresetColourCount, kPresetAckSettle);
        }
        if (gameMode)
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::SetGameMode),
                                         [&] { return setGameModeFromField(config, sent); }));
        if (reportRate)
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::SetReportRate), [&] {
                return config.set(setReportRateReport(sent), commandName(Command::SetReportRate));
            }));
        if (responseTime)
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::SetResponseTime), [&] {
                return config.set(setResponseTimeReport(sent), commandName(Command::SetResponseTime));
            }));
        if (keyMatrix)
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::WriteKeyMatrix),
                                         [&] { return writeKeyMatrix(config, sent); }));
        if (enableMask)
            QUENLAR_TRY(acknowledgedStep(config, ack, commandName(Command::WriteKeyEnableMask),
                                         [&] { return writeKeyEnableMask(config, sent); }));
        for (int n = 0; n < kMacroSlotCount; ++n)
            if (macroSlots[n])
                QUENLAR_TRY(acknowledgedStep(config, ack, stepName(Command::WriteMacroSlot, n),
                                             [&] { return writeMacroSlot(config, sent, n); }));
        for (int n = 0; n < kCustomLayerCount; ++n)
            if (layers[n])
                QUENLAR_TRY(acknowledgedStep(config, ack, stepName(Command::WriteCustomLayer, n),
                                             [&] { return writeCustomLayer(config, sent, n); }));
        // The closing command is not waited for: keyboards need not acknowledge it. What the
        // keyboard made of it is asked instead, with the lighting query; an acknowledgement that
        // does come is dropped by the clear before the next write's first step.
        ack.clear();
        QUENLAR_TRY(config.set(setLightingReport(sent, LightingPhase::Close), "SetLighting 2"));
        readBack = sent;
        return getLighting(config, readBack);
    };

    LinkResult result = run();
    if (!result)
        return {result, true};
    const LightingOutcome taken = takeLightingReadBack(synced, sent, readBack, config.trace());
    if (taken.noneTaken)
        return {LinkResult::notTaken("SetLighting 2", lightingSummary(readBack)), true};
    images.working = taken.working;
    images.synced = taken.committed;
    return {result, true};
}

LinkResult factoryResetSequence(ConfigInterface &config) {
    QUENLAR_TRY(config.set(factoryResetReport(), commandName(Command::FactoryReset)));
    for (int i = 0; i < 2; ++i) {
        QUENLAR_TRY(setGameModeValue1(config));
        config.pause(300);
    }
    return LinkResult::success();
}

LinkResult readAfterFactoryReset(ConfigInterface &config, KeyboardState &state) {
    QUENLAR_TRY(readAllSections(config, state));
    // Every key enabled, then the keyboard's own mask once more: it replaces the whole mask and
    // gives the Windows-key lock.
    state.keyEnableMask.fill(0xFF);
    return readKeyEnableMask(config, state);
}

#undef QUENLAR_TRY

} // namespace quenlar
