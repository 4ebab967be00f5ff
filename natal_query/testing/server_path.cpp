// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/server_path.h"

#include "testing/test_server.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace natal::testing {

namespace {
// Relays bytes between a TCP port on the loopback address and the test cluster's Unix socket, and
// disturbs that traffic on request. One thread owns the links and does the relaying in a poll
// loop. The public calls set flags under FMutex, wake that loop through a pipe and wait until it
// has taken them, so a disturbance is in force when the call returns. At the top of each round the
// loop carries out or copies the requests, then polls, passes bytes and accepts connections.
// Failures in setup or in poll end the whole test program.
[[noreturn]] void fault(const char* what)
{
    qFatal("The tests' network path: %s: %s", what, std::strerror(errno));
}

int connectToSocket(const QString& file)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = file.toLocal8Bit();
    // The path must be shorter than the field, so that at least one zero byte of the cleared
    // address is left to end it.
    if (fd < 0 || path.size() >= qsizetype(sizeof address.sun_path))
        fault("no socket for the cluster");
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error return; otherwise SIGPIPE could end the test program.
        const ssize_t written = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

ServerPath::ServerPath(const TestServer& server)
    : ServerPath(server.socketFile(), server.user())
{
}

ServerPath::ServerPath(QString socketFile, QString user)
    : FSocketFile(std::move(socketFile))
    , FUser(std::move(user))
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(FListener, 16) != 0 || ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &size) != 0
        || ::pipe2(FWake, O_CLOEXEC) != 0)
        fault("cannot listen");
    FPort = ntohs(address.sin_port);
    // Started last, because run uses the listener and the pipe at once.
    FThread = std::thread([this] { run(); });
}

ServerPath::~ServerPath()
{
    {
        const std::lock_guard lock(FMutex);
        FStopAsked = true;
    }
    wake();
    // The links belong to the thread, so they are closed only after it has ended. The wake before
    // this is needed because poll waits without a time limit.
    FThread.join();
    for (const Link& link : FLinks)
        closeLink(link, false);
    if (FListener >= 0)
        ::close(FListener);
    ::close(FWake[0]);
    ::close(FWake[1]);
}

QString ServerPath::connectionString(const QString& database) const
{
    // TLS is switched off because a TCP host is otherwise verified and needs a CA file. It also
    // leaves the protocol's bytes readable for pass, which looks for a Sync and for the text of
    // resetAfter.
    return QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=%2;User=%3;SSL Mode=disable")
        .arg(QString::number(FPort), database, FUser);
}

void ServerPath::stall()
{
    // Unread bytes wait in the sockets' own buffers, so resume carries on where the traffic
    // stopped.
    ask([this] { FStalled = true; });
}

void ServerPath::resume()
{
    ask([this] { FStalled = false; });
}

void ServerPath::throttle(int bytesPerSecond)
{
    // Zero or less lifts the limit.
    ask([this, bytesPerSecond] { FThrottle = bytesPerSecond; });
}

void ServerPath::holdNextSync()
{
    ask([this] { FHoldSync = true; });
}

void ServerPath::reset()
{
    ask([this] { FResetAsked = true; });
}

void ServerPath::resetAfter(const QByteArray& text)
{
    ask([this, text] { FResetAfter = text; });
}

void ServerPath::holdOpen()
{
    ask([this] { FHoldAsked = true; });
}

void ServerPath::refuseNew()
{
    ask([this] { FRefuseAsked = true; });
}

// Returns once the path's thread has taken the request: no byte passes
// after stall() has returned.
void ServerPath::ask(const std::function<void()>& request)
{
    std::unique_lock lock(FMutex);
    request();
    const int asked = ++FAsked;
    wake();
    // Waiting releases the mutex, which the thread needs to take the request. The number drawn
    // above ties the wait to this request: if it is 3, a round that has seen only 2 does not end
    // it.
    FTaken.wait(lock, [this, asked] { return FSeen >= asked; });
}

void ServerPath::wake()
{
    const char byte = 0;
    while (::write(FWake[1], &byte, 1) < 0 && errno == EINTR) {}
}

