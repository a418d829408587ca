// Bytes of any content from an OpenRGB client, fed to a session in pieces of any size: the session
// never reads past a packet, every reply it gives is a whole packet, the image keeps its lighting
// fields within their ranges whatever modes come, and once it ended it answers nothing more.
#include "model/FactoryConfiguration.h"
#include "openrgb/LightingMailbox.h"
#include "openrgb/ServerSession.h"

#include <cstdlib>

using namespace quenlar;
using namespace quenlar::openrgb;

namespace {

class Host final : public SessionHost {
public:
    explicit Host(const KeyboardController &controller) : mailbox(controller, factoryKeyboardState()) {}
    ControllerIdentity identity() override { return {}; }
    KeyboardState shown(std::optional<int> &chosen) override { return mailbox.shown(chosen); }
    void change(const LightingChange &change) override { mailbox.change(change); }
    std::vector<std::string> profileNames() override { return {"Profile_1"}; }
    void saveProfile(const std::string &) override {}
    void loadProfile(const std::string &) override {}
    void deleteProfile(const std::string &) override {}
    void log(const std::string &) override {}
    LightingMailbox mailbox;
};

void checkReplies(const std::vector<uint8_t> &bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < PacketHeader::kSize)
            std::abort();
        HeaderProblem problem;
        const PacketHeader header = decodeHeader({bytes.data() + at, bytes.size() - at}, problem);
        if (problem != HeaderProblem::None || bytes.size() - at - PacketHeader::kSize < header.size)
            std::abort();
        at += PacketHeader::kSize + header.size;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const KeyboardController controller(4);
    Host host(controller);
    ServerSession session(controller, host);
    // The first byte sets the size of the pieces the bytes arrive in.
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (std::size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
        const bool endedBefore = session.ended();
        session.feed({data + at, std::min(piece, size - at)});
        const auto replies = session.takeOutput();
        if (endedBefore && !replies.empty())
            std::abort();
        checkReplies(replies);
    }
    std::optional<int> chosen;
    const KeyboardState state = host.shown(chosen);
    if (state.lightSpeed > kMaxLightSpeed || state.lightBrightness > kMaxLightBrightness)
        std::abort();
    return 0;
}
