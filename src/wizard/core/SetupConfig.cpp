/*
 * Finds and loads setup.ini and turns it into the wizard's language table, captions, optional
 * programs and language choice. SetupState::readApplication fills Languages and the matching
 * offered positions; selectLanguage then picks from these two and reads the texts and items of the
 * chosen section, so it needs that call, and WindowsVersion set, before it. Numbered keys such as
 * Lang1 or Install1 are counted up from 1 and end at the first missing or blank one.
 */
#include "wizard/core/SetupConfig.h"

#include "platform/files/PathResolver.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace vd::setup {

namespace {

const QString kApplication = QStringLiteral("Application");

QString trimmedValue(const ini::IniFile &ini, const QString &section, const QString &key)
{
    return ini.value(section, key).trimmed();
}

} // namespace

SetupApplication readApplication(const ini::IniFile &ini)
{
    SetupApplication app;
    // A size that cannot be read must not turn into "needs nothing".
    const QString cost = ini.value(kApplication, QStringLiteral("CostDisk")).trimmed();
    // A blank or missing value stays 0 with badCostDisk empty. Text such as "12 MB", or a number
    // too big for 64 bits, makes toLongLong fail; CostDisk is then 0 and the text is kept, so that
    // the caller can tell the two cases apart.
    if (!cost.isEmpty()) {
        bool ok = false;
        app.CostDisk = cost.toLongLong(&ok);
        if (!ok) {
            app.CostDisk = 0;
            app.badCostDisk = cost;
        }
    }
    app.NameEnglish = ini.value(kApplication, QStringLiteral("NameEnglish"), kDefaultNameEnglish);
    app.NameAll = ini.value(kApplication, QStringLiteral("NameAll"), kDefaultNameAll);
    // A gap ends the table: with Lang1, Lang2 and Lang4 set, the loop stops at Lang3 and Lang4 is
    // not read.
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("Lang%1").arg(n);
        const QString section = trimmedValue(ini, kApplication, key);
        if (section.isEmpty())
            break;
        SetupLanguage language;
        language.section = section;
        language.code = trimmedValue(ini, kApplication, key + QStringLiteral("CodVelladex"));
        language.name = ini.value(section, QStringLiteral("Name"), kDefaultName);
        app.Languages.append(language);
    }
    return app;
}

SetupTexts readTexts(const ini::IniFile &ini, const QString &section)
{
    SetupTexts t;
    // The field's current value is passed as the default, so a missing key keeps the initial value
    // given in SetupTexts. Each field must therefore still hold that value when it is read.
    auto read = [&](const char *key, QString &field) {
        field = ini.value(section, QString::fromLatin1(key), field);
    };
    read("Name", t.Name);
    read("Welcome", t.Welcome);
    read("WelcomeDsc", t.WelcomeDsc);
    read("FormCaption", t.FormCaption);
    read("licsenceSetupPath", t.licsenceSetupPath);
    read("licsenceCheck", t.licsenceCheck);
    read("LicenceState", t.LicenceState);
    read("CustomState", t.CustomState);
    read("OverWriteMsg", t.OverWriteMsg);
    read("CostDiskMSG", t.CostDiskMSG);
    read("cmdNext", t.cmdNext);
    read("cmdExit", t.cmdExit);
    read("cmdPrev", t.cmdPrev);
    read("cmdFinish", t.cmdFinish);
    read("cmdFinishRestart", t.cmdFinishRestart);
    read("cmdFinishRun", t.cmdFinishRun);
    read("cmdStart", t.cmdStart);
    read("InstallPathOnvan", t.InstallPathOnvan);
    read("InstallProgress", t.InstallProgress);
    read("InstallFinish", t.InstallFinish);
    read("FullInstallCheck", t.FullInstallCheck);
    read("UnInstallMsg1", t.UnInstallMsg1);
    read("UnInstallMsg2", t.UnInstallMsg2);
    read("UnInstallMsg3", t.UnInstallMsg3);
    read("UnInstallMsg4", t.UnInstallMsg4);
    return t;
}

