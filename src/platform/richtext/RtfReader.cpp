/*
 * Fills a QTextDocument from bytes, a string or a file and reports failure as a status with a
 * message. The string and file overloads end in the byte overload, which empties the document,
 * turns away oversized or blank input, and passes RTF to readRtfBody(). Other input goes to
 * loadPlainText() when the options allow it and is an error otherwise. Undo recording is off while
 * the document is filled, and each return after that point puts the caller's setting back.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/FontFallback.h"
#include "platform/richtext/RtfInterpreter.h"
#include "platform/text/CodePage.h"
#include "platform/text/PersianLetters.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace vd::richtext {

namespace {

// Where the RTF starts, after white space and a byte-order mark; -1 when it is not RTF.
qsizetype rtfStart(QByteArrayView bytes)
{
    // The result is an index into the untrimmed input, so read() can slice with it. Input that
    // runs out here leaves an empty view, which gives -1.
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' ||
                                bytes[i] == '\n' || bytes[i] == '\0'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf") ? i : -1;
}

void loadPlainText(QByteArrayView bytes, QTextDocument *doc, const RtfReader::Options &options)
{
    QString textValue;
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    textValue = utf8(bytes);
    // One bad sequence sends the whole input through the code page, so the two decodings are not
    // mixed within a text.
    if (utf8.hasError())
        textValue = text::decode(bytes, options.defaultCodePage);
    // Pairs go first: replacing lone CRs before them would turn "\r\n" into two line breaks.
    textValue.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    textValue.replace(u'\r', u'\n');
    if (options.persianLetters)
        textValue = text::persianLetters(std::move(textValue));
    // QTextDocument uses U+FFFC for embedded objects and characters from U+FDD0 on as frame marks,
    // so they must not come in as text. Each becomes one space, which keeps the positions.
    for (QChar &c : textValue) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t') || u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF))
            c = QChar(u' ');
    }
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    if (options.baseDirection != Qt::LayoutDirectionAuto)
        block.setLayoutDirection(options.baseDirection);
    // Set before the insertion, so that the blocks made at each "\n" take over the direction.
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    const QStringList families = familiesFor(QString(), options.fallbackFamily);
    if (!families.isEmpty())
        format.setFontFamilies(families);
    cursor.insertText(textValue, format);
}

} // namespace

RtfReader::Result RtfReader::read(QByteArrayView rtf, QTextDocument *into, const Options &options)
{
    Result result;
    if (!into) {
        result.status = Status::Empty;
        result.message = QStringLiteral("no document to read into");
        return result;
    }
    const bool undo = into->isUndoRedoEnabled();
    into->setUndoRedoEnabled(false);
    // Cleared before the checks below, so their errors leave an empty document.
    into->clear();
    if (rtf.size() > kMaxInputBytes) {
        result.status = Status::TooLarge;
        result.message = QStringLiteral("the text is larger than %1 MB").arg(kMaxInputBytes >> 20);
        into->setUndoRedoEnabled(undo);
        return result;
    }
    if (rtf.trimmed().isEmpty()) {
        result.status = Status::Empty;
        result.message = QStringLiteral("the text is empty");
        into->setUndoRedoEnabled(undo);
        return result;
    }
    const qsizetype start = rtfStart(rtf);
    if (start < 0) {
        if (options.plainTextFallback) {
            loadPlainText(rtf, into, options);
        } else {
            result.status = Status::NotRtf;
            result.message = QStringLiteral("the text does not start with {\\rtf");
        }
        into->setUndoRedoEnabled(undo);
        return result;
    }
    {
        QTextCursor batch(into);
        batch.beginEditBlock();
        // Truncated input still gives Status::Ok, with what could be read in the document.
        result.truncated = readRtfBody(rtf.sliced(start), into, options);
        batch.endEditBlock();
    }
    into->setUndoRedoEnabled(undo);
    return result;
}

RtfReader::Result RtfReader::read(const QString &rtf, QTextDocument *into, const Options &options)
{
    // The temporary from toUtf8() lives until the call returns, which is as long as the view needs
    // it.
    return read(QByteArrayView(rtf.toUtf8()), into, options);
}

RtfReader::Result RtfReader::readFile(const QString &path, QTextDocument *into,
                                      const Options &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // read() is not reached on this path, so the document is emptied here.
        if (into)
            into->clear();
        Result result;
        result.status = Status::Unreadable;
        result.message = file.errorString();
        return result;
    }
    // Checked before readAll(), so that a file over the limit is not loaded into memory first.
    if (file.size() > kMaxInputBytes) {
        if (into)
            into->clear();
        Result result;
        result.status = Status::TooLarge;
        result.message = QStringLiteral("the file is larger than %1 MB").arg(kMaxInputBytes >> 20);
        return result;
    }
    const QByteArray bytes = file.readAll();
    return read(QByteArrayView(bytes), into, options);
}

} // namespace vd::richtext
