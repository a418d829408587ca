#pragma once
// A second start of the window program while one runs: the running copy's window comes
// forward, and nothing of the second start's options is taken. When the two were started
// differently (another data folder, another keyboard, ...), both sides say so: the second on
// its standard error, the running window with a notice.

#include "model/Language.h"
#include "options/SharedOptions.h"
#include "platform/SingleInstance.h"

#include <QString>
#include <QStringList>

#include <string>

namespace quenlar {

// Exit statuses of a second start.
inline constexpr int kSecondStartShown = 0;        // the running window came forward, same options
inline constexpr int kSecondStartOtherOptions = 3; // it came forward, but runs with other options
inline constexpr int kSecondStartUnanswered = 4;   // a copy holds the lock but did not answer

// How a copy was started, as SingleInstance carries it: --device, --data-dir, --firmware (the
// virtual keyboard only) and --trace, with files made absolute so that two spellings of one
// file compare equal.
QStringList startDescription(const options::SharedOptions &options, const std::string &dataFolder);

// The second start's words on its standard error (English: a terminal's reader).
QString secondStartReport(const QList<SingleInstance::Difference> &differences, bool delivered);
// The second start's words when the running window is a Wayland client and this start had no
// activation token from the desktop to pass on (empty otherwise): the window is shown, but the
// desktop may keep it behind others.
QString activationReport(bool wayland, bool tokenPassed);
// The running window's notice after a second start with other options.
QString otherStartNotice(const QList<SingleInstance::Difference> &differences);

} // namespace quenlar
