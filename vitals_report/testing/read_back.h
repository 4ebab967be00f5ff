// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads saved and printed reports back with the distribution's own readers,
// so that the tests judge the files as another program sees them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace vitals::testing {

// Runs a program and returns what it wrote to standard output. The exit code is -1 after a crash;
// the readers below do not ask for it and judge by the output alone.
inline QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    // Error output stays out of the returned bytes, so a reader's warnings cannot mix with the
    // text under test.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the child process is given no X display to connect to.
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // The wait gives up after two minutes. A program still running then is killed when process is
    // destroyed at the end of this function.
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// One paragraph as an RTF reader understood it.
struct RtfParagraph
{
    // Tabs are kept here as tab characters, but are in neither boldText nor plainText.
    QString text;
    QString boldText;       // the characters of its bold runs
    QString plainText;      // the characters of its other runs
    QList<double> tabStops; // points
    QString fontFamily;
    double fontSize = 0; // points
};

// Turns a length into points: 0.5in gives 0.5 * 72 = 36 and 2.54cm gives 72. Text of another form,
// such as an empty string, a negative length or another unit, gives -1.
inline double toPoints(const QString& length)
{
    static const QRegularExpression number(QStringLiteral("^([0-9.]+)(in|pt|cm)$"));
    const QRegularExpressionMatch m = number.match(length.trimmed());
    if (!m.hasMatch())
        return -1;
    const double value = m.captured(1).toDouble();
    if (m.captured(2) == QLatin1String("in"))
        return value * 72;
    if (m.captured(2) == QLatin1String("cm"))
        return value * 72 / 2.54;
    return value;
}

// Takes apart a list such as "font-size:12pt; font-weight:bold". The first colon ends the name, so
// a value may hold colons itself. A pair without a name is dropped, and a later pair replaces an
// earlier one of the same name.
inline QHash<QString, QString> properties(const QString& props)
{
    QHash<QString, QString> result;
    for (const QString& pair : props.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = pair.indexOf(u':');
        if (colon > 0)
            result.insert(pair.left(colon).trimmed(), pair.mid(colon + 1).trimmed());
    }
    return result;
}

// The paragraphs of an RTF file as AbiWord reads them.
inline QList<RtfParagraph> readRtf(const QString& rtfFile)
{
    // The copy and the converted file are both removed with this folder on return.
    QTemporaryDir out;
    const QString abw = out.filePath(QStringLiteral("read.abw"));
    // AbiWord decides by the extension whether a file is RTF; the report may have any name.
    const QString copy = out.filePath(QStringLiteral("saved.rtf"));
    QFile::copy(rtfFile, copy);
    run(QStringLiteral("abiword"), {QStringLiteral("--to=abw"), QStringLiteral("--to-name=") + abw, copy});
    QFile file(abw);
    QList<RtfParagraph> paragraphs;
    // Without a converted file the list comes back empty, so a test that expects paragraphs fails
    // on their number.
    if (!file.open(QIODevice::ReadOnly))
        return paragraphs;
    QXmlStreamReader xml(&file);
    // Set at the first section and not cleared again; whatever stands before it, such as styles
    // and metadata, is passed over.
    bool inSection = false;
    bool inParagraph = false;
    bool bold = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("section"))
            inSection = true;
        if (!inSection)
            continue;
        if (xml.isStartElement() && xml.name() == QLatin1String("p")) {
            const auto props = properties(xml.attributes().value(QLatin1String("props")).toString());
            RtfParagraph p;
            // The position is the part before the slash: 1.5in/L0 gives 108 points.
            for (const QString& tab : props.value(QStringLiteral("tabstops")).split(u',', Qt::SkipEmptyParts))
                p.tabStops.append(toPoints(tab.section(u'/', 0, 0)));
            p.fontFamily = props.value(QStringLiteral("font-family"));
            p.fontSize = toPoints(props.value(QStringLiteral("font-size")));
            // Text placed straight in the paragraph takes the paragraph's weight until a run sets
            // its own.
            bold = props.value(QStringLiteral("font-weight")) == QLatin1String("bold");
            paragraphs.append(p);
            inParagraph = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("p")) {
            inParagraph = false;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const auto props = properties(xml.attributes().value(QLatin1String("props")).toString());
            // A run that names no weight counts as plain, even in a bold paragraph.
            bold = props.value(QStringLiteral("font-weight")) == QLatin1String("bold");
            // A run's own font wins over its paragraph's.
            if (!paragraphs.isEmpty() && props.contains(QStringLiteral("font-family")))
                paragraphs.last().fontFamily = props.value(QStringLiteral("font-family"));
            // The paragraph has one size field, so among several runs that name a size the last
            // one stands.
            if (!paragraphs.isEmpty() && props.contains(QStringLiteral("font-size")))
                paragraphs.last().fontSize = toPoints(props.value(QStringLiteral("font-size")));
        } else if (xml.isStartElement() && xml.name() == QLatin1String("tab")) {
            if (!paragraphs.isEmpty())
                paragraphs.last().text += u'\t';
        } else if (xml.isCharacters() && inParagraph) {
            // inParagraph is set right after an append, so the list has a last element here.
            RtfParagraph& p = paragraphs.last();
            p.text += xml.text();
            (bold ? p.boldText : p.plainText) += xml.text();
        }
    }
    return paragraphs;
}

// unrtf's HTML: the text, with <b> where the bold runs begin.
inline QString unrtfHtml(const QString& rtfFile)
{
    return QString::fromUtf8(run(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtfFile}));
}

// Gives -1 when pdfinfo prints no page count, as for a file it cannot read.
inline int pdfPages(const QString& pdfFile)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdfFile}));
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString pdfTitle(const QString& pdfFile)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdfFile}));
    // The dot does not match a line break, so the capture ends with its own line.
    static const QRegularExpression title(QStringLiteral("Title:\\s+(.*)"));
    const QRegularExpressionMatch m = title.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline QString pdfText(const QString& pdfFile)
{
    // The layout option keeps the columns as they stand on the page, and the closing dash sends
    // the text to standard output, which run returns.
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")}));
}

} // namespace vitals::testing