// Joins two sections per item: the language section holds Install1, Install1Ok and the wording,
// while the section that Install1 names holds the paths and flags. A refused item is skipped
// without ending the count; a blank InstallN ends it.
QList<SetupItem> readItems(const ini::IniFile &ini, const QString &section,
                           const QString &windowsVersion)
{
    QList<SetupItem> items;
    for (int k = 1;; ++k) {
        const QString key = QStringLiteral("Install%1").arg(k);
        const QString itemSection = trimmedValue(ini, section, key);
        if (itemSection.isEmpty())
            break;
        if (trimmedValue(ini, section, key + QStringLiteral("Ok")) != QLatin1String("1"))
            continue;
        // The version name is itself the key: with "WINXP" the item section must hold WINXP=1.
        if (trimmedValue(ini, itemSection, windowsVersion) != QLatin1String("1"))
            continue;
        SetupItem item;
        item.name = ini.value(section, key + QStringLiteral("Name"));
        item.description = ini.value(section, key + QStringLiteral("Dsc"));
        item.progressMsg = ini.value(section, key + QStringLiteral("ProgressMsg"));
        item.filePath = ini.value(itemSection, QStringLiteral("FilePath"));
        item.startPath = ini.value(itemSection, QStringLiteral("StartPath"));
        item.commandLine = ini.value(itemSection, QStringLiteral("CommandLine"));
        item.exitSetupIfFail = ini.value(itemSection, QStringLiteral("ExitSetupIfFail"));
        item.win98 = ini.value(itemSection, QStringLiteral("WIN98"));
        item.win2000 = ini.value(itemSection, QStringLiteral("WIN2000"));
        item.winxp = ini.value(itemSection, QStringLiteral("WINXP"));
        item.show = ini.value(itemSection, QStringLiteral("Show"));
        item.checked = ini.value(itemSection, QStringLiteral("Checked"));
        item.selection = item.checked;
        items.append(item);
    }
    return items;
}

// Keeps positions rather than copies. Codes 1, 99, 2 give {0, 2}, so the second offered language
// is entry 2 of the full table, and the result is valid only for the list it was made from.
QList<int> offeredLanguages(const QList<SetupLanguage> &languages)
{
    QList<int> offered;
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).code != kHiddenLanguageCode)
            offered.append(i);
    }
    return offered;
}

LanguageChoice chooseLanguage(int offeredCount, const QStringList &parameters)
{
    LanguageChoice choice;
    // With fewer than two languages the parameters are not looked at, not even a malformed one.
    // For an empty list the index stays 0, which selectLanguage finds out of range and treats as
    // no language.
    if (offeredCount < 2)
        return choice;
    if (parameters.isEmpty()) {
        choice.kind = LanguageChoice::Kind::Window;
        return choice;
    }
    bool ok = false;
    const int index = parameters.constFirst().trimmed().toInt(&ok);
    if (!ok) {
        choice.kind = LanguageChoice::Kind::BadParameter;
        choice.parameter = parameters.constFirst();
        return choice;
    }
    // With three languages offered, "2" picks the last and "3" opens the window, whereas "abc" or
    // a number too big for int has already been returned as BadParameter.
    if (index < 0 || index >= offeredCount) {
        choice.kind = LanguageChoice::Kind::Window;
        return choice;
    }
    choice.kind = LanguageChoice::Kind::Parameter;
    choice.offeredIndex = index;
    return choice;
}

QString SetupState::configPath(const QString &sourceDir)
{
    const QString wanted = files::joinPath(sourceDir, QStringLiteral("SetupData/setup.ini"));
    const QString found = files::resolveExistingFile(wanted);
    return found.isEmpty() ? wanted : found;
}

void SetupState::readApplication(const ini::IniFile &ini)
{
    // The setup:: prefix is needed because the member of the same name hides the free function.
    const SetupApplication app = setup::readApplication(ini);
    CostDisk = app.CostDisk;
    badCostDisk = app.badCostDisk;
    NameEnglish = app.NameEnglish;
    NameAll = app.NameAll;
    Languages = app.Languages;
    offered = offeredLanguages(Languages);
}

