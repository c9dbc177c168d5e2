#pragma once

#include <QString>

namespace vd::screenshot {

class ShotWriter;

// The reader on a copy (in `work`) of `library`, through its own commands: a page, the
// subject index, a search and its results, a note, the favourites, the preferences, the
// print preview and the lineage.
void shootReader(const QString &library, const QString &work, ShotWriter &shots);

} // namespace vd::screenshot
