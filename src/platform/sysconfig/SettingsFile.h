#pragma once

#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vd::sysconfig {

// One stored value: a text (the registry's REG_SZ) or a 32-bit number (REG_DWORD).
struct SettingValue
{
    enum class Type { String, Integer };
    QString name;
    Type type = Type::String;
    QString text;
    quint32 number = 0;

    static SettingValue string(const QString &name, const QString &text)
    {
        return {name, Type::String, text, 0};
    }
    static SettingValue integer(const QString &name, quint32 number)
    {
        return {name, Type::Integer, {}, number};
    }
};

// A key path as the registry writes it: backslash-separated, no empty components.
// "Software\\Tarvanlab\\\\X\\" becomes "Software\\Tarvanlab\\X". Forward slashes are
// ordinary characters in registry names and are kept.
QString normalizeKeyPath(const QString &path);

// The registry-like contents of one settings file, kept in memory. Keys are sections
// named by their full path; a key also exists when a key below it does. Key paths and
// value names compare without regard to case, and keep the spelling of their first write.
//
// On disk (UTF-8):
//   ; comment
//   [Software\Tarvanlab\VellaDex\dorva4]
//   "InstallPath"="/opt/dorva4"
//   "NoModify"=dword:00000001
// Names and texts are quoted; inside quotes \\ \" \n \r \t are the escapes, so leading
// spaces, quotes and line breaks survive a round trip.
class SettingsDocument
{
public:
    static SettingsDocument parse(const QByteArray &bytes);
    QByteArray serialize() const;

    bool keyExists(const QString &path) const;
    bool hasSubkeys(const QString &path) const;
    // The names of the keys directly below `path` (stored or implied by a deeper key), in
    // the spelling of their first write, each once.
    QStringList subkeys(const QString &path) const;
    // The values of a key that is stored itself (not only implied by a subkey).
    std::optional<QList<SettingValue>> values(const QString &path) const;

    void setValue(const QString &path, const SettingValue &value);
    // Creates the key with no values if it is missing.
    void createKey(const QString &path);
    bool deleteValue(const QString &path, const QString &name);
    // Removes one stored key with its values; false when missing or when it has subkeys.
    bool deleteKey(const QString &path);

    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    struct Key
    {
        QString path;
        QList<SettingValue> values;
    };
    Key *find(const QString &path);
    const Key *find(const QString &path) const;

    QList<Key> m_keys;
};

// A settings file on disk: every change is read-modify-write under a lock file and saved
// atomically, so two programs writing at once never lose or tear each other's entries.
class SettingsFile
{
public:
    explicit SettingsFile(QString path) : m_path(std::move(path)) {}
    QString path() const { return m_path; }

    // The current contents; a missing file is an empty document.
    SettingsDocument read() const;
    // Applies `change` to the current contents and saves them. Returns false (with
    // errorString()) when the file cannot be locked, read or written.
    template <typename Change> bool update(Change &&change);

    QString errorString() const { return m_error; }

private:
    bool lock();
    void unlock();
    bool readLocked(SettingsDocument &document);
    bool writeLocked(const SettingsDocument &document);

    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    bool m_removedEmpty = false; // the last write removed the file
};

template <typename Change> bool SettingsFile::update(Change &&change)
{
    if (!lock())
        return false;
    SettingsDocument document;
    bool ok = readLocked(document);
    if (ok) {
        const bool changed = change(document);
        ok = !changed || writeLocked(document);
    }
    unlock();
    return ok;
}

} // namespace vd::sysconfig