// New connections are taken even while stalled, as a path's far end takes
// them before anything goes wrong; their bytes wait like the others'.
void ServerPath::run()
{
    for (;;) {
        bool stalled = false;
        int throttle = 0;
        bool holdSync = false;
        {
            const std::lock_guard lock(FMutex);
            if (FStopAsked)
                return;
            if (FResetAsked)
                resetLinks();
            FResetAsked = false;
            // Marks only the links that exist now; later ones pass bytes as usual. A held link is
            // left out of the poll, so even a close by either side goes unnoticed, and it stays
            // open until a reset or the destructor.
            for (Link& link : FLinks)
                link.held = link.held || FHoldAsked;
            FHoldAsked = false;
            if (FRefuseAsked && FListener >= 0) {
                // Closed, nothing listens on the port: a connection is refused.
                ::close(FListener);
                FListener = -1;
            }
            stalled = FStalled;
            throttle = FThrottle;
            holdSync = FHoldSync;
            // Set under the same lock as the copies above, so a request counted as seen is already
            // part of this round.
            FSeen = FAsked;
        }
        FTaken.notify_all();
        // A negative descriptor is left out of the poll: a path that refuses
        // new connections listens no more.
        std::vector<pollfd> watched{{FWake[0], POLLIN, 0}, {FListener, POLLIN, 0}};
        std::vector<std::size_t> watchedLinks; // the links whose sockets follow, in order
        if (!stalled) {
            for (std::size_t i = 0; i < FLinks.size(); ++i) {
                if (FLinks[i].held)
                    continue;
                watched.push_back({FLinks[i].program, POLLIN, 0});
                watched.push_back({FLinks[i].server, POLLIN, 0});
                watchedLinks.push_back(i);
            }
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            fault("poll");
        }
        if (watched[0].revents != 0) {
            char bytes[64];
            while (::read(FWake[0], bytes, sizeof bytes) < 0 && errno == EINTR) {}
            // Goes back before passing any byte, even if links are ready too; poll reports those
            // again. The bytes in the pipe carry no meaning, so one read may cover several
            // requests.
            continue; // the requests first
        }
        if (!watchedLinks.empty()) {
            std::vector<bool> closed(FLinks.size(), false);
            for (std::size_t w = 0; w < watchedLinks.size(); ++w) {
                // At 5000 bytes a second this gives 50 bytes a round, and about 100 rounds fit in
                // a second. At 50 the division gives 0, which is raised to 1: a read of no bytes
                // returns 0, and pass would take that for a closed connection.
                const Link& link = FLinks[watchedLinks[w]];
                // A slow link: a hundredth of a second's bytes, then the pause.
                const std::size_t most = throttle > 0 ? std::size_t(std::max(1, throttle / 100)) : 65536;
                // Entries 0 and 1 are the pipe and the listener, so link w has its program at 2 +
                // 2w and its server at 3 + 2w. A hang-up or an error also sets revents, and pass
                // then finds the end when it reads.
                const bool passed = (watched[2 + 2 * w].revents == 0
                                     || pass(link.program, link.server, most, holdSync, true))
                    && (watched[3 + 2 * w].revents == 0 || pass(link.server, link.program));
                if (!passed) {
                    closeLink(link, false);
                    closed[watchedLinks[w]] = true;
                }
            }
            std::vector<Link> open;
            for (std::size_t i = 0; i < FLinks.size(); ++i) {
                if (!closed[i])
                    open.push_back(FLinks[i]);
            }
            FLinks = std::move(open);
            // Comes after the closed links have been dropped, so that no descriptor is closed
            // twice. By now pass has sent the text that set this off on to the server.
            if (std::exchange(FResetDue, false))
                resetLinks();
            if (throttle > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (watched[1].revents != 0)
            take();
    }
}

void ServerPath::take()
{
    const int program = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (program < 0)
        return;
    const int server = connectToSocket(FSocketFile);
    // The program sees its connection accepted and then closed; such an attempt is not counted.
    if (server < 0) {
        ::close(program);
        return;
    }
    FLinks.push_back({program, server});
    ++FTakenCount;
}

// False once either side has closed or failed.
bool ServerPath::pass(int from, int to, std::size_t most, bool holdSync, bool fromProgram)
{
    char bytes[65536];
    ssize_t size = 0;
    do {
        size = ::recv(from, bytes, std::min(most, sizeof bytes), 0);
    } while (size < 0 && errno == EINTR);
    // Sync: 'S' and its length, 4, as the last bytes of a statement. A
    // Flush in its place makes the server send what it has (an error)
    // without ending the statement.
    static const char sync[] = {'S', 0, 0, 0, 4};
    // Works once: the flag is cleared on the first match. Flush has the same length field as Sync,
    // so changing the type byte from S to H is enough.
    if (holdSync && size >= 5 && std::memcmp(bytes + size - 5, sync, 5) == 0) {
        {
            const std::lock_guard lock(FMutex);
            FHoldSync = false;
        }
        bytes[size - 5] = 'H';
        return writeAll(to, bytes, size);
    }
    if (fromProgram && size > 0) {
        const std::lock_guard lock(FMutex);
        // The text has to lie whole within one read to be found. Clearing it makes the request
        // work once, and an empty text means that none is pending.
        if (!FResetAfter.isEmpty() && QByteArrayView(bytes, size).contains(FResetAfter)) {
            FResetAfter.clear();
            FResetDue = true;
        }
    }
    return size > 0 && writeAll(to, bytes, size);
}

void ServerPath::resetLinks()
{
    for (const Link& link : FLinks)
        closeLink(link, true);
    FLinks.clear();
}

// A reset: closed with no lingering, the program's side gets RST rather than
// an orderly end.
void ServerPath::closeLink(const Link& link, bool reset)
{
    if (reset) {
        const linger abrupt{1, 0};
        ::setsockopt(link.program, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    }
    ::close(link.program);
    ::close(link.server);
}

} // namespace natal::testing
