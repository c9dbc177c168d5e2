#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <Qt>

class QTextDocument;

namespace vd::richtext {

// Reads RTF into a QTextDocument: the page texts the reader composes and the rich-text
// documents attached to pages.
//
// Character positions in the result count one per paragraph end, one per picture and one
// per line break, as the rich-edit control the stored excerpts and notes were taken from
// did; plainText() (PlainText.h) gives the text with the same positions.
//
// Text outside ASCII stands for itself (a QString, or UTF-8 bytes); \'hh bytes, and bytes
// that are not UTF-8, are characters of the current code page: the font's \fcharset, else
// the document's \ansicpg, else 1256.
//
// Any bytes are safe to pass: broken, truncated or hostile input gives a document (or a
// clean error) in time linear in its size.
class RtfReader
{
public:
    struct Options
    {
        // Family for faces that are not installed and for characters a face lacks; empty
        // picks an installed Persian-capable family (defaultPersianFamily()).
        QString fallbackFamily;
        // Direction of paragraphs that say neither \rtlpar nor \ltrpar; the page panes are
        // right to left, as their rich-edit controls were.
        Qt::LayoutDirection baseDirection = Qt::LeftToRight;
        // Code page when the document names none.
        int defaultCodePage = 1256;
        // For twips to pixels; 0 takes the screen's logical resolution (96 without one).
        qreal pixelsPerInch = 0;
        // Input that is not RTF is shown as plain text, as the rich-edit control did for
        // files, instead of failing.
        bool plainTextFallback = false;
        // Code page 1256 has one byte each for yeh and kaf, which decode to the Arabic
        // letters (U+064A, U+0643); Persian texts mean ی and ک (U+06CC, U+06A9), whose final
        // forms differ. Applies to bytes, and to the whole of a plain-text file shown by the
        // fallback: literal characters of RTF stand for themselves.
        bool persianLetters = false;
    };

    enum class Status {
        Ok,
        Empty,      // nothing to read
        NotRtf,     // does not start with {\rtf
        TooLarge,   // beyond kMaxInputBytes
        Unreadable, // a file that cannot be opened
    };

    struct Result
    {
        Status status = Status::Ok;
        QString message;        // why it failed, for logs; empty on success
        bool truncated = false; // groups were still open at the end of the input
        bool ok() const { return status == Status::Ok; }
        explicit operator bool() const { return ok(); }
    };

    static constexpr qsizetype kMaxInputBytes = qsizetype(512) * 1024 * 1024;

    // Replaces the content of `into` (its resources included) with the document. On an
    // error `into` is left empty.
    static Result read(QByteArrayView rtf, QTextDocument *into, const Options &options);
    static Result read(QByteArrayView rtf, QTextDocument *into) { return read(rtf, into, {}); }
    // Bytes held in a QByteArray or a C string read as bytes (UTF-8 for literal characters).
    static Result read(const QByteArray &rtf, QTextDocument *into, const Options &options)
    {
        return read(QByteArrayView(rtf), into, options);
    }
    static Result read(const QByteArray &rtf, QTextDocument *into) { return read(rtf, into, {}); }
    static Result read(const char *rtf, QTextDocument *into, const Options &options)
    {
        return read(QByteArrayView(rtf), into, options);
    }
    static Result read(const char *rtf, QTextDocument *into) { return read(rtf, into, {}); }
    static Result read(const QString &rtf, QTextDocument *into, const Options &options);
    static Result read(const QString &rtf, QTextDocument *into) { return read(rtf, into, {}); }
    static Result readFile(const QString &path, QTextDocument *into, const Options &options);
};

} // namespace vd::richtext
