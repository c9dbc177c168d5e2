#pragma once

#include "platform/ini/IniFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vd::setup {

// setup.ini, the file the people who assemble a CD write: product names, the offered
// interface languages, every caption of the installer and the uninstaller per language,
// and optional programs. Read as a Windows INI file (sections and keys without regard to
// case, 8-bit text in code page 1256, a missing key gives its default).

inline const QString kDefaultNameEnglish = QStringLiteral("Velloquin");
inline const QString kDefaultNameAll = QStringLiteral("Tarvanlab");
inline const QString kDefaultName = QStringLiteral("Velloquin");
inline const QString kDefaultFormCaption = QStringLiteral("Tarvanlab");
// The code that marks a language not offered in the language window.
inline const QString kHiddenLanguageCode = QStringLiteral("99");

// setup.ini lists every language and its captions; 30,000 languages take a few megabytes.
// A file beyond this bound is no configuration and is refused rather than read.
inline constexpr qint64 kMaxSetupIniBytes = qint64(64) * 1024 * 1024;

// The message for a Setup started where there is no CD: neither the current folder nor
// `sourceDir` holds SetupData/setup.ini.
QString noCdMessage(const QString &sourceDir, const QString &programName);

// A CD folder given on the command line: `argument` names a folder that holds
// SetupData/setup.ini (found without regard to case); empty otherwise.
QString cdFolderArgument(const QString &argument);

// Reads the installer's setup.ini. On failure `error` says why (missing, unreadable or
// larger than kMaxSetupIniBytes) and the file returned is empty.
ini::IniFile loadSetupIni(const QString &path, QString *error);

struct SetupLanguage
{
    QString section;             // `Lang`n, trimmed
    QString code;                // `Lang`n`CodVelladex`, trimmed
    QString name = kDefaultName; // that section's `Name`
};

// One accepted optional program.
struct SetupItem
{
    QString name, description, progressMsg;                    // from the language section
    QString filePath, startPath, commandLine, exitSetupIfFail; // from the item section
    QString win98, win2000, winxp, show, checked;
    QString listPosition; // position in the list of optional items, empty until listed
    QString selection;    // "1" or "0"; starts as `Checked`
};

// Every caption and message of one language section, each as read.
struct SetupTexts
{
    QString Name = kDefaultName;
    QString Welcome = QStringLiteral("به برنامه نصب خوش آمديد");
    QString WelcomeDsc;
    QString FormCaption = kDefaultFormCaption;
    QString licsenceSetupPath = QStringLiteral("licsenceSetudp.vdb");
    QString licsenceCheck = QStringLiteral("قبول دارم");
    QString LicenceState = QStringLiteral("0");
    QString CustomState = QStringLiteral("0");
    QString OverWriteMsg, CostDiskMSG;
    QString cmdNext, cmdExit, cmdPrev, cmdFinish, cmdFinishRestart, cmdFinishRun, cmdStart;
    QString InstallPathOnvan, InstallProgress, InstallFinish, FullInstallCheck;
    QString UnInstallMsg1, UnInstallMsg2;
    QString UnInstallMsg3 = QStringLiteral("در حال حذف برنامه Velmora");
    QString UnInstallMsg4 = QStringLiteral("برنامه Velmora از سيستم شما حذف گرديد");
};

// `Application` values and the language table: what both programs read first.
// Whether a language section's texts are written right to left: setup.ini has no key for
// it, so its own words tell (the caption, the product's name, the uninstaller's texts).
bool isRightToLeft(const SetupTexts &texts);

struct SetupApplication
{
    qint64 CostDisk = 0; // megabytes
    // The CostDisk text when it is not a whole number of megabytes that fits 64 bits;
    // empty when it is one, missing or blank (which means 0).
    QString badCostDisk;
    QString NameEnglish = kDefaultNameEnglish;
    QString NameAll = kDefaultNameAll;
    QList<SetupLanguage> Languages; // every `Lang`n in file order, with its `Name`
};

SetupApplication readApplication(const ini::IniFile &ini);
SetupTexts readTexts(const ini::IniFile &ini, const QString &section);
// The optional items of `section` that are available in it and on `windowsVersion`,
// numbered in acceptance order.
QList<SetupItem> readItems(const ini::IniFile &ini, const QString &section,
                           const QString &windowsVersion);

// Positions in `languages` of the languages the language window offers (code not "99").
QList<int> offeredLanguages(const QList<SetupLanguage> &languages);

// How the installation language is chosen from the command line.
struct LanguageChoice
{
    enum class Kind { Only, Window, Parameter, BadParameter };
    Kind kind = Kind::Only;
    int offeredIndex = 0; // position in the offered list (Only, Parameter)
    QString parameter;    // the text of a bad parameter
};
// One offered language (or none): no window. Two or more: the window, unless a first
// parameter gives the list position (0 is the first); a parameter that is not a whole
// number is an error; a number outside the list shows the window.
LanguageChoice chooseLanguage(int offeredCount, const QStringList &parameters);

// The whole setup state the splash builds and every page reads.
struct SetupState
{
    QString SourceDir;
    QString WindowsVersion = QStringLiteral("WIN98");
    qint64 CostDisk = 0;
    QString badCostDisk; // see SetupApplication
    QString NameEnglish = kDefaultNameEnglish;
    QString NameAll = kDefaultNameAll;
    QList<SetupLanguage> Languages;
    QList<int> offered;   // positions in Languages of the offered languages
    QString Language;     // chosen section name
    QString LanguageCode; // its code
    SetupTexts texts;
    QList<SetupItem> Items;
    bool FullInstall = false;
    QString InstallDir;

    // The configuration file below a source folder: SourceDir/SetupData/setup.ini, found
    // without regard to case.
    static QString configPath(const QString &sourceDir);
    // Reads the `Application` section and the languages.
    void readApplication(const ini::IniFile &ini);
    // Takes the offered language at `offeredIndex` (no language when the list is empty)
    // and reads its texts and optional items. The code is the chosen language's own,
    // whatever stands before it in the file.
    void selectLanguage(const ini::IniFile &ini, int offeredIndex);
};

// The version name the items' flags are checked against: "WIN98" for major version 4,
// "WIN2000" for 5.0, "WINXP" for 5.x; any other version (and any other system) "WIN98".
QString windowsVersionName(int major, int minor);
// The running system's version name (non-Windows systems: "WIN98").
QString GetmyWindowsVersion();

// The folder the installer reads its files from: `currentDir` when it holds
// SetupData/setup.ini (case-insensitively), otherwise `programDir` (a desktop may start
// the program from the home folder). No trailing separator.
QString findSourceDir(const QString &currentDir, const QString &programDir);

// The reader's command line as the installer writes it: a space, three times
// quote-space-quote-space-space, then the trimmed code in quotes. Read by a standard
// command-line parser it gives three single-space arguments and the language code.
QString ReaderArguments(const QString &code);

} // namespace vd::setup
