#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QTemporaryDir;
class QTextDocument;

namespace vd::bench {

// The middle value of a few runs: steadier than the mean on a busy machine.
double median(std::vector<double> values);

// Debian's unrtf, or empty when it is not installed.
QString unrtfProgram();

// What `unrtf --html` makes of the RTF. unrtf reads a file, so the RTF is written into
// dir first: that is part of what the comparison path costs. Empty when unrtf fails.
QByteArray unrtfToHtml(const QByteArray &rtf, const QTemporaryDir &dir);

// The RTF as an RTF writer for code page 1256 writes it: every character beyond ASCII as
// a \'hh escape of its byte in the code page, or \uN? when the code page has none. unrtf
// reads that form; raw UTF-8 bytes it drops.
QByteArray withCodePageEscapes(QStringView rtf);

// The characters a document lays out: every character of its text except white space
// and paragraph separators, so that two documents of the same text compare equal
// however their paragraphs were made.
qsizetype laidOutCharacters(const QTextDocument &doc);

} // namespace vd::bench
