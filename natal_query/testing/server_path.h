// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace natal::testing {

class TestServer;

// A network path between the program and a cluster of the tests, as a
// hospital's network is one: a TCP port on 127.0.0.1 whose connections are
// passed on to the cluster's Unix socket. It can stop passing bytes on while
// every connection stays open and new ones are still taken (a switch that
// dies, a VPN that sleeps, a server that stops answering without closing
// anything), pass them again, and reset every connection. It runs on a
// thread of its own, so that it goes on while the test's thread waits in
// the program. The cluster trusts its socket, so for the life of the path
// any login of this machine reaches it as the cluster's own: the path lives
// for one test, on a cluster that holds only what the tests put there.
class ServerPath
{
public:
    explicit ServerPath(const TestServer& server);
    // To the cluster whose Unix socket is `socketFile`, logging in as `user`.
    ServerPath(QString socketFile, QString user);
    ~ServerPath();
    ServerPath(const ServerPath&) = delete;
    ServerPath& operator=(const ServerPath&) = delete;

    int port() const { return FPort; }
    // The program's connection string to `database` over this path, TLS
    // off (the path passes bytes, it does not read them).
    QString connectionString(const QString& database) const;

    // Bytes stay where they are, both ways, from now on.
    void stall();
    void resume();
    // Bytes from the program go on at about `bytesPerSecond` from now on, as
    // over a slow link (0: as fast as they come).
    void throttle(int bytesPerSecond);
    // The next statement the program sends reaches the server with a Flush
    // in place of its closing Sync: a server that has answered it with an
    // error then waits for the Sync before it says it is ready, so the
    // program meets a refusal followed by silence.
    void holdNextSync();
    // Every connection open now ends in a reset, as a path's firewall ends
    // it; the path takes new ones.
    void reset();
    // The connections open now pass no byte any more, for good, while those
    // made later pass as the path does (a route that died under the old
    // connections while a new one finds its way).
    void holdOpen();
    // From now on a new connection is refused, as by a firewall's rule; the
    // open ones go on.
    void refuseNew();
    // The next bytes from the program that hold `text` reach the server,
    // and then every connection is reset before the server's answer comes
    // back: the program loses its connection just as that statement went.
    void resetAfter(const QByteArray& text);
    // How many connections the path has taken so far.
    int taken() const { return FTakenCount; }

private:
    struct Link
    {
        int program;
        int server;
        bool held = false;
    };

    void run();
    void ask(const std::function<void()>& request);
    void wake();
    void take();
    bool pass(int from, int to, std::size_t most = 65536, bool holdSync = false, bool fromProgram = false);
    void resetLinks();
    static void closeLink(const Link& link, bool reset);

    QString FSocketFile;
    QString FUser;
    int FListener = -1;
    int FPort = 0;
    int FWake[2] = {-1, -1};
    std::mutex FMutex; // guards the requests below
    std::condition_variable FTaken;
    bool FStalled = false;
    int FThrottle = 0; // bytes a second from the program, 0 for no limit
    bool FHoldSync = false;
    bool FResetAsked = false;
    bool FHoldAsked = false;
    QByteArray FResetAfter; // what the next reset follows, if asked
    bool FResetDue = false; // the path's thread only
    bool FRefuseAsked = false;
    bool FStopAsked = false;
    int FAsked = 0; // requests made
    int FSeen = 0;  // requests the path's thread has taken
    std::atomic<int> FTakenCount = 0;
    std::vector<Link> FLinks; // the path's thread only
    std::thread FThread;
};

} // namespace natal::testing
