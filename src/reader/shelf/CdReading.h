#pragma once

#include <QString>

namespace vd::reader::shelf {

struct CdReadingResult
{
    bool ok = false;
    QString folder; // the library folder the reader opens
    QString error;
    bool unpacked = false; // the cabinet was unpacked this time (not found unpacked)
};

// The folder in `dataHome` where the CD at `cdRoot` is read from without installing it.
QString cdReadingFolder(const QString &cdRoot, const QString &dataHome);

// Makes the CD at `cdRoot` readable without installing it: the first time, the cabinet's
// files (the reader's own files and the user database) are unpacked and the small Data
// and Template trees copied into cdReadingFolder(); every time, voice.ini there names the
// CD's SetupData, so the large DATACD tree is read from the medium wherever it is mounted
// now. A cabinet that changed (another edition of the CD) is unpacked again; the user
// database, with the user's notes, is kept. The folder is put in place whole or not at
// all: an interrupted unpacking never leaves a half library behind.
CdReadingResult prepareCdForReading(const QString &cdRoot, const QString &dataHome);

// The user's data folder: $XDG_DATA_HOME/velladex (or the platform's equivalent).
QString userDataHome();

} // namespace vd::reader::shelf
