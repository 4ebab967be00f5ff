// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf_reader.h"

#include "platform/text/cp1252.h"

#include <QStack>

#include <cctype>
#include <utility>

namespace fuzz {

namespace {

// A brace group copies this whole state on opening and puts it back on closing, so bold, skipping
// or a fallback count set inside ends with the group.
struct GroupState
{
    bool bold = false;
    bool skipped = false; // inside a destination that holds no text
    int fallback = 1;     // characters after \uN that stand in for it
};

// Reads the bytes once, front to back. Each helper leaves FPos just after what it consumed, and an
// error is kept in FError, which stops the loop in run().
class Parser
{
public:
    explicit Parser(const QByteArray& rtf)
        : FRtf(rtf)
    {
    }

    QList<RtfReader::Paragraph> run()
    {
        while (FPos < FRtf.size() && FError.isEmpty()) {
            const char c = FRtf[FPos++];
            if (c == '{') {
                FStack.push(FState);
                FFirstInGroup = true;
                continue;
            }
            // Any byte after the brace, even a line break, uses the flag up, so only a control
            // directly behind the brace can count as the group's first.
            const bool firstInGroup = std::exchange(FFirstInGroup, false);
            if (c == '}') {
                if (FStack.isEmpty())
                    return failed("a group closed that was never opened");
                FState = FStack.pop();
            } else if (c == '\\') {
                controlAfterBackslash(firstInGroup);
            } else if (c != '\r' && c != '\n') {
                text(platform::cp1252::decode(QByteArrayView(&c, 1)));
            }
        }
        // A failed control leaves the loop with FError set, and the paragraphs read so far are
        // still returned, while a brace error returns an empty list. Only the error text tells
        // failure from success.
        if (FError.isEmpty() && !FStack.isEmpty())
            return failed("a group left open");
        if (FOpen)
            FParagraphs.append(FCurrent);
        return FParagraphs;
    }

    const QString& error() const { return FError; }

private:
    // The empty list lets run() return the failure directly; the control methods ignore it and
    // rely on FError.
    QList<RtfReader::Paragraph> failed(const char* what)
    {
        FError = QString::fromLatin1(what) + QStringLiteral(" at byte %1").arg(FPos);
        return {};
    }

    void text(const QString& chars)
    {
        if (FState.skipped)
            return;
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        FOpen = true;
        FCurrent.text += chars;
        // Text and flags grow together, which keeps one flag for each UTF-16 unit.
        for (qsizetype i = 0; i < chars.size(); ++i)
            FCurrent.bold.append(FState.bold);
    }

    void controlAfterBackslash(bool first)
    {
        if (FPos >= FRtf.size()) {
            failed("a backslash at the end");
            return;
        }
        const char c = FRtf[FPos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            controlWord(first);
            return;
        }
        ++FPos;
        if (c == '\\' || c == '{' || c == '}') {
            text(QString(QChar::fromLatin1(c)));
        } else if (c == '\'') {
            bool ok = false;
            const int byte = FRtf.mid(FPos, 2).toInt(&ok, 16);
            // A single hex digit at the end of the data still parses as a number, so the length is
            // checked as well.
            if (!ok || FRtf.mid(FPos, 2).size() != 2) {
                failed("a cut \\' escape");
                return;
            }
            FPos += 2;
            const char raw = char(byte);
            text(platform::cp1252::decode(QByteArrayView(&raw, 1)));
        } else if (c == '*') {
            // The rest of the group is passed over, and groups nested in it inherit the flag
            // through the pushed copy.
            FState.skipped = true;
        } else if (c == '\r' || c == '\n') {
            paragraphEnd();
        } else {
            failed("an unknown control symbol");
        }
    }

    void controlWord(bool firstInGroup)
    {
        const qsizetype start = FPos;
        while (FPos < FRtf.size() && std::isalpha(static_cast<unsigned char>(FRtf[FPos])))
            ++FPos;
        const QByteArray word = FRtf.mid(start, FPos - start);
        const qsizetype numberStart = FPos;
        if (FPos < FRtf.size() && FRtf[FPos] == '-')
            ++FPos;
        while (FPos < FRtf.size() && std::isdigit(static_cast<unsigned char>(FRtf[FPos])))
            ++FPos;
        const QByteArray digits = FRtf.mid(numberStart, FPos - numberStart);
        // A minus without digits is consumed but does not count as a number.
        const bool hasNumber = !digits.isEmpty() && digits != "-";
        const int number = hasNumber ? digits.toInt() : 0;
        // One space ends the word and belongs to it; a second one is text.
        if (FPos < FRtf.size() && FRtf[FPos] == ' ')
            ++FPos;
        apply(word, hasNumber, number, firstInGroup);
    }

    void apply(const QByteArray& word, bool hasNumber, int number, bool firstInGroup)
    {
        if (word == "par") {
            paragraphEnd();
        } else if (word == "line") {
            text(QString(QChar(QChar::LineSeparator)));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "b") {
            // \b and \b1 switch bold on, \b0 switches it off.
            FState.bold = !hasNumber || number != 0;
        } else if (word == "u") {
            if (!hasNumber) {
                failed("\\u without a number");
                return;
            }
            // Units above 32767 arrive as negative numbers, and the cast wraps them: -10179
            // becomes 55357, which is 0xD83D. A surrogate pair comes as two such words.
            text(QString(QChar(char16_t(number))));
            // Set only after the character itself went through text(), which would otherwise drop
            // it as its own fallback.
            FSkipFallback = FState.fallback;
        } else if (word == "uc") {
            FState.fallback = number;
        } else if (word == "pard") {
            // Opens a paragraph even if no text follows, so run() keeps an empty last one.
            FOpen = true;
        } else if (firstInGroup
                   && (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")) {
            FState.skipped = true;
        }
        // Every other word sets a property that does not change the text.
    }

    void paragraphEnd()
    {
        // FState stays as it is, so bold carries over into the next paragraph.
        FParagraphs.append(FCurrent);
        FCurrent = {};
        FOpen = false;
    }

    // Held by reference, so the bytes must outlive the parser.
    const QByteArray& FRtf;
    qsizetype FPos = 0;
    GroupState FState;
    QStack<GroupState> FStack;
    bool FFirstInGroup = false;
    int FSkipFallback = 0;
    bool FOpen = false;
    RtfReader::Paragraph FCurrent;
    QList<RtfReader::Paragraph> FParagraphs;
    QString FError;
};

} // namespace

QList<RtfReader::Paragraph> RtfReader::read(const QByteArray& rtf, QString* error)
{
    Parser parser(rtf);
    QList<Paragraph> paragraphs = parser.run();
    // Written on success too, as an empty text, so an old message does not linger.
    if (error)
        *error = parser.error();
    return paragraphs;
}

} // namespace fuzz
