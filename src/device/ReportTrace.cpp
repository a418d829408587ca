/*
 * Writes one timestamped line per report, pause or note. Every call is a no-op without an output
 * stream. The mutex keeps lines from different threads whole and guards start_ against
 * restartClock.
 */
#include "device/ReportTrace.h"

#include <cstdio>

namespace quenlar {

// If the file cannot be opened, out_ stays null, so isOpen() is false and nothing is traced.
ReportTrace::ReportTrace(const std::string &path) : file_(path, std::ios::out | std::ios::trunc) {
    if (file_.is_open())
        out_ = &file_;
}

void ReportTrace::restartClock() {
    std::lock_guard lock(mutex_);
    start_ = std::chrono::steady_clock::now();
}

std::string ReportTrace::hex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        // High nibble first, so byte 0xB1 becomes "B1".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

void ReportTrace::sleep(int ms) {
    if (!out_)
        return;
    writeLine(". sleep " + std::to_string(ms));
}

void ReportTrace::note(std::string_view text) {
    if (!out_)
        return;
    writeLine(std::string("# ").append(text));
}

void ReportTrace::reportLine(std::string_view direction, std::string_view kind, std::span<const uint8_t> report) {
    if (!out_)
        return;
    std::string text;
    text.append(direction).append(" ").append(kind).append(" ").append(hex(report));
    writeLine(text);
}

void ReportTrace::writeLine(std::string_view text) {
    std::lock_guard lock(mutex_);
    // Milliseconds since start_, printed with three decimals, such as "12.034 ". Flushing after
    // each line keeps the file current even if the program stops abruptly.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f ", ms);
    *out_ << stamp << text << '\n';
    out_->flush();
}

} // namespace quenlar
