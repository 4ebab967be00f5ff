// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/read_clock.h"

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <functional>

namespace platform::testing {

// A reader's clock for tests, installed for its lifetime: "now" stands where
// the test puts it, and a wait returns at once after recording itself and
// running the test's action for it (another program finishing its line, say).
class ScriptedReadClock : public ReadClock
{
public:
    ScriptedReadClock()
        : FScope(*this)
    {
    }

    std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
    // Called with the wait's number, from 0.
    std::function<void(int)> onWait;
    QList<int> waitsMs;
    // Whether the window showed the busy cursor through every wait (never
    // without an application).
    bool busyThroughout = true;

    // "Now" is `age` after the file's last modification.
    void setAfterModified(const QString& fileName, std::chrono::milliseconds age)
    {
        const qint64 modified = QFileInfo(fileName).lastModified().toMSecsSinceEpoch();
        at = std::chrono::system_clock::time_point(std::chrono::milliseconds(modified) + age);
    }

    std::chrono::system_clock::time_point now() override { return at; }
    void wait(std::chrono::milliseconds duration) override
    {
        const QCursor* cursor = qGuiApp ? QGuiApplication::overrideCursor() : nullptr;
        busyThroughout = busyThroughout && cursor && cursor->shape() == Qt::WaitCursor;
        const int index = int(waitsMs.size());
        waitsMs.append(int(duration.count()));
        if (onWait)
            onWait(index);
    }

private:
    ScopedReadClock FScope;
};

} // namespace platform::testing
