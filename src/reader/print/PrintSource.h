#pragma once

#include "reader/core/page/PageFonts.h"

#include <QString>
#include <optional>

namespace vd::controls {
class TreeNodeArrays;
}
namespace vd::db {
class Database;
}

namespace vd::reader::print {

// Whether the print command is available for a node of this type: books, text pages and
// sections have a page to print; headings and attached files do not.
bool nodeIsPrintable(qint64 nodeType);

// The document the print window prints for a node whose page is on display at zoom 1/1,
// without note markers or highlighting, composed as the page display composes it: the
// book details of a book; the title, text and child titles of a text page (an alias
// shows the texts of the node it links to). None for a node that has nothing to print.
// Throws db::DbError when the book database cannot be read.
std::optional<QString> printedDocumentOf(const db::Database &book,
                                         const controls::TreeNodeArrays &tree, qint32 node,
                                         const PageFonts &fonts, const QString &lineSpace);

} // namespace vd::reader::print
