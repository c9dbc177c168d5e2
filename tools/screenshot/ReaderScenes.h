#pragma once

#include <QString>

namespace vd::screenshot {

class ShotWriter;

// A copy (in `work`) of `library` for the reader scenes, which add records to its user
// database; empty (and the failure recorded) when it cannot be made.
QString prepareReaderLibrary(const QString &library, const QString &work, ShotWriter &shots);

// The text page the reader scenes read, search, annotate and print.
QString readingPageCode();

// The reader on that copy, through its own commands: a page, the subject index, a search
// and its results, a note, the favourites, the preferences, the print preview, the
// lineage, the sepia and dark pages and the find bar.
void shootReader(const QString &copy, ShotWriter &shots);

} // namespace vd::screenshot
