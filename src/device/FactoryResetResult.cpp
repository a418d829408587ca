/*
 * Picks the message by the first step that failed, the sent sequence before the read back; only
 * when both succeeded does it tell what the keyboard holds.
 */
#include "device/FactoryResetResult.h"

namespace quenlar {

Text FactoryResetResult::message() const {
    if (!sent.ok())
        return QUENLAR_TEXT("FactoryResetResult", "%1 The keyboard may not have been reset.").arg(sent.message());
    if (!readBack.ok())
        return QUENLAR_TEXT("FactoryResetResult", "The keyboard was reset, but reading it back failed: %1")
            .arg(readBack.message());
    return QUENLAR_TEXT("FactoryResetResult", "Reset sent; the keyboard now holds %1.").arg(holds);
}

} // namespace quenlar
