#pragma once
// The OpenRGB server's sockets: one listening TCP socket (IPv4) and its clients, served with
// poll() on one thread. Each client has its own ServerSession; what a session replies is sent as
// the client takes it. A session that ended (a malformed packet) closes its connection; other
// clients go on.

#include "openrgb/ServerSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quenlar::ctl {

class OpenRgbSocketServer {
public:
    using MakeSession = std::function<std::unique_ptr<openrgb::ServerSession>(const std::string &peer)>;
    using Log = std::function<void(const std::string &)>;

    OpenRgbSocketServer() = default;
    ~OpenRgbSocketServer();
    OpenRgbSocketServer(const OpenRgbSocketServer &) = delete;
    OpenRgbSocketServer &operator=(const OpenRgbSocketServer &) = delete;

    // Binds address:port (port 0: any free port) and listens. False with `error` set otherwise.
    bool listen(const std::string &address, uint16_t port, std::string &error);
    uint16_t port() const { return port_; }
    // Serves clients until `stop` is set (looked at every 100 ms at least).
    void serve(const std::atomic<bool> &stop, const MakeSession &makeSession, const Log &log);

private:
    int listener_ = -1;
    uint16_t port_ = 0;
};

} // namespace quenlar::ctl
