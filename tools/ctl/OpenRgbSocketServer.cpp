/*
 * Listens on one IPv4 TCP socket and serves all its clients from a single poll loop. Each pass
 * polls the listener and every client, feeds received bytes to that client's ServerSession, and
 * appends the session's replies to the client's output queue. It then sends as much of that queue
 * as the socket takes without blocking. Clients marked closing are closed and removed after the
 * pass, and new connections are accepted only after that, so poll entries and clients stay aligned
 * during the pass. listen must succeed before serve, because serve polls listener_.
 */
#include "OpenRgbSocketServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quenlar::ctl {

namespace {

// A client that takes none of its replies is dropped once this much waits for it.
constexpr std::size_t kMaxPendingOutput = 64 * 1024 * 1024;

// output holds reply bytes the socket has not yet taken; closing marks the client to be closed and
// removed at the end of the current pass.
struct Client {
    int fd = -1;
    std::string peer;
    std::unique_ptr<openrgb::ServerSession> session;
    std::vector<uint8_t> output;
    bool closing = false;
};

std::string peerName(const sockaddr_in &address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// Sends what the client takes without waiting; false when the connection is gone.
bool sendPending(Client &client) {
    // Each send may take only part of the queue, and the loop keeps going until the queue is empty
    // or the socket would block. EAGAIN, EWOULDBLOCK and EINTR leave the rest queued for a later
    // pass; any other error reports the connection gone.
    while (!client.output.empty()) {
        const ssize_t sent = ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        // Sent bytes are removed from the front, so the next send starts where this one stopped.
        client.output.erase(client.output.begin(), client.output.begin() + sent);
    }
    return true;
}

} // namespace

// listener_ is -1 unless listen created a socket, so only a real descriptor is closed.
OpenRgbSocketServer::~OpenRgbSocketServer() {
    if (listener_ >= 0)
        ::close(listener_);
}

bool OpenRgbSocketServer::listen(const std::string &address, uint16_t port, std::string &error) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // inet_pton returns 1 only for a valid dotted IPv4 address; 0 (bad text) and -1 both refuse
    // it.
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "--listen=" + address + " is not an IPv4 address (such as 127.0.0.1)";
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener_, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0 ||
        ::listen(listener_, 16) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // When port 0 was asked for, getsockname reads back the port the kernel chose, so port()
    // reports the real one.
    socklen_t length = sizeof where;
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&where), &length);
    port_ = ntohs(where.sin_port);
    return true;
}

void OpenRgbSocketServer::serve(const std::atomic<bool> &stop, const MakeSession &makeSession, const Log &log) {
    std::vector<Client> clients;
    std::vector<uint8_t> buffer(64 * 1024);
    while (!stop) {
        // Rebuilt each pass: entry 0 is the listener and entry i+1 is client i. POLLOUT is asked
        // for only while output waits, so an idle client does not wake poll.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Client &client : clients)
            fds.push_back({client.fd, static_cast<short>(POLLIN | (client.output.empty() ? 0 : POLLOUT)), 0});
        // The 100 ms timeout bounds how long a set stop goes unnoticed. After EINTR every revents
        // stays 0 and the pass does nothing; any other poll error ends serving.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client &client = clients[i];
            const short events = fds[i + 1].revents;
            // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and marks
            // the client closing.
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                // One recv of at most 64 KiB per pass; anything left still reports POLLIN on the
                // next poll.
                const ssize_t got = ::recv(client.fd, buffer.data(), buffer.size(), 0);
                if (got > 0) {
                    client.session->feed({buffer.data(), static_cast<std::size_t>(got)});
                    const auto replies = client.session->takeOutput();
                    client.output.insert(client.output.end(), replies.begin(), replies.end());
                    client.closing = client.session->ended();
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    client.closing = true;
                }
            }
            // Sending is tried on every pass, not only on POLLOUT, so replies queued just now
            // leave at once.
            if (!client.closing && !sendPending(client))
                client.closing = true;
            // Checked after sending, so only bytes the socket refused count toward the 64 MiB
            // limit.
            if (client.output.size() > kMaxPendingOutput) {
                log("openrgb-server: " + client.peer + " takes none of its replies; connection closed");
                client.closing = true;
            }
        }
        for (auto it = clients.begin(); it != clients.end();)
            if (it->closing) {
                ::close(it->fd);
                it = clients.erase(it);
            } else {
                ++it;
            }
        // Accepted after removal, so a new client is first polled on the next pass; a failed
        // accept4 is ignored.
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const int fd =
                ::accept4(listener_, reinterpret_cast<sockaddr *>(&from), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                Client client;
                client.fd = fd;
                client.peer = peerName(from);
                client.session = makeSession(client.peer);
                clients.push_back(std::move(client));
            }
        }
    }
    // Only client sockets are closed here; the listener stays open until the destructor.
    for (Client &client : clients)
        ::close(client.fd);
}

} // namespace quenlar::ctl
