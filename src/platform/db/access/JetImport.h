#pragma once

#include "platform/db/LibrarySchema.h"

#include <QString>
#include <functional>
#include <vector>

namespace vd::db::access {

// Reports the rows copied so far and the rows the file holds in all.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

// Copies every user table of an Access (Jet 3 or 4) file into a new SQLite database at
// `targetPath` (whatever was there is replaced), in one transaction, read through libmdb. Tables
// and columns named in `declared` get the declared names and types (missing columns stay NULL);
// other tables and columns are copied with the nearest SQLite type. Text and memo become Unicode
// text, whole numbers and yes/no integers, dates ISO 8601 text, pictures the bytes of their image
// file (a bitmap wrapped in an OLE object header is unwrapped).
//
// libmdb trusts the file: a damaged one can crash or hang it, so the reader runs this in
// a helper process (vd_access_import). Throws DbError when the file cannot be read.
void importJetFile(const QString &jetPath, const QString &targetPath,
                   const std::vector<TableDef> &declared, const ImportProgress &progress = {});

// The bytes of the image inside a stored picture: an OLE object header ("Paintbrush
// Picture", "Bitmap Image", a package) is removed; anything else is returned as it is.
QByteArray unwrapOlePicture(const QByteArray &stored);

} // namespace vd::db::access
