// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtTest>

#include <functional>
#include <unistd.h>

// Runs `undo` when it leaves scope, so a failed check never leaves the
// process without its privileges, its file-size limit or its mount.
class Undo
{
public:
    explicit Undo(std::function<void()> undo)
        : FUndo(std::move(undo))
    {
    }
    ~Undo()
    {
        if (FUndo)
            FUndo();
    }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

private:
    std::function<void()> FUndo;
};

// Folder permissions do not stop root, so a root test run acts as an ordinary
// user for the one step that must meet them.
template <class Action>
void asOrdinaryUser(Action action)
{
    if (::geteuid() != 0) {
        action();
        return;
    }
    constexpr uid_t kNobody = 65534;
    QVERIFY(::seteuid(kNobody) == 0);
    Undo restore([] { QVERIFY(::seteuid(0) == 0); });
    action();
}
