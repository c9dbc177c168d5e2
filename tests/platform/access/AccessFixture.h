#pragma once

// The Access (Jet 4) files of tests/fixtures/jet, written by another program. Each test
// copies what it needs into its own temporary folder and changes only the copies.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Another edition of the small book, as `cp -p` or `rsync -a` puts it over the first one:
// page 4's text "... صفحه 4 ..." becomes "... صفحه 9 ..." far past the first 16 KB, and
// the file keeps its size and its time. False when the fixture does not hold the text.
inline bool editJetPageFourInPlace(const QString &path)
{
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QString before = QStringLiteral("این متن صفحه 4 است");
    const QByteArray needle(reinterpret_cast<const char *>(before.utf16()), before.size() * 2);
    const qsizetype at = bytes.indexOf(needle);
    if (at < 16384 || bytes.indexOf(needle, at + 1) >= 0)
        return false;
    const qsizetype digit = at + 2 * before.indexOf(QLatin1Char('4'));
    bytes[digit] = '9';
    file.seek(0);
    file.write(bytes);
    file.close();
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace vd::test
