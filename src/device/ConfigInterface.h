#pragma once
// One exchange layer over the keyboard's configuration interface: commands with their fixed
// pauses, their answers, and the 65-byte data reports of block transfers. Every report and
// pause is traced. A report that cannot be sent or read (or a block that does not come) ends the
// current sequence; nothing is retried. What merely looks wrong in an answer is traced as a note
// and let pass, as keyboards differ in what they put in the bytes nobody uses.

#include "device/CommandReport.h"
#include "device/HidTransport.h"
#include "device/LinkResult.h"
#include "device/ReportTrace.h"
#include "device/Sleeper.h"
#include "model/WaitControl.h"

#include <array>
#include <chrono>

namespace quenlar {

// Byte 0 is the report id (0); bytes 1 to 64 carry one 64-byte block of a section (kBlockSize).
inline constexpr std::size_t kDataReportSize = 1 + kBlockSize;
using DataReport = std::array<uint8_t, kDataReportSize>;

struct LinkTimeouts {
    std::chrono::milliseconds acknowledgement{3000};
    std::chrono::milliseconds blockRead{1000};
    // How often the event listener looks whether it should stop.
    std::chrono::milliseconds listenerPoll{200};
};

class ConfigInterface {
public:
    // `control`, when given, can end the waits for acknowledgements of the sequence's write steps.
    ConfigInterface(HidHandle &handle, Sleeper &sleeper, ReportTrace &trace, LinkTimeouts timeouts,
                    const WaitControl *control = nullptr)
        : handle_(handle), sleeper_(sleeper), trace_(trace), timeouts_(timeouts), control_(control) {}

    // Sends a command and sleeps its pause after the send.
    LinkResult set(const CommandReport &report, const std::string &step);
    // Sends a query, sleeps, reads the 9-byte answer, sleeps the pause after the answer. The
    // answer bytes are used whatever they hold: an answer whose checksum fails or whose byte 1 is
    // not the command code only leaves a note in the trace (unless the caller ignores the answer
    // anyway, as after a block announcement).
    enum class Answer { Checked, Ignored };
    LinkResult query(const CommandReport &report, CommandReport &answer, const std::string &step,
                     Answer use = Answer::Checked);

    LinkResult writeBlock(const DataReport &report, const std::string &step);
    // Waits at most the block-read time-out for one data report.
    LinkResult readBlock(DataReport &report, const std::string &step);
    // Takes, without waiting, every input report still queued on the interface: the blocks of an
    // earlier read that came too late. Run before each block-announcing command, so that a late
    // block is never taken for one of the next section's. Each one is traced as a note.
    LinkResult drainInput(const std::string &step);

    // -1 = no pause; 0 = a yield.
    void pause(int ms);

    const LinkTimeouts &timeouts() const { return timeouts_; }
    const WaitControl *waitControl() const { return control_; }
    // For notes about what the keyboard made of a sequence.
    ReportTrace &trace() { return trace_; }

private:
    LinkResult send(const CommandReport &report, const std::string &step);

    HidHandle &handle_;
    Sleeper &sleeper_;
    ReportTrace &trace_;
    LinkTimeouts timeouts_;
    const WaitControl *control_;
};

} // namespace quenlar
