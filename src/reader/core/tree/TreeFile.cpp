#include "reader/core/tree/TreeFile.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>
#include <expat.h>
#include <memory>
#include <optional>

namespace vd::reader {

namespace {

constexpr qint64 kChunk = 1 << 16;

struct ParserDeleter
{
    void operator()(XML_ParserStruct *p) const { XML_ParserFree(p); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

struct ReadState
{
    TreeFileVisitor *visitor = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0;
    QString error;
};

void XMLCALL onStart(void *data, const XML_Char *, const XML_Char **attributes)
{
    auto *state = static_cast<ReadState *>(data);
    ++state->depth;
    if (state->depth == 1 || !state->error.isEmpty())
        return; // the document element itself is not a node
    TreeFileItem item;
    item.line = int(XML_GetCurrentLineNumber(state->parser));
    for (const XML_Char **a = attributes; a[0]; a += 2) {
        const char *name = a[0];
        const QByteArrayView value(a[1], qsizetype(std::strlen(a[1])));
        if (std::strcmp(name, "text") == 0)
            item.text = value;
        else if (std::strcmp(name, "imageIndex") == 0)
            item.imageIndex = value;
        else if (std::strcmp(name, "stateIndex") == 0)
            item.stateIndex = value;
        else if (std::strcmp(name, "SelectedIndex") == 0)
            item.SelectedIndex = value;
        else if (std::strcmp(name, "TagString") == 0)
            item.TagString = value;
        else if (std::strcmp(name, "TagString2") == 0)
            item.TagString2 = value;
        else if (std::strcmp(name, "TagInt64") == 0)
            item.TagInt64 = value;
    }
    // The visitor's own failures must not unwind through the C parser.
    try {
        state->error = state->visitor->beginItem(item);
    } catch (const std::exception &e) {
        state->error = QString::fromLocal8Bit(e.what());
    }
    if (!state->error.isEmpty())
        XML_StopParser(state->parser, XML_FALSE);
}

void XMLCALL onEnd(void *data, const XML_Char *)
{
    auto *state = static_cast<ReadState *>(data);
    if (state->depth-- > 1 && state->error.isEmpty())
        state->visitor->endItem();
}

// The encoding the file declares, when it is one that the parser does not read itself;
// empty for UTF-8 and UTF-16 (with or without a byte-order mark), US-ASCII and Latin-1.
QByteArray foreignEncoding(const QByteArray &head)
{
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") ||
        head.startsWith("\xFE\xFF") || (head.size() > 1 && (head[0] == 0 || head[1] == 0)))
        return {};
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:\-]+)["'])"));
    const auto match = declaration.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return {};
    const QByteArray name = match.captured(1).toLatin1();
    const QByteArray lower = name.toLower();
    for (const char *native :
         {"utf-8", "utf8", "utf-16", "us-ascii", "ascii", "iso-8859-1", "latin1", "iso_8859-1"})
        if (lower == native)
            return {};
    return name;
}

// A decoder for a declared encoding: the name as given, else the Windows code page that
// names such as "cp1256", "x-cp1256" or "windows-1256" stand for.
std::optional<QStringDecoder> decoderFor(const QByteArray &name)
{
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder;
    static const QRegularExpression number(QStringLiteral("(\\d{3,5})$"));
    const auto match = number.match(QString::fromLatin1(name));
    if (match.hasMatch()) {
        const QByteArray known = text::codePageName(match.captured(1).toInt());
        if (!known.isEmpty()) {
            QStringDecoder byPage(known.constData());
            if (byPage.isValid())
                return byPage;
        }
    }
    return std::nullopt;
}

QString parserError(XML_Parser parser)
{
    return QStringLiteral("line %1: %2")
        .arg(XML_GetCurrentLineNumber(parser))
        .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))));
}

} // namespace

void readTreeFile(const QString &path, TreeFileVisitor &visitor)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TreeFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));

    const QByteArray head = file.peek(1024);
    const QByteArray foreign = foreignEncoding(head);
    std::optional<QStringDecoder> decoder;
    if (!foreign.isEmpty()) {
        decoder = decoderFor(foreign);
        if (!decoder)
            throw TreeFileError(QStringLiteral("%1: unsupported encoding %2")
                                    .arg(path, QString::fromLatin1(foreign)));
    }

    // A transcoded file reaches the parser as UTF-8, which then overrides its declaration.
    Parser parser(XML_ParserCreate(decoder ? "UTF-8" : nullptr));
    if (!parser)
        throw TreeFileError(QStringLiteral("%1: out of memory").arg(path));
    ReadState state;
    state.visitor = &visitor;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);

    for (;;) {
        XML_Status status;
        bool last = false;
        if (decoder) {
            const QByteArray bytes = file.read(kChunk);
            last = bytes.isEmpty();
            const QString decoded = (*decoder)(bytes);
            const QByteArray utf8 = decoded.toUtf8();
            status = XML_Parse(parser.get(), utf8.constData(), int(utf8.size()), last);
        } else {
            void *buffer = XML_GetBuffer(parser.get(), int(kChunk));
            if (!buffer)
                throw TreeFileError(QStringLiteral("%1: out of memory").arg(path));
            const qint64 got = file.read(static_cast<char *>(buffer), kChunk);
            if (got < 0)
                throw TreeFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
            last = got == 0;
            status = XML_ParseBuffer(parser.get(), int(got), last);
        }
        if (!state.error.isEmpty())
            throw TreeFileError(QStringLiteral("%1: %2").arg(path, state.error));
        if (status != XML_STATUS_OK)
            throw TreeFileError(QStringLiteral("%1: %2").arg(path, parserError(parser.get())));
        if (last)
            break;
    }
}

} // namespace vd::reader
