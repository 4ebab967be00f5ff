// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform::testing {

// Another program writing a data file while the programs read it, as the
// intensive-care system appends to ICU.txt: a shell that holds the file open
// for appending on descriptor 3 (the file is "$1" to it) and runs one command
// a line, answering on its standard output once the command is done. The two
// processes are ordered through these pipes, never by sleeping.
class WriterProcess
{
public:
    explicit WriterProcess(const QString& fileName)
    {
        FShell.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec 3>>\"$1\"; while IFS= read -r command; do eval \"$command\"; echo done; "
                                     "done"),
                      QStringLiteral("sh"), fileName});
        FStarted = FShell.waitForStarted();
    }
    ~WriterProcess()
    {
        FShell.closeWriteChannel();
        if (!FShell.waitForFinished())
            FShell.kill();
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return FStarted; }

    // Runs one shell command to its end, for instance "printf '5\r\n' >&3".
    bool run(const QString& command)
    {
        FShell.write(command.toUtf8() + '\n');
        while (!FShell.canReadLine())
            if (!FShell.waitForReadyRead())
                return false;
        return FShell.readLine() == "done\n";
    }

private:
    QProcess FShell;
    bool FStarted = false;
};

} // namespace platform::testing
