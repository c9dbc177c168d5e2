#pragma once

// A copy of the demo library the build makes, without its logo (the tests are about what
// comes after it), for tests that start the reader on it. `edit` may change the copy's
// book database before the reader opens it.

#include "platform/db/Sqlite.h"
#include "platform/files/CopyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace vd::test {

inline QString demoLibraryPath()
{
    return QStringLiteral(VD_BINARY_DIR "/demo");
}

using BookEdit = std::function<void(const QString &library, vd::db::Database &book)>;

} // namespace vd::test

struct DemoLibrary
{
    QTemporaryDir dir;
    bool ok = false;
    explicit DemoLibrary(const vd::test::BookEdit &edit = {})
    {
        if (!vd::files::copyFolder(vd::test::demoLibraryPath(), dir.path()) ||
            !QFile::exists(dir.path() + "/VellaDex.vdb"))
            return;
        auto book =
            vd::db::Database::open(dir.path() + "/VellaDex.vdb", vd::db::Database::Mode::ReadWrite);
        book.execute("UPDATE App SET LogoFile=''");
        if (edit)
            edit(dir.path(), book);
        ok = true;
    }
    QString path() const { return dir.path(); }
    QString userPath() const { return dir.path() + "/VellaDexUser.vdb"; }
};
