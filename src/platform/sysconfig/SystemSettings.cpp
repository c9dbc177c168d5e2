/*
 * Looks settings up in snapshots of keys and passes reads and writes on to a backend, either the
 * registry or a pair of settings files. Each SystemSettings call goes straight to the shared
 * backend. The file backend reads its documents when asked, changes them through
 * SettingsFile::update and keeps the outcome of the latest write in one error string. That string
 * is replaced by the next write or deletion, so it must be fetched right after the call that
 * failed.
 */
#include "platform/sysconfig/SystemSettings.h"

#include <QDir>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::sysconfig {

// Linear search ignoring case; if two names differ only in case, the first one wins. The pointer
// refers into m_values, so it must not outlive this key.
const SettingValue *SettingsKey::find(const QString &name) const
{
    for (const SettingValue &value : m_values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

std::optional<QString> SettingsKey::string(const QString &name) const
{
    const SettingValue *value = find(name);
    if (!value)
        return std::nullopt;
    if (value->type == SettingValue::Type::Integer)
        return QString::number(value->number);
    return value->text;
}

std::optional<quint32> SettingsKey::integer(const QString &name) const
{
    const SettingValue *value = find(name);
    if (!value)
        return std::nullopt;
    if (value->type == SettingValue::Type::Integer)
        return value->number;
    bool ok = false;
    // Decimal only, and the whole text must fit 32 bits: " 42 " gives 42, while "0x10", "-1", an
    // empty text and "4294967296" give no value.
    const quint32 number = value->text.trimmed().toUInt(&ok);
    return ok ? std::optional<quint32>(number) : std::nullopt;
}

QStringList SettingsKey::valueNames() const
{
    QStringList names;
    for (const SettingValue &value : m_values)
        names.append(value.name);
    return names;
}

SettingsLocations SettingsLocations::standard()
{
    SettingsLocations locations;
#ifndef Q_OS_WIN
    // The effective user id decides, and it is set before the override below, so root writes the
    // system file in a moved directory too.
    locations.writeSystem = ::geteuid() == 0;
#endif
    const QString moved = qEnvironmentVariable("VELLADEX_SETTINGS_DIR");
    // A variable that is set but empty counts as unset, matching the test in machine().
    if (!moved.isEmpty()) {
        locations.userFile = QDir(moved).filePath(QStringLiteral("user/settings.ini"));
        locations.systemFile = QDir(moved).filePath(QStringLiteral("system/settings.ini"));
        return locations;
    }
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::home().filePath(QStringLiteral(".config"));
    locations.userFile = QDir(config).filePath(QStringLiteral("velladex/settings.ini"));
#ifdef Q_OS_WIN
    locations.systemFile =
        QDir(qEnvironmentVariable("ProgramData")).filePath(QStringLiteral("VellaDex/settings.ini"));
#else
    locations.systemFile = QStringLiteral("/etc/velladex/settings.ini");
#endif
    return locations;
}

namespace {

class FileBackend final : public SystemSettings::Backend
{
public:
    explicit FileBackend(SettingsLocations locations)
        : m_user(locations.userFile), m_system(locations.systemFile),
          m_writeSystem(locations.writeSystem)
    {}

    bool keyExists(const QString &path) const override
    {
        return m_user.read().keyExists(path) || m_system.read().keyExists(path);
    }

    QStringList subkeys(const QString &path) const override
    {
        QStringList names = m_user.read().subkeys(path);
        // User names come first and keep their spelling; a system name that differs only in case
        // is dropped.
        for (const QString &name : m_system.read().subkeys(path)) {
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        return names;
    }

    // Values of the two files are not merged: if the user file holds the key with only A, a B in
    // the system file's copy stays hidden. A key without a value list hides it as well and comes
    // back valid but empty.
    SettingsKey openKey(const QString &path) const override
    {
        for (const SettingsFile *file : {&m_user, &m_system}) {
            const SettingsDocument document = file->read();
            if (const auto values = document.values(path))
                return SettingsKey(normalizeKeyPath(path), *values);
            if (document.keyExists(path))
                return SettingsKey(normalizeKeyPath(path), {});
        }
        return {};
    }

    bool setValues(const QString &path, const QList<SettingValue> &values) override
    {
        // An empty path is refused before either file is touched.
        if (normalizeKeyPath(path).isEmpty()) {
            m_error = QStringLiteral("Empty key path");
            return false;
        }
        SettingsFile &file = writeFile();
        const bool ok = file.update([&](SettingsDocument &document) {
            // Creating the key first makes an empty value list useful: createKey() relies on it.
            document.createKey(path);
            for (const SettingValue &value : values)
                document.setValue(path, value);
            return true;
        });
        m_error = file.errorString();
        return ok;
    }

    bool deleteValue(const QString &path, const QString &name) override
    {
        return forEachWritable(
            [&](SettingsDocument &document) { return document.deleteValue(path, name); },
            [&](const SettingsDocument &document) {
                const auto values = document.values(path);
                // No key means no value, so the deletion already holds.
                if (!values)
                    return true;
                for (const SettingValue &value : *values) {
                    if (value.name.compare(name, Qt::CaseInsensitive) == 0)
                        return false;
                }
                return true;
            });
    }

    bool deleteKey(const QString &path) override
    {
        return forEachWritable(
            [&](SettingsDocument &document) { return document.deleteKey(path); },
            [&](const SettingsDocument &document) { return !document.values(path).has_value(); });
    }

    // Only the system file matters here, so a key found in neither file counts as deletable.
    bool keyDeletable(const QString &path) const override
    {
        // Root deletes in both files; anybody else only in his own.
        return m_writeSystem || !m_system.read().keyExists(path);
    }

    QString errorString() const override { return m_error; }
    QString writeTarget() const override { return m_writeSystem ? m_system.path() : m_user.path(); }

private:
    SettingsFile &writeFile() { return m_writeSystem ? m_system : m_user; }

    // Applies a deletion to the write file and, for root, to its own user file as well;
    // `gone` tells whether the result holds.
    template <typename Change, typename Gone> bool forEachWritable(Change change, Gone gone)
    {
        bool ok = true;
        m_error.clear();
        QList<SettingsFile *> files{&writeFile()};
        // Without this test the user file would be listed twice for an ordinary user, since
        // writeFile() already returns it.
        if (m_writeSystem)
            files.append(&m_user);
        for (SettingsFile *file : files) {
            const SettingsDocument before = file->read();
            if (gone(before))
                continue;
            if (!file->update(change) || !gone(file->read())) {
                ok = false;
                if (m_error.isEmpty())
                    m_error = file->errorString();
            }
        }
        return ok;
    }

    mutable SettingsFile m_user;
    mutable SettingsFile m_system;
    bool m_writeSystem;
    QString m_error;
};

} // namespace

SystemSettings::~SystemSettings() = default;

SystemSettings SystemSettings::machine()
{
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("VELLADEX_SETTINGS_DIR"))
        return SystemSettings(makeRegistryBackend());
#endif
    return fromFiles(SettingsLocations::standard());
}

SystemSettings SystemSettings::fromFiles(const SettingsLocations &locations)
{
    // Copies of the returned object share this backend, and with it the error string.
    return SystemSettings(std::make_shared<FileBackend>(locations));
}

bool SystemSettings::keyExists(const QString &path) const
{
    return m_backend->keyExists(path);
}

QStringList SystemSettings::subkeys(const QString &path) const
{
    return m_backend->subkeys(path);
}
SettingsKey SystemSettings::openKey(const QString &path) const
{
    return m_backend->openKey(path);
}
bool SystemSettings::createKey(const QString &path)
{
    // An empty list adds the key and leaves values it already has alone in the file backend.
    return m_backend->setValues(path, {});
}

bool SystemSettings::setString(const QString &path, const QString &name, const QString &value)
{
    return m_backend->setValues(path, {SettingValue::string(name, value)});
}

bool SystemSettings::setInteger(const QString &path, const QString &name, quint32 value)
{
    return m_backend->setValues(path, {SettingValue::integer(name, value)});
}

bool SystemSettings::setValues(const QString &path, const QList<SettingValue> &values)
{
    return m_backend->setValues(path, values);
}

bool SystemSettings::deleteValue(const QString &path, const QString &name)
{
    return m_backend->deleteValue(path, name);
}

bool SystemSettings::deleteKey(const QString &path)
{
    return m_backend->deleteKey(path);
}

bool SystemSettings::keyDeletable(const QString &path) const
{
    return m_backend->keyDeletable(path);
}
// Reads leave this text unchanged in the file backend, so it may still describe an earlier write;
// judge success by the returned bool.
QString SystemSettings::errorString() const
{
    return m_backend->errorString();
}
QString SystemSettings::writeTarget() const
{
    return m_backend->writeTarget();
}

} // namespace vd::sysconfig
