#pragma once

#include "platform/sysconfig/SettingsFile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vd::sysconfig {

// A read-only snapshot of one key, taken when it was opened.
class SettingsKey
{
public:
    SettingsKey() = default;
    SettingsKey(QString path, QList<SettingValue> values)
        : m_path(std::move(path)), m_values(std::move(values)), m_valid(true)
    {}

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }

    bool hasValue(const QString &name) const { return find(name) != nullptr; }
    // A text value; a number reads as its decimal text, as registry readers convert it.
    std::optional<QString> string(const QString &name) const;
    std::optional<quint32> integer(const QString &name) const;
    QStringList valueNames() const;
    const QList<SettingValue> &values() const { return m_values; }

private:
    const SettingValue *find(const QString &name) const;

    QString m_path;
    QList<SettingValue> m_values;
    bool m_valid = false;
};

// Where the settings files lie on a system without a registry.
struct SettingsLocations
{
    QString userFile;         // read first
    QString systemFile;       // read second
    bool writeSystem = false; // writes go to the system file (running as root)

    // The standard places:
    // - $VELLADEX_SETTINGS_DIR/user/settings.ini and .../system/settings.ini when that
    //   variable is set (tests move both scopes with it);
    // - otherwise $XDG_CONFIG_HOME/velladex/settings.ini for the user and
    //   /etc/velladex/settings.ini for the system.
    // Root writes the system file, everybody else the user file.
    static SettingsLocations standard();
};

// The machine-wide settings the four programs share: the registry (HKEY_LOCAL_MACHINE)
// on Windows, a pair of settings files elsewhere. Key paths are registry paths
// ("Software\\Tarvanlab\\VellaDex\\dorva4") and match without regard to case.
//
// With files, reading looks at the user file first and then at the system file and takes
// a key whole from the first file that holds it; writing goes to one file (the system
// file for root); deleting applies to every file this process may write.
class SystemSettings
{
public:
    class Backend;

    // The settings of this machine (the registry on Windows).
    static SystemSettings machine();
    // Settings kept in the given files (also used on Windows by tests and tools).
    static SystemSettings fromFiles(const SettingsLocations &locations);

    SystemSettings(const SystemSettings &) = default;
    SystemSettings &operator=(const SystemSettings &) = default;
    ~SystemSettings();

    bool keyExists(const QString &path) const;
    // The names of the keys directly below `path`, from every scope, each once.
    QStringList subkeys(const QString &path) const;
    // Invalid key when it exists nowhere.
    SettingsKey openKey(const QString &path) const;

    bool createKey(const QString &path);
    bool setString(const QString &path, const QString &name, const QString &value);
    bool setInteger(const QString &path, const QString &name, quint32 value);
    // Several values of one key in one write.
    bool setValues(const QString &path, const QList<SettingValue> &values);
    // True when the value is gone afterwards (also when it was never there).
    bool deleteValue(const QString &path, const QString &name);
    // Removes a key with its values. Like the registry, a key that still has subkeys is
    // kept and false is returned. True when the key is gone afterwards.
    bool deleteKey(const QString &path);
    // Whether this process may delete the key wherever it is held: false when only an
    // administrator may (a user reading a key of the system file).
    bool keyDeletable(const QString &path) const;

    QString errorString() const;
    // Where writes go (a file path, or "registry").
    QString writeTarget() const;

private:
    explicit SystemSettings(std::shared_ptr<Backend> backend) : m_backend(std::move(backend)) {}
    std::shared_ptr<Backend> m_backend;
};

// The contract both backends fulfil.
class SystemSettings::Backend
{
public:
    virtual ~Backend() = default;
    virtual bool keyExists(const QString &path) const = 0;
    virtual QStringList subkeys(const QString &path) const = 0;
    virtual SettingsKey openKey(const QString &path) const = 0;
    virtual bool setValues(const QString &path, const QList<SettingValue> &values) = 0;
    virtual bool deleteValue(const QString &path, const QString &name) = 0;
    virtual bool deleteKey(const QString &path) = 0;
    virtual QString errorString() const = 0;
    virtual QString writeTarget() const = 0;
    // The registry's key of the machine is the installer's to remove; elevation there is
    // the program manifest's business.
    virtual bool keyDeletable(const QString &) const { return true; }
};

#ifdef Q_OS_WIN
std::shared_ptr<SystemSettings::Backend> makeRegistryBackend();
#endif

} // namespace vd::sysconfig
