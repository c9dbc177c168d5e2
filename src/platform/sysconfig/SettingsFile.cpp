/*
 * Keeps registry-style keys and values in a text file. Parsing builds a flat list of keys, lookups
 * and changes work on that list in memory, and serializing writes it out again. Key paths are
 * normalized before they are compared, and tree structure exists only through their common
 * beginnings. A change on disk runs through update() in the header: lock, read, apply the change,
 * write if it reports one, unlock. The error text and the removed-file flag carry results between
 * these steps, so their order matters. Plain reading takes no lock.
 */
#include "platform/sysconfig/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace vd::sysconfig {

QString normalizeKeyPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(QLatin1Char('\\'));
}

namespace {

// Line breaks must be escaped because parse() splits the file at them before it looks at quotes.
QString quote(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
            break;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at `pos` (at the opening quote); moves `pos` past the
// closing quote. Returns nullopt when the quote is not closed.
std::optional<QString> unquote(const QString &line, qsizetype &pos)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        // Taking the next character together with the backslash keeps an escaped quote from ending
        // the text. A backslash at the very end of the line is copied, and the text then counts as
        // unclosed.
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            const QChar e = line.at(++pos);
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            // Covers the escaped backslash and quote; an unknown escape just loses its backslash,
            // so "\q" reads as "q".
            default:
                out += e;
                break;
            }
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

// Both paths must be normalized. The size test comes first so that at() stays in range, and the
// separator test keeps "A\BCD" from counting as below "A\B". A key is not below itself.
bool isBelow(const QString &path, const QString &parent)
{
    return path.size() > parent.size() + 1 && path.at(parent.size()) == QLatin1Char('\\') &&
           path.startsWith(parent, Qt::CaseInsensitive);
}

} // namespace

// Comments and lines that cannot be read are skipped without an error. The document does not hold
// them, so they are gone after the next save.
SettingsDocument SettingsDocument::parse(const QByteArray &bytes)
{
    SettingsDocument document;
    const QString text = QString::fromUtf8(bytes);
    Key *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString path = normalizeKeyPath(line.mid(1, line.size() - 2));
            if (path.isEmpty()) {
                // Without this reset, the values after an empty header would land in the section
                // before it.
                current = nullptr;
                continue;
            }
            // A section that appears twice is merged into its first occurrence, and the later of
            // two equal value names wins.
            document.createKey(path);
            // This points into m_keys and stays valid until the next header, because setValue()
            // below finds the key present and appends no new one.
            current = document.find(path);
            continue;
        }
        if (!current)
            continue;
        qsizetype pos = 0;
        const std::optional<QString> name = unquote(line, pos);
        // unquote() has left the position just past the closing quote, and the equals sign must
        // follow there without a blank.
        if (!name || pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        if (line.mid(pos).startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            // The digits after the six characters of "dword:" are hexadecimal, so 00000010 is 16.
            // A number that does not fit 32 bits is dropped with its name.
            const quint32 number = line.mid(pos + 6).trimmed().toUInt(&ok, 16);
            if (ok)
                document.setValue(current->path, SettingValue::integer(*name, number));
            continue;
        }
        const std::optional<QString> value = unquote(line, pos);
        if (value)
            document.setValue(current->path, SettingValue::string(*name, *value));
    }
    return document;
}

