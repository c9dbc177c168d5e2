#pragma once

// The Access (Jet 4) files of tests/fixtures/jet, written by another program. Each test
// copies what it needs into its own temporary folder and changes only the copies.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vd::test {

inline QString jetFixture(const QString &name)
{
    return QStringLiteral(VD_SOURCE_DIR "/tests/fixtures/jet/") + name;
}

inline const QString kJetPassword = QStringLiteral("Ab3#x");

// Copies a fixture file (or folder) to `target`, writable.
inline bool copyJetFixture(const QString &name, const QString &target)
{
    const QString from = jetFixture(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFileInfo(from).isDir()) {
        QDir().mkpath(target);
        for (const QString &file : QDir(from).entryList(QDir::Files))
            if (!copyJetFixture(name + QLatin1Char('/') + file, target + QLatin1Char('/') + file))
                return false;
        return true;
    }
    QFile::remove(target);
    if (!QFile::copy(from, target))
        return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
}

} // namespace vd::test
