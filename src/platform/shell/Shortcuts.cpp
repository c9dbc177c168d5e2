/*
 * Writes, reads and removes program shortcuts, along with the definition files that show them as a
 * submenu in freedesktop menus. createShortcut derives the file's path from the shown name and
 * writes a shell link or a desktop entry there. Text for an Exec line passes two layers, first the
 * quoting in execToken and then the string escaping in escapeValue; readDesktopEntry undoes them
 * in the opposite order. Paths and menu keys are recomputed from the captions and not stored, so
 * removal finds the files only when it is given the same captions as creation.
 */
#include "platform/shell/Shortcuts.h"

#include "platform/shell/CommandLine.h"
#include "platform/shell/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <qt_windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace vd::shell {

namespace {

// The shortcut files' ending; a stem is shortened so that stem and ending fit a name.
#ifdef Q_OS_WIN
const QString kShortcutEnding = QStringLiteral(".lnk");
#else
const QString kShortcutEnding = QStringLiteral(".desktop");
#endif

// Turns a shown name into a single path component; reserve is the room to keep free for an ending.
// The mapping is not reversible: "A/B" and "A_B" both give "A_B" and so share one file.
QString safeFileStem(const QString &name, qsizetype reserve = 0)
{
    QString stem = name.trimmed();
#ifdef Q_OS_WIN
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
#else
    static const QString forbidden = QStringLiteral("/");
#endif
    for (QChar &c : stem) {
        if (c.unicode() < 0x20 || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    // A single or double dot would address the folder itself or its parent, and an empty stem
    // would leave only the ending.
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        stem = QStringLiteral("_");
    return fitFileName(stem, reserve);
}

QString folderPart(const QString &part)
{
    return safeFileStem(part);
}

// Desktop Entry string escaping of a whole value.
QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case ' ':
            // Blanks right after the equals sign are dropped on reading, so only a leading blank
            // needs the escape; later ones stay readable. " a b" becomes "\sa b".
            out += i == 0 ? QLatin1String("\\s") : QLatin1String(" ");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Reverses escapeValue in one pass from left to right. A backslash is consumed together with the
// character after it, so two backslashes followed by n give one backslash and an n, not a line
// break. A lone backslash at the very end is kept.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar e = value.at(++i);
        switch (e.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // An unknown escape keeps its backslash, so nothing of a foreign file's value is lost.
            out += QLatin1Char('\\');
            out += e;
            break;
        }
    }
    return out;
}

// Makes one Exec argument out of a plain text, quoting it only where needed: "50% off" has a
// blank, so it becomes "50%% off" inside double quotes, while "-x" stays as it is.
QString execToken(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString token = argument;
    // A single percent sign starts a field code such as %f in an Exec line, so a literal one is
    // doubled, whether or not quotes follow.
    token.replace(QLatin1Char('%'), QLatin1String("%%"));
    // Without quotes an empty argument would vanish when the line is split, and those after it
    // would move up.
    bool needsQuotes = token.isEmpty();
    for (const QChar c : token) {
        if (reserved.contains(c) || c == QLatin1Char('=')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return token;
    QString out = QStringLiteral("\"");
    for (const QChar c : token) {
        // Inside double quotes only these four characters need a backslash; the other reserved
        // ones are covered by the quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// A link standing at the name is replaced, never written through.
bool dropLink(const QString &path)
{
    // Also true when nothing stands at the path. An ordinary file is left alone here, because the
    // save that follows replaces it.
    const QFileInfo info(path);
    return !(info.isSymLink() || info.isJunction()) || QFile::remove(path);
}

bool writeDesktopFile(const QString &path, const Shortcut &shortcut, QString *error)
{
    if (!dropLink(path)) {
        if (error)
            *error = QStringLiteral("Cannot replace the link %1").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failure leaves the
    // previous shortcut intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(desktopEntry(shortcut));
    // commit also fails when an earlier write did, so this one check covers both.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // This has to come after commit, since the new file does not stand at the path before.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return true;
}

#ifdef Q_OS_WIN
bool writeShellLink(const QString &path, const Shortcut &shortcut, QString *error)
{
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW *link = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void **>(&link));
    bool ok = false;
    if (SUCCEEDED(hr)) {
        // The converted strings are temporaries that live until the end of the statement, so each
        // pointer is good for its own call and must not be kept.
        link->SetPath(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(shortcut.target).utf16()));
        link->SetArguments(reinterpret_cast<const wchar_t *>(shortcut.arguments.utf16()));
        link->SetWorkingDirectory(reinterpret_cast<const wchar_t *>(
            QDir::toNativeSeparators(shortcut.workingDirectory).utf16()));
        if (!shortcut.icon.isEmpty())
            link->SetIconLocation(
                reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(shortcut.icon).utf16()),
                shortcut.iconIndex);
        IPersistFile *persist = nullptr;
        // Saving goes through a second interface of the same object, and each interface obtained
        // needs its own Release.
        hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist));
        if (SUCCEEDED(hr)) {
            hr = persist->Save(
                reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), TRUE);
            ok = SUCCEEDED(hr);
            persist->Release();
        }
        link->Release();
    }
    // hr holds the result of the step that failed, be it creating the object, asking for the
    // interface or saving, and is shown as eight hexadecimal digits.
    if (!ok && error)
        *error = QStringLiteral("Cannot save the shell link %1 (0x%2)")
                     .arg(path)
                     .arg(quint32(hr), 8, 16, QLatin1Char('0'));
    // Each successful initialisation needs one matching call, even if COM was already running on
    // this thread. When the thread uses another threading mode, initialising fails and there is
    // nothing to undo. The interfaces must be released before this point.
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}
#endif

} // namespace

