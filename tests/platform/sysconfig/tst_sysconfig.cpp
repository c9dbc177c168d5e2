/*
 * Checks a settings store that works like the registry, with keys parted by backslashes and named
 * values, but lives in two files, one for the user and one for the system. Apart from the
 * environment test, each test builds a SystemSettings on locations of its own, writes through it
 * and reads back by openKey, keyExists or subkeys. Two stores over the same pair of files, one
 * with writeSystem set and one without, play the administrator and the user. All tests share one
 * temporary folder and stay apart by using different paths in it.
 */
#include "VdTest.h"
#include "platform/sysconfig/SystemSettings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vd::sysconfig;

namespace {
// The effective user id counts here, since file access is checked against it. On Windows the
// answer is simply false. The result decides whether the permission test is skipped and which
// writeSystem the environment test expects.
bool runningAsRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}
} // namespace

class TestSysconfig : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_round = 0;

    // Gives two file names that no earlier call has given: the counter goes up before use, so the
    // first call yields 1/user/settings.ini and 1/system/settings.ini under m_dir. Nothing is
    // created on disk, which leaves the making of the folders to the first write.
    SettingsLocations fresh(bool writeSystem)
    {
        const QString base = m_dir.filePath(QString::number(++m_round));
        return {base + QStringLiteral("/user/settings.ini"),
                base + QStringLiteral("/system/settings.ini"), writeSystem};
    }

