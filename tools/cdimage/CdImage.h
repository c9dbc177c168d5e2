#pragma once

#include <QString>
#include <QStringList>

namespace vd::cdimage {

// What goes on the CD. Every path may be empty or missing; what exists is used.
struct CdImageOptions
{
    QString output;      // the image folder (created; existing files are replaced)
    QString reader;      // the reader program (VellaDexRead), packed into VellaDex.cab
    QString player;      // the reader's Flash player files (the "ruffle" folder beside the
                         // built reader), packed into VellaDex.cab as ruffle\...
    QString setup;       // the installer program, placed at the root
    QString uninstaller; // the uninstaller program, placed in SetupData
    QString
        library; // the library folder: VellaDex.vdb, VellaDexUser.vdb, Data/, Template/, DataCD/
    QString samples;  // the installer's readable sources (setup.ini, License.txt, ...);
                      // empty: the checkout's samples/setup
    QString launcher; // the CD launcher (autorun) placed at the root; empty: none
    QString about;    // the about program the launcher and the reader start
};

// The defaults for a build folder: <build>/bin/VellaDexRead with <build>/bin/ruffle,
// Setup, UnInstall and the demo library <build>/demo. Relative paths are taken from the
// current folder.
CdImageOptions optionsForBuild(const QString &buildFolder, const QString &output);

struct CdImageResult
{
    bool ok = false;
    QString error;
    QStringList cabinetEntries; // what VellaDex.cab holds
    QStringList notes;          // parts that were missing and left out
};

// Writes the image:
//   Setup                      the installer (the launcher starts it from the root)
//   SetupImg/*.bmp             Splash, Welcome, License, Customize, SelectFolder, Finish
//   SetupData/setup.ini        from samples, in code page 1256
//   SetupData/License.txt      from samples, in code page 1256
//   SetupData/Template, Data, DataCD   the library's folders
//   SetupData/VellaDex.cab     the reader with every file of its own (the player's files in
//                              ruffle\), its icon and the library's other files
//   SetupData/UnInstall        the uninstaller
//   SetupData/Splash.bmp, Welcome.bmp, Finish.bmp   copied into the installation
//   SetupData/Extras/install-extras.sh             the optional program
CdImageResult buildCdImage(const CdImageOptions &options);

// Every language of the setup.ini source (in UTF-8) needs an interface template in the
// library's book database, or the menu entry of that language ends the reader at its
// start. The refusal naming those languages, or an empty string; a library whose book
// database cannot be read is not checked (said in `notes`).
QString checkLanguageTemplates(const QString &setupIniSource, const QString &library,
                               QStringList *notes = nullptr);

} // namespace vd::cdimage
