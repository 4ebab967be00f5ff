// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace natal {

// How long a connection's statements wait. The engines read these at every
// wait, so a change counts from the next statement.
struct WaitLimits
{
    static constexpr int kLockMs = 10000;
    static constexpr int kAnswerMs = 30000;
    static constexpr int kLeastAnswerMs = 5000;
    static constexpr int kMostAnswerMs = 600000;

    // For another program's (or session's) lock on what a statement needs,
    // from the statement's first meeting with it; then the statement fails
    // as "in use by another program" and changes nothing.
    int lockMs = kLockMs;
    // For a database server that sends nothing while the program waits for
    // it (connecting, a statement, its rows, a change), counted again
    // whenever something comes; then the statement is cancelled and the
    // connection closed. A statement that keeps the server busy longer is
    // not cut short as long as the server's silence stays within it. The
    // connection string's Answer Timeout sets it.
    int answerMs = kAnswerMs;
    // When above 0, the most answerMs may be, whatever the connection string
    // says: a test gives a dead path up sooner than any user may set.
    int answerCapMs = 0;
};

} // namespace natal
