#pragma once

#include "reader/notes/NotesExchange.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vd::reader {

// Where a record's page stands in the library: its place in the content tree's order,
// its book and its own title.
struct PagePlace
{
    qint64 order = 0;
    QString book;
    QString title;
};

// The places of the pages that records name; a page the library does not have is not in it.
struct NotesOutline
{
    QHash<QString, PagePlace> pages; // by ten-digit code
};

// Reads the content tree of a book database (BookTree, in the order the tree is shown:
// each node's children by SortIndex, then code) for the pages of `records`; throws
// db::DbError.
NotesOutline notesOutline(const db::Database &book, const std::vector<ExchangeRecord> &records);

// A reader's records to read or print: under each book and page title (in the content
// tree's order), every favourite, excerpt and note, the passage quoted and the note's
// text after it; records of pages the library no longer has come last. Each text runs
// right to left or left to right as its own letters go.
QString notesHtml(const std::vector<ExchangeRecord> &records, const NotesOutline &outline,
                  const LibraryIdentity &library);
QString notesMarkdown(const std::vector<ExchangeRecord> &records, const NotesOutline &outline,
                      const LibraryIdentity &library);

} // namespace vd::reader
