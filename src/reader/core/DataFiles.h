#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vd::reader {

// Trims the text; if it is shorter than `width`, prefixes it with `fill` up to width.
QString PadLeft(const QString &text, int width = 10, QChar fill = QLatin1Char('0'));
// A node code in its stored form: ten digits.
inline QString codeText(qint64 code)
{
    return PadLeft(QString::number(code));
}

// Where the reader finds its files, from the current directory and the command line:
// 1 program folder, 2 book database, 3 user database, 4 language code. An argument that
// is empty after trimming is ignored.
struct ReaderArguments
{
    QString AppDir;
    QString BookDbPath;
    QString UserDbPath;
    std::optional<int> language;
    bool languageInvalid = false; // a fourth argument that is not a number
};

// A file of fixed name in the program folder (a database, a tree or index file,
// voice.ini, "Data\\1.XML"), matched without regard to case as stored references are; the
// name as given when nothing matches.
QString fixedFile(const QString &appDir, const QString &name);

// `arguments` excludes the program name. Every path comes out absolute, relative ones
// taken from `currentDir`.
ReaderArguments parseReaderArguments(const QStringList &arguments, const QString &currentDir);

// The arguments the installer writes into the reader's shortcuts: three single spaces,
// then the language code.
QStringList ReaderArgumentsFor(int languageCode);

// The trimmed text of voice.ini in the program folder (its lines joined); empty when the
// file is missing.
QString readDataCdRoot(const QString &appDir);

// Resolves stored file references: the program folder first, then, for references under
// DATACD, the folder that voice.ini names. Component names match without regard to case.
// A library's references are outside input: a reference resolves only to a file inside
// the program folder or inside the medium's DATACD folder (the folder voice.ini names,
// then the reference's first name), after "..", with no symbolic link anywhere below
// either; a rooted or drive reference, one that leads out, or one through a link is not
// found. Results are canonical paths.
class DataFileResolver
{
public:
    DataFileResolver() = default;
    DataFileResolver(QString appDir, QString dataCdRoot)
        : m_appDir(std::move(appDir)), m_dataCdRoot(std::move(dataCdRoot))
    {}
    QString FileExistsOnData(const QString &reference) const;
    // As FileExistsOnData for a program: a stored name ending in ".exe" is also found
    // without the ending where programs have none.
    QString ProgramExistsOnData(const QString &reference) const;
    // The medium's DATACD tree (canonical), empty when there is none or it is a link.
    QString dataCdFolder() const;
    const QString &appDir() const { return m_appDir; }
    const QString &dataCdRoot() const { return m_dataCdRoot; }

private:
    QString dataCdFolder(const QString &reference) const;
    QString m_appDir;
    QString m_dataCdRoot;
};

// What "GOURL" opens for a stored text: an http, https or mailto address as it stands (in
// the desktop's browser), a relative reference to a file of the library, resolved as
// FileExistsOnData, as a file address (with the desktop's program for it); nothing (an
// empty address) for anything else. Nothing is guessed: a bare host name is no address.
QUrl goUrlTarget(const QString &text, const DataFileResolver &files);

// The book database password derived from the user database's SerialCod: trimmed, the
// first two and last two characters dropped, every remaining byte raised by `shift`
// modulo 256 (in code page 1256). Four characters or fewer give an empty password.
QString BookDbPassword(const QString &serialCod, int shift);
// The inverse, for tools that write a SerialCod matching a password: `padding` gives the
// two characters placed before and the two after.
QString serialCodForPassword(const QString &password, int shift,
                             const QString &padding = QStringLiteral("VDVD"));

// The per-character amount this build uses.
int passwordShift();

} // namespace vd::reader
