// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>

struct sqlite3;

namespace natal {

// What a connection does when a statement meets another program's lock on
// the database file: it tries again for up to limitMs(), measured from the
// statement's first meeting with a lock, and then gives up (the statement
// fails as "in use by another program" and changes nothing). Meanwhile the
// window repaints and shows a busy cursor but takes no input: keys, clicks
// and the close box are dropped, not kept for later, since a statement runs
// to its end before the window answers again. Away from the window's thread
// it only waits.
class LockWait : public QObject
{
public:
    static constexpr int kLimitMs = 10000;

    LockWait() = default;
    ~LockWait() override;
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Makes `db` wait through this object; replaces any busy timeout.
    void install(sqlite3* db);
    int limitMs() const { return FLimitMs; }
    void setLimitMs(int ms) { FLimitMs = ms; }

    // A statement's wait starts afresh: the limit holds for each statement
    // as a whole, not for each of its steps.
    void startStatement();
    // A step has ended, with its lock or without: the window answers again.
    void stepEnded();
    // Serves the window as a wait for the lock does, for up to `ms`, while a
    // statement waits for something else (a database server's answer);
    // stepEnded() ends it.
    void serveWindow(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int retry(void* self, int count);
    bool waitOnce();
    void showWaiting();

    int FLimitMs = kLimitMs;
    QElapsedTimer FClock; // since the statement first met a lock; invalid before
    bool FShown = false;  // busy cursor set and input filtered
};

} // namespace natal
