// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

namespace natal::testing {

// Another program on the same database file (the tests' lock_holder), as a
// second desk, ordered with this one through its pipes: each command is
// answered once it has taken effect ("ok", or the engine's message). The
// program ends, giving back what it holds, with this object.
class OtherDesk
{
public:
    OtherDesk(const QString& program, const QString& file)
    {
        FProcess.start(program, {file});
        FProcess.waitForStarted();
    }
    ~OtherDesk()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished();
    }
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    QString tell(const QString& command)
    {
        FProcess.write(command.toUtf8() + '\n');
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {}
        return QString::fromUtf8(FProcess.readLine()).trimmed();
    }

private:
    QProcess FProcess;
};

} // namespace natal::testing
