#pragma once

#include <QString>

class QTextDocument;

namespace vd::richtext {

// The text of a document with one character per document position, so that positions in it
// are cursor positions in the document (and the positions stored with excerpts and notes):
// a paragraph end, a line break, a picture and a table boundary each take one.
//
// Paragraph ends and line breaks read as "\n", pictures as U+FFFC; in a table the start and
// the end read as "\n", a cell boundary within a row as "\t" and one between rows as "\n".
QString plainText(const QTextDocument &document);

// The part from `position` for `length` characters, clipped to the document.
QString plainText(const QTextDocument &document, int position, int length);

} // namespace vd::richtext
