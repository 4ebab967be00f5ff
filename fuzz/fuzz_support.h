// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every fuzz target shares: taking the raw input apart, a scratch file
// for the readers that only read files, and the oracle check that stops the
// run (libFuzzer keeps the input; the replay driver fails the test).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Hands the input out piece by piece; past the end every piece is empty or zero.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size);

    std::uint8_t byte();
    std::uint16_t word();
    bool flag() { return byte() & 1; }
    // Up to `max` bytes, the count taken from the input (one byte, two above 255).
    QByteArray bytes(qsizetype max);
    QByteArray rest();
    // UTF-16 code units taken two bytes at a time, so lone surrogates and
    // any code unit at all can come up.
    QString utf16(qsizetype maxUnits);
    bool atEnd() const { return FPos >= FSize; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A file of the given bytes in a private folder (in memory, on /dev/shm,
// where there is one), rewritten for each input and removed at exit.
class ScratchFile
{
public:
    explicit ScratchFile(const char* name);
    const QString& path() const { return FPath; }
    void write(const QByteArray& bytes) const;

private:
    QTemporaryDir FFolder;
    QString FPath;
};

// Stops the run with `what` (and the values shown) when an oracle fails.
[[noreturn]] void fail(const char* what, const QString& detail = {});

} // namespace fuzz

// Stops the run unless `holds`; the message and its detail are built only
// then, so a check costs nothing on the way.
#define FUZZ_CHECK(holds, ...)                                                                                         \
    do {                                                                                                               \
        if (!(holds))                                                                                                  \
            fuzz::fail(__VA_ARGS__);                                                                                   \
    } while (false)

namespace fuzz {

// Shows a text with every character outside printable ASCII as \x{...}.
QString visible(const QString& text);
QString visible(const QByteArray& bytes);

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
