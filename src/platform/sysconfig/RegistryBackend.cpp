// The registry of Windows behind SystemSettings: HKEY_LOCAL_MACHINE, 32-bit view as the
// original programs saw it.
#include "platform/sysconfig/SystemSettings.h"

#include <qt_windows.h>

namespace vd::sysconfig {

namespace {

// Each open, create and key deletion below passes this flag. A 64-bit process that left it out of
// one call would work on a different set of keys there than in the others.
constexpr REGSAM kView = KEY_WOW64_32KEY;

// Callers take c_str() of the returned temporary inside the API call itself, which keeps it alive
// until that call returns. The pointer must not be stored for later use.
std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

// Falls back to the bare number, such as "error 5", when the system has no text for the code.
QString systemMessage(LONG code)
{
    wchar_t *buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the fifth argument, hence the cast and the LocalFree below. Inserts are ignored
    // because no arguments for them are passed.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text =
        buffer ? QString::fromWCharArray(buffer).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(buffer);
    return text;
}

class RegistryBackend final : public SystemSettings::Backend
{
public:
    bool keyExists(const QString &path) const override
    {
        HKEY key = nullptr;
        const LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), 0,
                                      KEY_READ | kView, &key);
        // Any failure counts as absent, so a key that exists but may not be read also gives false.
        if (rc != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    QStringList subkeys(const QString &path) const override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), 0,
                          KEY_READ | kView, &key) != ERROR_SUCCESS)
            return {};
        QStringList names;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            // The call overwrites this length with that of the name found, so it must be reset to
            // the full buffer size in each round. 256 holds the longest key name, 255 characters,
            // and its terminator.
            DWORD nameLength = 256;
            if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.append(QString::fromWCharArray(name, int(nameLength)));
        }
        RegCloseKey(key);
        return names;
    }

    SettingsKey openKey(const QString &path) const override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), 0,
                          KEY_READ | kView, &key) != ERROR_SUCCESS)
            return {};
        QList<SettingValue> values;
        for (DWORD index = 0;; ++index) {
            // Large enough for the longest value name the registry allows, 16383 characters, plus
            // the terminator.
            wchar_t name[16384];
            DWORD nameLength = 16384;
            DWORD type = 0;
            DWORD size = 0;
            // The first call passes no data buffer and only learns the type and size; the second
            // one fetches the data.
            LONG rc = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size);
            if (rc != ERROR_SUCCESS)
                break;
            // The two extra zero bytes leave room for a wide terminator, since stored text need
            // not end in one. The second call is still told the real size.
            QByteArray data(int(size) + 2, '\0');
            // The first call has replaced the length with that of the name, so the buffer size is
            // set again.
            nameLength = 16384;
            rc = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                               reinterpret_cast<LPBYTE>(data.data()), &size);
            // A value that changed between the two calls, for example by growing, is skipped while
            // the rest are still read.
            if (rc != ERROR_SUCCESS)
                continue;
            const QString valueName = QString::fromWCharArray(name, int(nameLength));
            // Only numbers and texts are returned; values of other types, such as binary data, are
            // left out. REG_EXPAND_SZ text keeps its %NAME% parts unexpanded.
            if (type == REG_DWORD && size >= sizeof(DWORD)) {
                DWORD number = 0;
                memcpy(&number, data.constData(), sizeof(DWORD));
                values.append(SettingValue::integer(valueName, number));
            } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
                // The size is in bytes and may include the terminator: "ab" stored with it takes 6
                // bytes, which gives 3 units, and the loop below cuts the zero to leave 2.
                QString text = QString::fromWCharArray(
                    reinterpret_cast<const wchar_t *>(data.constData()), int(size / 2));
                while (text.endsWith(QChar(0)))
                    text.chop(1);
                values.append(SettingValue::string(valueName, text));
            }
        }
        RegCloseKey(key);
        return SettingsKey(normalizeKeyPath(path), values);
    }

    bool setValues(const QString &path, const QList<SettingValue> &values) override
    {
        HKEY key = nullptr;
        // Opens the key if it exists, otherwise creates it together with missing parents.
        LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), 0,
                                  nullptr, 0, KEY_WRITE | kView, nullptr, &key, nullptr);
        if (rc != ERROR_SUCCESS) {
            m_error = systemMessage(rc);
            return false;
        }
        bool ok = true;
        for (const SettingValue &value : values) {
            const std::wstring name = wide(value.name);
            if (value.type == SettingValue::Type::Integer) {
                const DWORD number = value.number;
                rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                    reinterpret_cast<const BYTE *>(&number), sizeof number);
            } else {
                const std::wstring text = wide(value.text);
                // The registry expects the size in bytes with the terminator counted: "ab" gives
                // (2 + 1) * 2 = 6.
                rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE *>(text.c_str()),
                                    DWORD((text.size() + 1) * sizeof(wchar_t)));
            }
            // A failed value does not stop the loop or undo earlier ones. The result is then
            // false, and m_error describes the last failure.
            if (rc != ERROR_SUCCESS) {
                m_error = systemMessage(rc);
                ok = false;
            }
        }
        RegCloseKey(key);
        return ok;
    }

    bool deleteValue(const QString &path, const QString &name) override
    {
        HKEY key = nullptr;
        // A missing key counts as success, because the value is gone with it. A key that can be
        // read but not opened for writing gives false.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), 0,
                          KEY_SET_VALUE | kView, &key) != ERROR_SUCCESS)
            return !keyExists(path);
        const LONG rc = RegDeleteValueW(key, wide(name).c_str());
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
            m_error = systemMessage(rc);
            return false;
        }
        return true;
    }

    bool deleteKey(const QString &path) override
    {
        // Windows refuses to delete a key that still has subkeys, so callers must remove the
        // deepest keys first. A key already missing counts as deleted.
        const LONG rc =
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, wide(normalizeKeyPath(path)).c_str(), kView, 0);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
            m_error = systemMessage(rc);
            return false;
        }
        return true;
    }

    QString errorString() const override { return m_error; }
    QString writeTarget() const override { return QStringLiteral("registry"); }

private:
    QString m_error;
};

} // namespace

std::shared_ptr<SystemSettings::Backend> makeRegistryBackend()
{
    return std::make_shared<RegistryBackend>();
}

} // namespace vd::sysconfig
