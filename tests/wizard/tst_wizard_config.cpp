/*
 * Checks how the installer turns its setup.ini into languages, install items, disk cost and texts,
 * along with the helpers that choose a language, name the Windows version, build the reader's
 * arguments and find the source folder. Most tests build a small ini text in memory, parse it and
 * compare the resulting fields, so they need no files on the disk. A function ending in _data
 * fills a table, and Qt Test runs the slot of the same name once for each row. Each test builds
 * its own state, so their order does not matter.
 */
#include "VdTest.h"
#include "platform/shell/CommandLine.h"
#include "platform/text/CodePage.h"
#include "wizard/core/SetupConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::setup;
using vd::ini::IniFile;

namespace {
// The text goes through the code page encoder first, so Persian values reach the parser as bytes
// and have to be decoded, as they would be from a file.
IniFile ini(const QString &text)
{
    return IniFile::fromBytes(vd::text::encode(text));
}
} // namespace

class TestWizardConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsOfAMissingFile()
    {
        SetupState state;
        state.readApplication(IniFile());
        // No language was read, so index 0 points at nothing. The call must accept that and still
        // fill the texts with their defaults.
        state.selectLanguage(IniFile(), 0);
        QCOMPARE(state.NameEnglish, QStringLiteral("Velloquin"));
        QCOMPARE(state.NameAll, QStringLiteral("Tarvanlab"));
        QCOMPARE(state.CostDisk, 0);
        QVERIFY(state.Languages.isEmpty());
        QVERIFY(state.Items.isEmpty());
        QCOMPARE(state.texts.FormCaption, QStringLiteral("Tarvanlab"));
        QCOMPARE(state.texts.Welcome, QStringLiteral("به برنامه نصب خوش آمديد"));
        QCOMPARE(state.texts.licsenceSetupPath, QStringLiteral("licsenceSetudp.vdb"));
        QCOMPARE(state.texts.licsenceCheck, QStringLiteral("قبول دارم"));
        QCOMPARE(state.texts.LicenceState, QStringLiteral("0"));
        // Unlike the other texts compared here, cmdNext has no default and stays empty.
        QVERIFY(state.texts.cmdNext.isEmpty());
    }

    void languageCodes_data()
    {
        // The application column is the body of the [Application] section, and each row must end
        // it with a line break because the next section header is joined on directly. The chosen
        // column is a position in the offered list.
        QTest::addColumn<QString>("application");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("code");
        QTest::newRow("one language") << "Lang1=Persian\nLang1CodVelladex=1\n"
                                      << QStringList{"Persian"} << 0 << "Persian"
                                      << "1";
        // The entry named All with code 99 must not be offered, though it is listed like the
        // others.
        QTest::newRow("hidden language after")
            << "Lang1=Persian\nLang1CodVelladex=1\nLang2=All\nLang2CodVelladex=99\n"
            << QStringList{"Persian"} << 0 << "Persian"
            << "1";
        // The code belongs to the chosen language, not to the list position.
        QTest::newRow("hidden language first")
            << "Lang1=All\nLang1CodVelladex=99\nLang2=Persian\nLang2CodVelladex=1\n"
               "Lang3=English\nLang3CodVelladex=2\n"
            << QStringList{"Persian", "English"} << 0 << "Persian"
            << "1";
        // Choice 1 counts only offered languages: Persian is 0 and English is 1, so the code is
        // Lang3's 2. Counting the Lang keys from All instead would give Persian and 1.
        QTest::newRow("hidden language first, second chosen")
            << "Lang1=All\nLang1CodVelladex=99\nLang2=Persian\nLang2CodVelladex=1\n"
               "Lang3=English\nLang3CodVelladex=2\n"
            << QStringList{"Persian", "English"} << 1 << "English"
            << "2";
        // Lang2 holds only blanks, which ends the list, so English at Lang3 is not reached. The
        // blanks around Persian and its code are trimmed as well.
        QTest::newRow("list ends at a blank entry")
            << "Lang1= Persian \nLang1CodVelladex= 1 \nLang2=  \nLang3=English\n"
            << QStringList{"Persian"} << 0 << "Persian"
            << "1";
    }
    void languageCodes()
    {
        QFETCH(QString, application);
        QFETCH(QStringList, offered);
        QFETCH(int, chosen);
        QFETCH(QString, section);
        QFETCH(QString, code);
        const IniFile file = ini(QStringLiteral("[Application]\n") + application +
                                 QStringLiteral("[Persian]\nName=کتاب\n[English]\nName=Book\n"));
        SetupState state;
        state.readApplication(file);
        QStringList names;
        // The offered list stores indexes into Languages, so the section names are looked up
        // through it. The as_const keeps the loop from detaching the shared Qt list.
        for (int index : std::as_const(state.offered))
            names.append(state.Languages.at(index).section);
        QCOMPARE(names, offered);
        state.selectLanguage(file, chosen);
        QCOMPARE(state.Language, section);
        QCOMPARE(state.LanguageCode, code);
    }

    void languageNamesDefault()
    {
        // There is no [Other] section, so the second language takes the default name, the same one
        // NameEnglish has for an empty file. Neither entry has a code, and both are still read.
        const IniFile file = ini(QStringLiteral("[Application]\nLang1=Persian\nLang2=Other\n"
                                                "[Persian]\nName=دانشنامه\n"));
        const SetupApplication app = readApplication(file);
        QCOMPARE(app.Languages.size(), 2);
        QCOMPARE(app.Languages.at(0).name, QStringLiteral("دانشنامه"));
        QCOMPARE(app.Languages.at(1).name, QStringLiteral("Velloquin"));
    }

    void languageChoice_data()
    {
        // Here offered is the number of languages, not a list. The kind travels as an int, which a
        // test column can hold without registering the enum.
        QTest::addColumn<int>("offered");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        using K = LanguageChoice::Kind;
        QTest::newRow("one language, no window") << 1 << QStringList{} << int(K::Only) << 0;
        // With a single language the parameter is not looked at; otherwise "x" would give
        // BadParameter, as "abc" does with two languages.
        QTest::newRow("one language ignores parameter")
            << 1 << QStringList{"x"} << int(K::Only) << 0;
        QTest::newRow("two languages, window") << 2 << QStringList{} << int(K::Window) << 0;
        // The parameter counts from zero, so "1" means index 1, the second of three.
        QTest::newRow("Setup 1 takes the second")
            << 3 << QStringList{"1"} << int(K::Parameter) << 1;
        QTest::newRow("Setup 0") << 3 << QStringList{"0"} << int(K::Parameter) << 0;
        QTest::newRow("not a number") << 2 << QStringList{"abc"} << int(K::BadParameter) << 0;
        // With two languages the valid numbers are 0 and 1. A number outside that range asks the
        // user through the window, while text that is no number is reported as BadParameter.
        QTest::newRow("out of range shows window") << 2 << QStringList{"5"} << int(K::Window) << 0;
        QTest::newRow("negative shows window") << 2 << QStringList{"-1"} << int(K::Window) << 0;
    }
    void languageChoice()
    {
        QFETCH(int, offered);
        QFETCH(QStringList, parameters);
        QFETCH(int, kind);
        QFETCH(int, index);
        const LanguageChoice choice = chooseLanguage(offered, parameters);
        QCOMPARE(int(choice.kind), kind);
        // The index has a meaning only for these two kinds; the 0 in the Window and BadParameter
        // rows is a filler.
        if (choice.kind == LanguageChoice::Kind::Parameter ||
            choice.kind == LanguageChoice::Kind::Only)
            QCOMPARE(choice.offeredIndex, index);
    }

    void acceptsItems()
    {
        // Each InstallN key names a section with the item's details, while its Ok, Name, Dsc and
        // ProgressMsg keys stay in the language section. Install7 repeats a valid item after the
        // blank Install6 and must not add a third result.
        const IniFile file = ini(QStringLiteral(
            "[Persian]\n"
            "Install1=ItemA\nInstall1Ok=1\nInstall1Name=A\nInstall1Dsc=about A\n"
            "Install2=ItemNoVersion\nInstall2Ok=1\nInstall2Name=B\n"
            "Install3=ItemC\nInstall3Ok= 1 \nInstall3Name=C\nInstall3ProgressMsg=running C\n"
            "Install4=ItemD\nInstall4Ok=0\n"
            "Install5=ItemXP\nInstall5Ok=1\n"
            "Install6=\nInstall7=ItemA\nInstall7Ok=1\n"
            "[ItemA]\nWIN98=1\nFilePath=a\\run.sh\nStartPath=a\nCommandLine=-x \"y "
            "z\"\nShow=1\nChecked=1\n"
            "[ItemNoVersion]\nFilePath=b.sh\nShow=1\nChecked=1\n"
            "[ItemC]\nwin98= 1\nShow=0\nChecked=1\nExitSetupIfFail=1\n"
            "[ItemD]\nWIN98=1\n"
            "[ItemXP]\nWINXP=1\nWIN98=0\n"));
        // The lower-case "persian" must find [Persian], just as the win98 key of ItemC must match
        // WIN98. Values are trimmed too: " 1 " counts as 1.
        const QList<SetupItem> items =
            readItems(file, QStringLiteral("persian"), QStringLiteral("WIN98"));
        QCOMPARE(items.size(), 2); // B lacks the version key, D is not available, XP is not 98
        QCOMPARE(items.at(0).name, QStringLiteral("A"));
        QCOMPARE(items.at(0).description, QStringLiteral("about A"));
        QCOMPARE(items.at(0).filePath, QStringLiteral("a\\run.sh"));
        QCOMPARE(items.at(0).commandLine, QStringLiteral("-x \"y z\""));
        QCOMPARE(items.at(0).selection, QStringLiteral("1"));
        QVERIFY(items.at(0).listPosition.isEmpty());
        QCOMPARE(items.at(1).name, QStringLiteral("C"));
        QCOMPARE(items.at(1).progressMsg, QStringLiteral("running C"));
        // Show=0 does not drop the item from the result; the value is only passed on.
        QCOMPARE(items.at(1).show, QStringLiteral("0"));
        QCOMPARE(items.at(1).exitSetupIfFail, QStringLiteral("1"));
        // For WINXP only ItemXP passes, as the other sections have no WINXP key.
        QCOMPARE(readItems(file, QStringLiteral("Persian"), QStringLiteral("WINXP")).size(), 1);
    }

    void costDisk_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("megabytes");
        QTest::newRow("number") << "120" << qint64(120);
        // 6000000000 does not fit in 32 bits, whose signed maximum is 2147483647, so the field has
        // to be a qint64.
        QTest::newRow("large") << "6000000000" << qint64(6000000000);
        QTest::newRow("spaces") << " 5 " << qint64(5);
        QTest::newRow("text") << "much" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void costDisk()
    {
        QFETCH(QString, value);
        QFETCH(qint64, megabytes);
        // The value ends the text without a line break, so the parser must also accept an
        // unfinished last line.
        QCOMPARE(readApplication(ini(QStringLiteral("[Application]\nCostDisk=") + value)).CostDisk,
                 megabytes);
    }

    void windowsVersions_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("name");
        QTest::newRow("95/98/ME") << 4 << 10 << "WIN98";
        QTest::newRow("2000") << 5 << 0 << "WIN2000";
        QTest::newRow("XP") << 5 << 1 << "WINXP";
        QTest::newRow("Server 2003") << 5 << 2 << "WINXP";
        // Major versions 6 and 10 get the same name as 4, so an install item reaches these systems
        // through its WIN98 key.
        QTest::newRow("Vista") << 6 << 0 << "WIN98";
        QTest::newRow("10") << 10 << 0 << "WIN98";
    }
    void windowsVersions()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, name);
        QCOMPARE(windowsVersionName(major, minor), name);
    }

    void otherSystemsAreWin98()
    {
#ifndef Q_OS_WIN
        // On Windows the result depends on the machine running the test, so nothing is compared
        // there.
        QCOMPARE(GetmyWindowsVersion(), QStringLiteral("WIN98"));
#endif
    }

    void readerArgumentsAreFourArguments_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "1"
                               << "1";
        QTest::newRow("trimmed") << " 12 "
                                 << "12";
        QTest::newRow("empty") << ""
                               << "";
    }
    void readerArgumentsAreFourArguments()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const QString text = ReaderArguments(code);
        QVERIFY(text.startsWith(QLatin1Char(' ')));
        // The first three arguments are single blanks, so they must survive splitting as arguments
        // of their own. An empty code must still produce a fourth, empty argument, and the leading
        // space must not produce a fifth.
        QCOMPARE(vd::shell::splitWindowsCommandLine(text), (QStringList{" ", " ", " ", expected}));
    }

    void sourceDirPrefersTheCurrentFolder()
    {
        QTemporaryDir cd;
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(cd.filePath(QStringLiteral("SETUPDATA"))));
        QFile file(cd.filePath(QStringLiteral("SETUPDATA/Setup.INI")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file stays empty: finding the source folder depends on its being there, not on its
        // content.
        file.close();
        // The trailing slash of the first folder must not appear in the result.
        QCOMPARE(findSourceDir(cd.path() + QLatin1Char('/'), home.path()), cd.path());
        // Started from the home folder: the program's own folder holds the CD's files.
        QCOMPARE(findSourceDir(home.path(), cd.path()), cd.path());
        QCOMPARE(SetupState::configPath(cd.path()),
                 cd.filePath(QStringLiteral("SETUPDATA/Setup.INI")));
    }
};

// The moc output is included after this line because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
VD_TEST_MAIN(TestWizardConfig)
#include "tst_wizard_config.moc"
