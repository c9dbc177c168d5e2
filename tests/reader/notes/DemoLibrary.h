#pragma once

// A copy of the demo library the build makes, without its logo, for tests that start the
// reader on it.

#include "platform/db/Sqlite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

struct DemoLibrary
{
    QTemporaryDir dir;
    bool ok = false;
    DemoLibrary()
    {
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = dir.path() + '/' + QDir(demo).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target))
                return;
        }
        auto book =
            vd::db::Database::open(dir.path() + "/VellaDex.vdb", vd::db::Database::Mode::ReadWrite);
        book.execute("UPDATE App SET LogoFile=''");
        ok = true;
    }
    QString userPath() const { return dir.path() + "/VellaDexUser.vdb"; }
};
