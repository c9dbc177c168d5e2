/*
 * Keeps the list of opened libraries and the list of hidden folders in one QSettings store. Each
 * change reads the whole list, edits it in memory and writes it back as an array, with a sync
 * around the access so that other processes' changes are picked up. Folders are matched through
 * folderKey, so different spellings of one path count as the same library.
 */
#include "reader/shelf/RecentLibraries.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vd::reader::shelf {

namespace {

const QString kRecent = QStringLiteral("Shelf/Recent");
const QString kHidden = QStringLiteral("Shelf/Hidden");

} // namespace

QString folderKey(const QString &folder)
{
    // canonicalFilePath() is empty for a path that does not exist, so an unmounted or deleted
    // folder falls back to its cleaned absolute path, with links left unresolved.
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

RecentLibraries::RecentLibraries() : RecentLibraries(openUserSettings()) {}

RecentLibraries::RecentLibraries(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{}

RecentLibraries::~RecentLibraries() = default;

QList<RecentLibrary> RecentLibraries::entries() const
{
    m_settings->sync();
    QList<RecentLibrary> result;
    const int count = m_settings->beginReadArray(kRecent);
    for (int i = 0; i < count; ++i) {
        m_settings->setArrayIndex(i);
        RecentLibrary entry;
        entry.folder = m_settings->value(QStringLiteral("folder")).toString();
        entry.bookDb = m_settings->value(QStringLiteral("book")).toString();
        entry.userDb = m_settings->value(QStringLiteral("user")).toString();
        entry.lastCode = m_settings->value(QStringLiteral("lastCode")).toString();
        entry.lastTitle = m_settings->value(QStringLiteral("lastTitle")).toString();
        entry.opened = m_settings->value(QStringLiteral("opened")).toDateTime();
        // An array element without a folder can't be opened or matched, so it is dropped here and
        // disappears from the file at the next write.
        if (!entry.folder.isEmpty())
            result.append(entry);
    }
    m_settings->endArray();
    // Newest first whatever order a hand-edited file has; the stored order breaks ties.
    std::stable_sort(
        result.begin(), result.end(),
        [](const RecentLibrary &a, const RecentLibrary &b) { return a.opened > b.opened; });
    return result;
}

void RecentLibraries::write(const QList<RecentLibrary> &entries)
{
    // Clears the old array first: after a shrink from 5 entries to 4, the fifth one's keys would
    // otherwise stay in the file.
    m_settings->remove(kRecent);
    m_settings->beginWriteArray(kRecent, int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const RecentLibrary &entry = entries.at(i);
        m_settings->setArrayIndex(i);
        m_settings->setValue(QStringLiteral("folder"), entry.folder);
        m_settings->setValue(QStringLiteral("book"), entry.bookDb);
        m_settings->setValue(QStringLiteral("user"), entry.userDb);
        m_settings->setValue(QStringLiteral("lastCode"), entry.lastCode);
        m_settings->setValue(QStringLiteral("lastTitle"), entry.lastTitle);
        m_settings->setValue(QStringLiteral("opened"), entry.opened);
    }
    m_settings->endArray();
    m_settings->sync();
}

void RecentLibraries::noteOpened(const QString &folder, const QString &bookDb,
                                 const QString &userDb)
{
    // The key is taken once and also stored as the folder, so a library opened through a link is
    // recorded under its resolved path.
    const QString key = folderKey(folder);
    QList<RecentLibrary> list = entries();
    RecentLibrary entry;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Taking the old entry out, rather than copying it, prevents a duplicate and carries
        // lastCode and lastTitle over. An unknown folder keeps the blank entry.
        if (folderKey(list.at(i).folder) == key) {
            entry = list.takeAt(i);
            break;
        }
    }
    entry.folder = key;
    entry.bookDb = bookDb;
    entry.userDb = userDb;
    // Never older than the newest entry, so a clock set back keeps the order of opening.
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The list is sorted and no longer holds this library, so first() is the newest of the others.
    // If that one is stamped 12:00:00.000 and the clock says 11:00, this entry gets 12:00:00.001.
    if (!list.isEmpty() && list.first().opened >= now)
        now = list.first().opened.addMSecs(1);
    entry.opened = now;
    list.prepend(entry);
    // The new entry is at the front, so trimming drops the oldest ones.
    while (list.size() > kLimit)
        list.removeLast();
    write(list);

    QStringList hiddenFolders = hidden();
    // Opening a library ends its hiding; the key is written only when it was really in the list.
    if (hiddenFolders.removeAll(key) > 0)
        m_settings->setValue(kHidden, hiddenFolders);
    m_settings->sync();
}

// Updates a library already listed and does nothing for an unknown one. The opening time is not
// touched, so turning pages doesn't reorder the list.
void RecentLibraries::notePage(const QString &folder, const QString &code, const QString &title)
{
    const QString key = folderKey(folder);
    QList<RecentLibrary> list = entries();
    for (RecentLibrary &entry : list) {
        if (folderKey(entry.folder) == key) {
            // An unchanged page returns early and spares rewriting the whole array.
            if (entry.lastCode == code && entry.lastTitle == title)
                return;
            entry.lastCode = code;
            entry.lastTitle = title;
            write(list);
            return;
        }
    }
}

void RecentLibraries::remove(const QString &folder)
{
    const QString key = folderKey(folder);
    QList<RecentLibrary> list = entries();
    const qsizetype before = list.size();
    // Removes every entry that resolves to the folder, since stored paths may differ in spelling.
    list.removeIf([&](const RecentLibrary &entry) { return folderKey(entry.folder) == key; });
    if (list.size() != before)
        write(list);
}

QStringList RecentLibraries::hidden() const
{
    m_settings->sync();
    return m_settings->value(kHidden).toStringList();
}

void RecentLibraries::hide(const QString &folder)
{
    QStringList list = hidden();
    const QString key = folderKey(folder);
    // Hiding the same folder twice stores one key, in the resolved form that noteOpened() later
    // removes.
    if (!list.contains(key)) {
        list.append(key);
        m_settings->setValue(kHidden, list);
        m_settings->sync();
    }
}

} // namespace vd::reader::shelf
