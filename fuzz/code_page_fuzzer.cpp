// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 code page. Every byte decodes to one character and encodes
// back to itself (the five bytes the code page leaves undefined become
// U+0081, U+008D, U+008F, U+0090 and U+009D and come back unchanged); every
// character the code page has survives encode and decode; every other
// character, a surrogate pair counted once, becomes one '?'.

#include "fuzz_support.h"

#include "platform/text/cp1252.h"

namespace {

bool undefinedByte(std::uint8_t b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

void checkBytes(const QByteArray& bytes)
{
    const QString text = platform::cp1252::decode(bytes);
    FUZZ_CHECK(text.size() == bytes.size(), "decoding changed the length", fuzz::visible(bytes));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = std::uint8_t(bytes[i]);
        const char16_t c = text[i].unicode();
        const bool asLatin1 = b < 0x80 || b >= 0xA0 || undefinedByte(b);
        FUZZ_CHECK(asLatin1 ? c == b : (c > 0xFF && !QChar::isSurrogate(c)),
                   "a byte decoded to the wrong kind of character", fuzz::visible(bytes));
    }
    FUZZ_CHECK(platform::cp1252::encode(text) == bytes, "decode then encode changed the bytes", fuzz::visible(bytes));
}

void checkText(const QString& text)
{
    const QByteArray bytes = platform::cp1252::encode(text);
    const QString back = platform::cp1252::decode(bytes);
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++out) {
        FUZZ_CHECK(out < back.size(), "encoding lost characters", fuzz::visible(text));
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            ++i;
        const bool kept = !pair && back[out] == text[i];
        FUZZ_CHECK(kept || back[out] == u'?', "a character came back as another one", fuzz::visible(text));
        if (!kept && !pair)
            FUZZ_CHECK(platform::cp1252::encode(QString(text[i])) == "?" && text[i] != u'?',
                       "a character the code page has was lost", fuzz::visible(text));
    }
    FUZZ_CHECK(out == back.size(), "encoding added characters", fuzz::visible(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    fuzz::Input in(data, size);
    checkText(in.utf16(4096));
    return 0;
}