QByteArray SettingsDocument::serialize() const
{
    QString out = QStringLiteral("; VellaDex settings: [key path], then \"value name\"=\"text\" or "
                                 "\"value name\"=dword:hex\n");
    // Keys and values are written in the order they were first added, not sorted.
    for (const Key &key : m_keys) {
        out += QLatin1String("\n[") + key.path + QLatin1String("]\n");
        for (const SettingValue &value : key.values) {
            out += quote(value.name) + QLatin1Char('=');
            // Padded to eight hexadecimal digits: 255 becomes dword:000000ff.
            if (value.type == SettingValue::Type::Integer)
                out += QStringLiteral("dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
            else
                out += quote(value.text);
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

// The pointer is good only until a key is added or removed. The root path gives null, since no key
// with an empty path is stored.
SettingsDocument::Key *SettingsDocument::find(const QString &path)
{
    const QString wanted = normalizeKeyPath(path);
    for (Key &key : m_keys) {
        if (key.path.compare(wanted, Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

const SettingsDocument::Key *SettingsDocument::find(const QString &path) const
{
    // Shares the search above, which changes no key; the result becomes const again on return.
    return const_cast<SettingsDocument *>(this)->find(path);
}

bool SettingsDocument::keyExists(const QString &path) const
{
    return find(path) || hasSubkeys(path);
}

bool SettingsDocument::hasSubkeys(const QString &path) const
{
    const QString parent = normalizeKeyPath(path);
    // Every stored key lies below the root.
    if (parent.isEmpty())
        return !m_keys.isEmpty();
    for (const Key &key : m_keys) {
        if (isBelow(key.path, parent))
            return true;
    }
    return false;
}

QStringList SettingsDocument::subkeys(const QString &path) const
{
    const QString parent = normalizeKeyPath(path);
    // Skips the parent and its separator: for parent "A" and key "A\B\C" the start is 2, the rest
    // is "B\C" and the name is "B".
    const qsizetype start = parent.isEmpty() ? 0 : parent.size() + 1;
    QStringList names;
    for (const Key &key : m_keys) {
        if (!parent.isEmpty() && !isBelow(key.path, parent))
            continue;
        const QString name = key.path.mid(start).section(QLatin1Char('\\'), 0, 0);
        // Several deeper keys can imply the same child, in different case too, so only the first
        // spelling is kept.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

std::optional<QList<SettingValue>> SettingsDocument::values(const QString &path) const
{
    if (const Key *key = find(path))
        return key->values;
    return std::nullopt;
}

// Parents are not stored; they exist only by implication. The search before appending keeps paths
// unique, which find() and deleteKey() rely on to stop at the first match.
void SettingsDocument::createKey(const QString &path)
{
    const QString normalized = normalizeKeyPath(path);
    if (!normalized.isEmpty() && !find(normalized))
        m_keys.append(Key{normalized, {}});
}

void SettingsDocument::setValue(const QString &path, const SettingValue &value)
{
    createKey(path);
    Key *key = find(path);
    // Happens only for an empty path, which createKey() does not store.
    if (!key)
        return;
    for (SettingValue &existing : key->values) {
        if (existing.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            // The assignment replaces the whole entry, type and name included, so the first
            // spelling is saved before it and put back after.
            const QString spelling = existing.name;
            existing = value;
            existing.name = spelling;
            return;
        }
    }
    key->values.append(value);
}

bool SettingsDocument::deleteValue(const QString &path, const QString &name)
{
    Key *key = find(path);
    if (!key)
        return false;
    for (qsizetype i = 0; i < key->values.size(); ++i) {
        if (key->values.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            // The key stays stored even when this was its last value.
            key->values.removeAt(i);
            return true;
        }
    }
    return false;
}

bool SettingsDocument::deleteKey(const QString &path)
{
    // Subkeys would keep the key in existence by implication, so they have to be deleted first.
    if (hasSubkeys(path))
        return false;
    const QString wanted = normalizeKeyPath(path);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).path.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_keys.removeAt(i);
            return true;
        }
    }
    return false;
}

// Needs no lock because a writer replaces the file in one step. A file that cannot be opened looks
// the same as a missing one here, unlike in readLocked().
SettingsDocument SettingsFile::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SettingsDocument::parse(file.readAll());
}

bool SettingsFile::lock()
{
    m_error.clear();
    const QFileInfo info(m_path);
    // The lock file lies beside the settings file, so the folder must exist before locking.
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // Times are in milliseconds. A lock file older than 30 seconds may be taken over by another
    // program, so the change made under it must stay well below that; waiting for the lock ends
    // after 10 seconds.
    m_lock->setStaleLockTime(30000);
    if (!m_lock->tryLock(10000)) {
        m_error = QStringLiteral("Cannot lock %1").arg(m_path);
        m_lock.reset();
        return false;
    }
    return true;
}

void SettingsFile::unlock()
{
    if (m_lock) {
        // The lock file must be gone before the rmdir below, which removes only an empty folder.
        m_lock->unlock();
        m_lock.reset();
    }
    // The folder made for the file goes with it when nothing else is left there.
    if (m_removedEmpty) {
        m_removedEmpty = false;
        QDir().rmdir(QFileInfo(m_path).absolutePath());
    }
}

bool SettingsFile::readLocked(SettingsDocument &document)
{
    QFile file(m_path);
    // A missing file is a normal start with an empty document. One that exists but cannot be
    // opened is an error, so that update() stops instead of saving over its contents.
    if (!file.exists()) {
        document = {};
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    document = SettingsDocument::parse(file.readAll());
    return true;
}

// Call only while the lock is held, with a document read under that same lock; otherwise another
// program's entries could be overwritten.
bool SettingsFile::writeLocked(const SettingsDocument &document)
{
    // A file without a key says nothing: it goes, rather than stay with its comment.
    if (document.isEmpty()) {
        if (QFile::exists(m_path) && !QFile::remove(m_path)) {
            m_error = QStringLiteral("Cannot remove %1").arg(m_path);
            return false;
        }
        // Set even if there was no file, since lock() may just have made the folder. The folder
        // itself has to wait for unlock(), as the lock file is still in it.
        m_removedEmpty = true;
        return true;
    }
    // Writes go to a temporary file that replaces the real one only on commit, so a failure leaves
    // the old settings intact.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    file.write(document.serialize());
    // An earlier failed write also makes commit fail, so this one check covers both.
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vd::sysconfig