void SetupState::selectLanguage(const ini::IniFile &ini, int offeredIndex)
{
    if (offeredIndex >= 0 && offeredIndex < offered.size()) {
        const SetupLanguage &chosen = Languages.at(offered.at(offeredIndex));
        Language = chosen.section;
        LanguageCode = chosen.code;
    } else {
        Language.clear();
        LanguageCode.clear();
    }
    texts = readTexts(ini, Language);
    Items = readItems(ini, Language, WindowsVersion);
    FullInstall = false;
}

QString windowsVersionName(int major, int minor)
{
    if (major == 5)
        return minor == 0 ? QStringLiteral("WIN2000") : QStringLiteral("WINXP");
    return QStringLiteral("WIN98");
}

QString GetmyWindowsVersion()
{
#ifdef Q_OS_WIN
    OSVERSIONINFOW info{};
    // GetVersionExW fails unless the size field is filled in first; a failure ends in the WIN98
    // below.
    info.dwOSVersionInfoSize = sizeof info;
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    if (GetVersionExW(&info))
        return windowsVersionName(int(info.dwMajorVersion), int(info.dwMinorVersion));
#endif
    return QStringLiteral("WIN98");
}

// Counts letters over all eight texts, so a Latin product name in a Persian caption does not
// decide alone. Digits, spaces and punctuation count for neither side, and a tie, including no
// letters at all, gives right to left. Missing keys count with their defaults, some of them
// Persian.
bool isRightToLeft(const SetupTexts &texts)
{
    qsizetype rightToLeft = 0, leftToRight = 0;
    for (const QString &text :
         {texts.FormCaption, texts.Name, texts.Welcome, texts.WelcomeDsc, texts.UnInstallMsg1,
          texts.UnInstallMsg2, texts.UnInstallMsg3, texts.UnInstallMsg4}) {
        for (const QChar c : text) {
            if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
                ++rightToLeft;
            else if (c.direction() == QChar::DirL)
                ++leftToRight;
        }
    }
    return rightToLeft >= leftToRight;
}

QString noCdMessage(const QString &sourceDir, const QString &programName)
{
    return QStringLiteral("There is no CD here: %1 holds no SetupData/setup.ini.\n%2 must be "
                          "started from a CD's folder, or be given one: %2 CDFOLDER")
        .arg(QDir::toNativeSeparators(sourceDir), programName);
}

QString cdFolderArgument(const QString &argument)
{
    if (argument.isEmpty() || argument.startsWith(QLatin1String("--")))
        return {};
    const QFileInfo info(argument);
    if (!info.isDir() ||
        files::resolveExistingFile(
            files::joinPath(info.absoluteFilePath(), QStringLiteral("SetupData/setup.ini")))
            .isEmpty())
        return {};
    return QDir::cleanPath(info.absoluteFilePath());
}

ini::IniFile loadSetupIni(const QString &path, QString *error)
{
    ini::IniFile file = ini::IniFile::load(path, 1256, kMaxSetupIniBytes);
    if (error) {
        error->clear();
        // Size is tested first so that an oversized file is reported with its limit, 64 MB here,
        // and not as merely unreadable.
        if (file.tooLarge())
            *error = QStringLiteral("%1 is larger than %2 MB and is not read.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(kMaxSetupIniBytes / (1024 * 1024));
        else if (!file.isLoaded())
            *error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path));
    }
    return file;
}

QString findSourceDir(const QString &currentDir, const QString &programDir)
{
    auto strip = [](QString path) {
        path = QDir::fromNativeSeparators(path);
        // "D:/cd//" becomes "D:/cd", but "/" and "D:/" keep their slash: without it they would no
        // longer name a root folder.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')) &&
               !path.endsWith(QLatin1String(":/")))
            path.chop(1);
        return path;
    };
    const QString current = strip(currentDir);
    if (!files::resolveExistingFile(files::joinPath(current, QStringLiteral("SetupData/setup.ini")))
             .isEmpty())
        return current;
    // Returned without a check, so the caller must still find out whether setup.ini is there.
    return strip(programDir);
}

QString ReaderArguments(const QString &code)
{
    return QStringLiteral(" \" \"  \" \"  \" \"  \"") + code.trimmed() + QLatin1Char('"');
}

} // namespace vd::setup