QString shortcutFileName(const QString &name)
{
    // The ending's length is set aside before shortening, so a long name loses characters from its
    // stem and not from the ending: ".desktop" takes eight.
    return safeFileStem(name, kShortcutEnding.size()) + kShortcutEnding;
}

QString shortcutPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(shortcutFileName(name));
}

bool createShortcut(const QString &folder, const Shortcut &shortcut, QString *error)
{
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("No such folder: %1").arg(folder);
        return false;
    }
    const QString path = shortcutPath(folder, shortcut.name);
#ifdef Q_OS_WIN
    return writeShellLink(path, shortcut, error);
#else
    return writeDesktopFile(path, shortcut, error);
#endif
}

bool removeShortcut(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is missing; without the second test
    // such a link would be left behind and reported as gone.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

QString desktopShortcutPath(const QString &name)
{
    return shortcutPath(desktopFolder(), name);
}

QString menuOuterFolder(const QString &formCaption)
{
    return QDir(programsFolder()).filePath(folderPart(formCaption));
}

QString menuFolder(const QString &formCaption, const QString &nameAll)
{
    // Each caption becomes exactly one level: a slash inside it turns into an underscore and does
    // not open a further folder.
    return QDir(menuOuterFolder(formCaption)).filePath(folderPart(nameAll));
}

QString menuShortcutPath(const QString &formCaption, const QString &nameAll, const QString &name)
{
    return shortcutPath(menuFolder(formCaption, nameAll), name);
}

namespace {

// Gives the short key shared by the definition files and the category: the first 12 hexadecimal
// digits of a SHA-1 over both folder parts. The parts are cleaned first, so captions that differ
// only in surrounding blanks get the same key, and the joining slash cannot occur within a part.
// If this derivation changed, definitions already written could no longer be found for removal.
QString menuKey(const QString &formCaption, const QString &nameAll)
{
    const QByteArray path =
        (folderPart(formCaption) + QLatin1Char('/') + folderPart(nameAll)).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(12));
}

QString xmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

QString configMenusFolder(bool system)
{
    if (system)
        return systemRoot() + QStringLiteral("/etc/xdg/menus/applications-merged");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path in the variable is ignored like an unset one, as the result would otherwise
    // depend on the current directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/menus/applications-merged"));
}

QString directoryEntriesFolder(bool system)
{
    // Beside the applications folder: <data>/applications -> <data>/desktop-directories.
    if (system)
        return systemRoot() + QStringLiteral("/usr/local/share/desktop-directories");
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The same rule as for the configuration folder: only an absolute path counts, otherwise the
    // default below the home folder is used.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/desktop-directories"));
}

bool saveText(const QString &path, const QString &text)
{
    // Creates missing parent folders first; if that fails, opening the file below fails too and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!dropLink(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

QString menuCategory(const QString &formCaption, const QString &nameAll)
{
#ifdef Q_OS_WIN
    Q_UNUSED(formCaption);
    Q_UNUSED(nameAll);
    return {};
#else
    // The menu definition includes entries by this exact text, so a shortcut shows up in the
    // submenu only when its categories contain it. The X- prefix is the one the menu standard
    // keeps for private categories.
    return QStringLiteral("X-VellaDex-") + menuKey(formCaption, nameAll);
#endif
}

QStringList menuDefinitionFiles(const QString &formCaption, const QString &nameAll, MenuScope scope)
{
    // Current follows the rights this process works with; the other two values pick a scope
    // regardless of them.
    const bool system = scope == MenuScope::Current ? isSystemScope() : scope == MenuScope::System;
    const QString key = menuKey(formCaption, nameAll);
    const QString directories = directoryEntriesFolder(system);
    // registerMenuFolder picks these by position, so the order of menu, outer entry and inner
    // entry must stay.
    return {configMenusFolder(system) + QStringLiteral("/velladex-") + key +
                QStringLiteral(".menu"),
            directories + QStringLiteral("/velladex-") + key + QStringLiteral("-outer.directory"),
            directories + QStringLiteral("/velladex-") + key + QStringLiteral(".directory")};
}

bool registerMenuFolder(const QString &formCaption, const QString &nameAll)
{
#ifdef Q_OS_WIN
    Q_UNUSED(formCaption);
    Q_UNUSED(nameAll);
    return true;
#else
    const QStringList files = menuDefinitionFiles(formCaption, nameAll);
    const QString outer = folderPart(formCaption);
    const QString inner = folderPart(nameAll);
    // The outermost menu carries the name of the desktop's own root menu, so the nested ones are
    // merged into it. All five values go into one arg call, which replaces in a single pass: a
    // caption that itself contains "%3" is not filled in again. The directory elements take bare
    // file names, as desktops look these up in their desktop-directories folders.
    const QString menu =
        QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<!-- Written by the VellaDex installer; removed by its uninstaller. -->\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n"
                       "    <Directory>%2</Directory>\n    <Menu>\n      <Name>%3</Name>\n"
                       "      <Directory>%4</Directory>\n      <Include>\n"
                       "        <Category>%5</Category>\n      </Include>\n    </Menu>\n"
                       "  </Menu>\n</Menu>\n")
            .arg(xmlText(outer), QFileInfo(files.at(1)).fileName(), xmlText(inner),
                 QFileInfo(files.at(2)).fileName(), menuCategory(formCaption, nameAll));
    auto directory = [](const QString &name) {
        return QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + escapeValue(name) +
               QStringLiteral("\nIcon=folder\n");
    };
    // Stops at the first file that cannot be saved; those already written stay until
    // unregisterMenuFolder removes them.
    return saveText(files.at(0), menu) && saveText(files.at(1), directory(outer)) &&
           saveText(files.at(2), directory(inner));
#endif
}

bool unregisterMenuFolder(const QString &formCaption, const QString &nameAll)
{
    const QDir folder(menuFolder(formCaption, nameAll));
    // Other shortcuts may still need the submenu, so anything left in the folder, hidden files
    // included, keeps the definition. A folder that no longer exists counts as empty.
    if (folder.exists() && !folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return false;
    // Both scopes: an installation made by a user and removed by root (or the other way
    // round) leaves no definition behind where this process may delete it.
    bool gone = true;
    for (const MenuScope scope : {MenuScope::System, MenuScope::User}) {
        // Only failures in this process's own scope count: a user who cannot delete a file of the
        // system's scope still gets true.
        const bool own = (scope == MenuScope::System) == isSystemScope();
        for (const QString &file : menuDefinitionFiles(formCaption, nameAll, scope)) {
            const QFileInfo info(file);
            if ((info.exists() || info.isSymLink()) && !QFile::remove(file) && own)
                gone = false;
        }
    }
    return gone;
}

// The program is quoted by the same rules as its arguments: "/opt/My App/run" with the argument -x
// gives the path in double quotes, a blank and -x.
QString desktopExec(const QString &program, const QStringList &arguments)
{
    QStringList tokens{execToken(QDir::fromNativeSeparators(program))};
    for (const QString &argument : arguments)
        tokens.append(execToken(argument));
    return tokens.join(QLatin1Char(' '));
}

QByteArray desktopEntry(const Shortcut &shortcut)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(shortcut.name.trimmed()) + QLatin1Char('\n');
    // The order of the two layers matters. An argument a\b is quoted with two backslashes by
    // desktopExec, and escapeValue doubles them to four in the file; a reader removes the string
    // escapes first and the quoting second.
    text += QStringLiteral("Exec=") +
            escapeValue(desktopExec(shortcut.target, splitWindowsCommandLine(shortcut.arguments))) +
            QLatin1Char('\n');
    if (!shortcut.workingDirectory.isEmpty())
        text += QStringLiteral("Path=") +
                escapeValue(QDir::fromNativeSeparators(shortcut.workingDirectory)) +
                QLatin1Char('\n');
    if (!shortcut.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(QDir::fromNativeSeparators(shortcut.icon)) +
                QLatin1Char('\n');
    QString categories = QStringLiteral("Education;Literature;");
    // Each item ends with a semicolon, the last one too. The extra categories are written as they
    // come, so they must not contain a semicolon or a line break themselves.
    for (const QString &category : shortcut.categories)
        categories += category + QLatin1Char(';');
    text += QStringLiteral("Terminal=false\nCategories=") + categories + QLatin1Char('\n');
    return text.toUtf8();
}

// Splits with two flags: quoted is set between double quotes, inToken once an argument has begun.
// Quotes may start or end within an argument, so "a b"c is the single argument a bc.
QStringList splitDesktopExec(const QString &exec)
{
    QStringList tokens;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the quoting. Outside quotes a backslash is an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inToken) {
                tokens.append(current);
                current.clear();
                inToken = false;
            }
            continue;
        }
        // Set before the quote is looked at, so that an empty pair of quotes still yields an empty
        // argument.
        inToken = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current += c;
    }
    // The last argument has no blank after it to end it; one whose closing quote is missing is
    // kept as well.
    if (inToken)
        tokens.append(current);
    // Undoes the doubling from execToken. Single percent signs, and with them field codes such as
    // %f, stay in the argument.
    for (QString &token : tokens)
        token.replace(QLatin1String("%%"), QLatin1String("%"));
    return tokens;
}

// Takes the four known keys from the main group and splits the command at the end. A file that
// cannot be opened gives an entry with all fields empty, and of a repeated key the last value
// wins.
DesktopEntry readDesktopEntry(const QString &path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for desktop actions, have a Name and Exec of their own,
            // which must not overwrite the main ones.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign or with nothing before it. Comments and translated
        // keys such as Name[de] get past this test but match none of the keys below.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimming comes before unescaping, so that a leading blank written as \s survives.
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Path"))
            entry.path = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
    }
    entry.command = splitDesktopExec(entry.exec);
    return entry;
}

} // namespace vd::shell