private Q_SLOTS:
    void roundTripsValues_data()
    {
        QTest::addColumn<QString>("text");
        // Begins with a space and is full of quotes, so trimming the value or ending it at the
        // first inner quote would show.
        QTest::newRow("reader arguments") << QStringLiteral(" \" \" \" \" \" \" \"1\"");
        // The last character is a backslash: written bare, it would stand right before the closing
        // quote in the file and could be read as escaping it.
        QTest::newRow("backslashes") << QStringLiteral("C:\\Program Files\\x\\");
        QTest::newRow("line break") << QStringLiteral("a\nb\r\tc");
        QTest::newRow("persian") << QStringLiteral("کتابخانه");
        // A null QString. The comparison takes null and empty as equal, so either may come back.
        QTest::newRow("empty") << QString();
        QTest::newRow("brackets and equals") << QStringLiteral("[x]=\"y\";z");
    }
    void roundTripsValues()
    {
        QFETCH(QString, text);
        SystemSettings settings = SystemSettings::fromFiles(fresh(false));
        QVERIFY(settings.setString(QStringLiteral("Software\\A"), QStringLiteral("Text"), text));
        // This second write to the same key must leave the text in place, which is why both are
        // read back only afterwards.
        QVERIFY(settings.setInteger(QStringLiteral("Software\\A"), QStringLiteral("Num"), 1));
        const SettingsKey key = settings.openKey(QStringLiteral("Software\\A"));
        QVERIFY(key.isValid());
        QCOMPARE(key.string(QStringLiteral("Text")).value(), text);
        QCOMPARE(key.integer(QStringLiteral("Num")).value(), 1u);
        // An integer can also be read as text and then comes out in decimal.
        QCOMPARE(key.string(QStringLiteral("Num")).value(), QStringLiteral("1"));
    }

    void matchesPathsWithoutCase()
    {
        SystemSettings settings = SystemSettings::fromFiles(fresh(false));
        QVERIFY(settings.setString(QStringLiteral("Software\\Tarvanlab\\VellaDex\\dorva4"),
                                   QStringLiteral("InstallLocation"), QStringLiteral("/x/r")));
        QVERIFY(settings.keyExists(QStringLiteral("software\\tarvanlab\\velladex\\DORVA4")));
        // Nothing was set on this key itself; it exists because a deeper one does. The trailing
        // backslash makes no difference.
        QVERIFY(settings.keyExists(QStringLiteral("Software\\Tarvanlab\\velladex\\")));
        // Whole segments are compared, so the beginning of a name is no match.
        QVERIFY(!settings.keyExists(QStringLiteral("Software\\Tarvan")));
        const SettingsKey key =
            settings.openKey(QStringLiteral("\\Software\\\\Tarvanlab\\velladex\\dorva4\\"));
        QCOMPARE(key.string(QStringLiteral("installlocation")).value(), QStringLiteral("/x/r"));
        // A second write with other spelling changes the same value.
        QVERIFY(settings.setString(QStringLiteral("SOFTWARE\\TARVANLAB\\VELLADEX\\DORVA4"),
                                   QStringLiteral("INSTALLLOCATION"), QStringLiteral("/y")));
        const SettingsKey again =
            settings.openKey(QStringLiteral("Software\\Tarvanlab\\VellaDex\\dorva4"));
        // The name keeps the spelling of its first write, while the value is the latest one.
        QCOMPARE(again.valueNames(), QStringList{QStringLiteral("InstallLocation")});
        QCOMPARE(again.string(QStringLiteral("InstallLocation")).value(), QStringLiteral("/y"));
    }

    void readsUserScopeFirstAndWritesOneScope()
    {
        const SettingsLocations locations = fresh(true);
        SystemSettings root = SystemSettings::fromFiles(locations);
        // With writeSystem true the write goes to the system file, and the user's file is not even
        // created.
        QVERIFY(root.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("system")));
        QCOMPARE(root.writeTarget(), locations.systemFile);
        QVERIFY(QFile::exists(locations.systemFile));
        QVERIFY(!QFile::exists(locations.userFile));

        // The same two files, but writes now go to the user's one; reads still reach the system's
        // as long as the user has no such key.
        SettingsLocations asUser = locations;
        asUser.writeSystem = false;
        SystemSettings user = SystemSettings::fromFiles(asUser);
        QCOMPARE(user.openKey(QStringLiteral("k")).string(QStringLiteral("v")).value(),
                 QStringLiteral("system"));
        QVERIFY(user.setString(QStringLiteral("K"), QStringLiteral("w"), QStringLiteral("user")));
        // The user's key is taken whole: its values, not a mix with the system's.
        const SettingsKey key = user.openKey(QStringLiteral("K"));
        QCOMPARE(key.string(QStringLiteral("w")).value(), QStringLiteral("user"));
        QVERIFY(!key.hasValue(QStringLiteral("v")));
    }

    // The installations below the product key, from both scopes, each once: a key implied
    // by a deeper one counts, a key that only shares a prefix does not.
    void listsSubkeysOfBothScopes()
    {
        const SettingsLocations locations = fresh(true);
        SystemSettings root = SystemSettings::fromFiles(locations);
        const QString products = QStringLiteral("Software\\Tarvanlab\\VellaDex");
        QVERIFY(root.setString(products + QStringLiteral("\\dorva4"), QStringLiteral("InstallPath"),
                               QStringLiteral("/opt/dorva4")));
        QVERIFY(root.setString(products + QStringLiteral("\\Deep\\Inner"), QStringLiteral("x"),
                               QStringLiteral("1")));
        QVERIFY(root.setString(QStringLiteral("Software\\Tarvanlab\\VellaDexOther\\no"),
                               QStringLiteral("x"), QStringLiteral("1")));
        SettingsLocations asUser = locations;
        asUser.writeSystem = false;
        SystemSettings user = SystemSettings::fromFiles(asUser);
        QVERIFY(user.setString(products + QStringLiteral("\\DORVA4"), QStringLiteral("x"),
                               QStringLiteral("user")));
        QVERIFY(user.setString(products + QStringLiteral("\\mine"), QStringLiteral("x"),
                               QStringLiteral("user")));
        // The user's keys come first, then those that the system adds. Both scopes hold dorva4 in
        // different case; it is listed once, in the user's spelling. Deep is there because of
        // Deep\Inner, and VellaDexOther adds nothing.
        QCOMPARE(user.subkeys(QStringLiteral("software\\tarvanlab\\velladex\\")),
                 (QStringList{QStringLiteral("DORVA4"), QStringLiteral("mine"),
                              QStringLiteral("Deep")}));
        QCOMPARE(user.subkeys(products + QStringLiteral("\\missing")), QStringList{});
        // The empty path stands for the top level, where all the deeper keys shrink to their one
        // common first segment.
        QCOMPARE(root.subkeys(QString()), QStringList{QStringLiteral("Software")});
    }

    void deletesValuesAndKeys()
    {
        SystemSettings settings = SystemSettings::fromFiles(fresh(true));
        const QString product = QStringLiteral("Software\\T\\VellaDex\\p");
        QVERIFY(settings.setValues(product,
                                   {SettingValue::string(QStringLiteral("A"), QStringLiteral("1")),
                                    SettingValue::integer(QStringLiteral("B"), 2)}));
        QVERIFY(settings.setString(product + QStringLiteral("\\Sub"), QStringLiteral("C"),
                                   QStringLiteral("3")));
        QVERIFY(settings.deleteValue(product, QStringLiteral("a")));
        // Deleting a value that is not there counts as success, so callers need not look first.
        QVERIFY(settings.deleteValue(product, QStringLiteral("never there")));
        QVERIFY(!settings.openKey(product).hasValue(QStringLiteral("A")));
        // A key with a subkey stays, as in the registry.
        QVERIFY(!settings.deleteKey(product));
        // The refused delete must not have removed the key's values on its way.
        QVERIFY(settings.openKey(product).hasValue(QStringLiteral("B")));
        // The subkey has to go first, here named in another case; after that the same deleteKey
        // call on the product succeeds.
        QVERIFY(settings.deleteKey(product + QStringLiteral("\\SUB")));
        QVERIFY(settings.deleteKey(product));
        QVERIFY(!settings.keyExists(product));
        QVERIFY(!settings.openKey(product).isValid());
        QVERIFY(settings.deleteKey(product)); // already gone
    }

    void ignoresDamagedLines()
    {
        const SettingsLocations locations = fresh(false);
        SystemSettings settings = SystemSettings::fromFiles(locations);
        QVERIFY(
            settings.setString(QStringLiteral("K"), QStringLiteral("good"), QStringLiteral("1")));
        QFile file(locations.userFile);
        QVERIFY(file.open(QIODevice::Append));
        // The first three lines land in the section of K, the only one in the file so far: a name
        // without its closing quote, a dword that is no hex number, and a name without quotes.
        // They are passed over one by one, so the section K2 after them is still read.
        file.write("\"broken=\n\"n\"=dword:zz\nno quotes=1\n[K2]\n\"ok\"=\"2\"\n");
        file.close();
        // The lines were added to the file directly, after this object had written it, so openKey
        // has to take in the file as it is now.
        QCOMPARE(settings.openKey(QStringLiteral("K")).valueNames(),
                 QStringList{QStringLiteral("good")});
        QCOMPARE(settings.openKey(QStringLiteral("K2")).string(QStringLiteral("ok")).value(),
                 QStringLiteral("2"));
    }

    void folderInTheWayIsReported()
    {
        // A file where the settings folder should be: even root cannot write there.
        const QString base = m_dir.filePath(QStringLiteral("blocked"));
        QFile blocker(base);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Both paths lead through the plain file made above, so the folders u and s cannot be
        // created.
        SystemSettings settings =
            SystemSettings::fromFiles({base + QStringLiteral("/u/settings.ini"),
                                       base + QStringLiteral("/s/settings.ini"), false});
        QVERIFY(!settings.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")));
        QVERIFY(!settings.errorString().isEmpty());
        // A value that could not be saved must not turn up in later reads either.
        QVERIFY(!settings.keyExists(QStringLiteral("K")));
    }

    void unwritableFileFailsWithoutLosingData()
    {
        if (runningAsRoot())
            QSKIP("root writes anywhere; folderInTheWayIsReported covers the error path");
        const SettingsLocations locations = fresh(false);
        SystemSettings settings = SystemSettings::fromFiles(locations);
        QVERIFY(settings.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")));
        const QString folder = QFileInfo(locations.userFile).absolutePath();
        // Write access is taken from the folder, not from the file. A store that wrote straight
        // into the existing file would still succeed here, and the check below would catch it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!settings.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("2")));
        QVERIFY(!settings.errorString().isEmpty());
        // Given back so that QTemporaryDir can delete what is in the folder at the end.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QCOMPARE(settings.openKey(QStringLiteral("K")).string(QStringLiteral("v")).value(),
                 QStringLiteral("1"));
    }

    void environmentMovesBothScopes()
    {
        qputenv("VELLADEX_SETTINGS_DIR", m_dir.path().toUtf8());
        const SettingsLocations locations = SettingsLocations::standard();
        // Cleared as soon as standard() has returned, so that later code in this process does not
        // see it.
        qunsetenv("VELLADEX_SETTINGS_DIR");
        QVERIFY(locations.userFile.startsWith(m_dir.path()));
        QVERIFY(locations.systemFile.startsWith(m_dir.path()));
        QVERIFY(locations.userFile != locations.systemFile);
        // The variable moves the files but does not choose the scope to write; that still depends
        // on who runs the program.
        QCOMPARE(locations.writeSystem, runningAsRoot());
    }
};

VD_TEST_MAIN(TestSysconfig)
#include "tst_sysconfig.moc"
