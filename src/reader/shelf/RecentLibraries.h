#pragma once

#include "reader/core/UserSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace vd::reader::shelf {

// A library the reader opened, as the user settings file keeps it: the paths it was
// opened with (so that opening it again starts the reader the same way) and the page it
// showed last.
struct RecentLibrary
{
    QString folder;   // the program folder, absolute
    QString bookDb;   // the book database when it was given, else empty
    QString userDb;   // the user database when it was given, else empty
    QString lastCode; // ten digits, empty when no page was shown
    QString lastTitle;
    QDateTime opened;
};

// The libraries opened before, newest first, and the shelf entries the user removed.
// Every change is written at once, so that the readers the shelf starts and the shelf
// itself see each other's changes; the file is re-read before each read.
class RecentLibraries
{
public:
    RecentLibraries(); // the user settings file
    explicit RecentLibraries(std::unique_ptr<QSettings> settings);
    ~RecentLibraries();

    QList<RecentLibrary> entries() const;
    // Moves the library to the front (adding it), keeping its last page when known.
    void noteOpened(const QString &folder, const QString &bookDb = {}, const QString &userDb = {});
    void notePage(const QString &folder, const QString &code, const QString &title);
    void remove(const QString &folder);

    // Folders (libraries, CDs, installations) the user took off the shelf; they are not
    // listed again until opened again.
    QStringList hidden() const;
    void hide(const QString &folder);

    // The libraries kept at most.
    static constexpr int kLimit = 30;

private:
    void write(const QList<RecentLibrary> &entries);
    std::unique_ptr<QSettings> m_settings;
};

// A folder as the shelf compares it: absolute, clean, links resolved where it exists.
QString folderKey(const QString &folder);

} // namespace vd::reader::shelf
