// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/account_lookup.h"

#include "platform/files/text_file.h"
#include "platform/text/cp1252.h"

namespace vitals {

namespace {
// Checks an account number and finds its line in the information file. findLine turns away a
// malformed number before opening the file, then compares raw bytes and decodes only the line that
// matches. Both upperAz forms change a to z alone, so other characters pass through unchanged.
bool isAz(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool isUpperAz(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

QString AccountLookup::upperAz(QString text)
{
    for (QChar& c : text)
        if (isAz(c.unicode()))
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

QByteArray AccountLookup::upperAz(QByteArray bytes)
{
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return bytes;
}

bool AccountLookup::isWellFormed(const QString& number)
{
    // The size test comes first, so the four index reads stay in range.
    return number.size() == 4 && isUpperAz(number[0].unicode()) && isUpperAz(number[1].unicode())
        && isDigit(number[2].unicode()) && isDigit(number[3].unicode());
}

AccountLookup::Result AccountLookup::findLine(const QString& fileName, const QString& number)
{
    if (!isWellFormed(number))
        return {};
    // A well-formed number is plain ASCII, so it is its own single-byte form.
    const QByteArray key = number.toLatin1();
    platform::TextFileReader file(fileName, platform::TextFileReader::LastLine::WaitWhileWritten);
    QByteArray line;
    while (file.readRawLine(line)) {
        // Without the size test a shorter line would be compared too; "ab12,x" gives the prefix
        // AB12 and matches the key AB12.
        if (line.size() >= 4 && upperAz(line.left(4)) == key) {
            file.close();
            return {platform::cp1252::decode(upperAz(line)), false};
        }
    }
    file.close();
    // An unfinished last line is reported only when no line matched.
    return {std::nullopt, file.lastLineLeftOut()};
}

} // namespace vitals
