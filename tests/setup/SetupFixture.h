#pragma once

// A small CD for the installer's tests, and an environment in which nothing the
// installer writes can reach the real machine: settings, XDG folders, home and the
// system-scope prefix all point into one temporary folder.

#include "platform/archive/Cabinet.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace vd::test {

class SandboxEnvironment
{
public:
    explicit SandboxEnvironment(const QString &root) : m_root(root)
    {
        set("HOME", QStringLiteral("home"));
        set("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
        set("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
        set("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
        set("XDG_DESKTOP_DIR", QStringLiteral("home/Desktop"));
        set("VELLADEX_SYSTEM_ROOT", QStringLiteral("sysroot"));
        set("VELLADEX_SETTINGS_DIR", QStringLiteral("settings"));
        qunsetenv("VELLADEX_FAKE_RESTART");
    }
    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

private:
    void set(const char *name, const QString &relative)
    {
        QDir().mkpath(path(relative));
        qputenv(name, path(relative).toUtf8());
    }
    QString m_root;
};

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeScript(const QString &path, const QByteArray &body)
{
    if (!writeBytes(path, "#!/bin/sh\n" + body))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

// A CD folder: SetupData/setup.ini from `ini` (written in code page 1256), a Template
// and a Data tree, a DataCD tree, and a cabinet with a reader script and a user database.
class SetupCd
{
public:
    explicit SetupCd(const QString &folder) : m_folder(folder) {}
    QString folder() const { return m_folder; }
    QString path(const QString &relative) const { return m_folder + QLatin1Char('/') + relative; }

    void writeIni(const QString &ini)
    {
        QVERIFY(writeBytes(path(QStringLiteral("SetupData/setup.ini")), vd::text::encode(ini)));
    }
    void writeTrees()
    {
        QVERIFY(writeBytes(path(QStringLiteral("SetupData/Template/Main/skin.xml")), "<skin/>"));
        QVERIFY(writeBytes(path(QStringLiteral("SetupData/Data/1.XML")), "<tree/>"));
        QVERIFY(writeBytes(path(QStringLiteral("SetupData/DataCD/Voice/1.wav")), "RIFF"));
        QVERIFY(writeBytes(path(QStringLiteral("SetupData/Splash.bmp")), "BM"));
        // Every CD carries its uninstaller; an installation without it is a failed one.
        QVERIFY(writeScript(path(QStringLiteral("SetupData/UnInstall")), "exit 0\n"));
    }
    // The cabinet with the given extra entries (name -> contents) besides the reader.
    void writeCabinet(const QList<QPair<QString, QByteArray>> &extra = {})
    {
        QList<vd::archive::CabinetInput> inputs;
        const QString staging = path(QStringLiteral("staging"));
        auto add = [&](const QString &name, const QByteArray &bytes) {
            const QString file = staging + QLatin1Char('/') + QString::number(inputs.size());
            QVERIFY(writeBytes(file, bytes));
            inputs.append({name, file});
        };
        add(QStringLiteral("VellaDexRead"), "#!/bin/sh\necho \"$@\" > \"$HOME/reader-ran.txt\"\n");
        add(QStringLiteral("VellaDexRead.ico"), "icon");
        add(QStringLiteral("VellaDexUser.vdb"), "user database");
        for (const auto &entry : extra)
            add(entry.first, entry.second);
        QString error;
        QVERIFY2(vd::archive::writeCabinet(path(QStringLiteral("SetupData/VellaDex.cab")), inputs,
                                           &error),
                 qPrintable(error));
        QDir(staging).removeRecursively();
    }

private:
    QString m_folder;
};

// A setup.ini with `languages` lines in [Application] and the given language sections.
inline QString setupIni(const QString &application, const QString &sections)
{
    return QStringLiteral("[Application]\nNameEnglish=testprod\nNameAll=Books\n") + application +
           QLatin1Char('\n') + sections;
}

inline QString languageSection(const QString &section, const QString &name,
                               const QString &extra = {})
{
    return QStringLiteral("[%1]\nName=%2\nFormCaption=Caption %1\nOverWriteMsg=overwrite?\n"
                          "CostDiskMSG=no space\ncmdNext=Next\ncmdExit=Exit\ncmdPrev=Back\n"
                          "cmdStart=Start\ncmdFinish=Finish\ncmdFinishRestart=Restart\n"
                          "cmdFinishRun=Run\nInstallProgress=installing\nInstallFinish=done\n")
               .arg(section, name) +
           extra + QLatin1Char('\n');
}

} // namespace vd::test
