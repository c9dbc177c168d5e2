#pragma once

#include "platform/richtext/RtfReader.h"

#include <QString>

class QTextEdit;

namespace vd::reader {

// Loads rich text into a read-only pane. The document is built on its own and then given
// to the pane, which lays out what it shows at once and the rest in one pass when the
// reader is next idle (also after a resize lays it out anew); building inside the pane's
// own document would lay all of it out on the spot, and again when the scroll bar appears.
//
// The pane's document() is a new object after each load: connect to the pane's signals
// (textChanged), not to a document's. On a failure the pane keeps what it showed.
richtext::RtfReader::Result loadPaneRtf(QTextEdit *pane, const QString &rtf,
                                        const richtext::RtfReader::Options &options);
richtext::RtfReader::Result loadPaneFile(QTextEdit *pane, const QString &path,
                                         const richtext::RtfReader::Options &options);

} // namespace vd::reader
