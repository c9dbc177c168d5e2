/*
 * Assembles the folder tree of an installation CD from programs already built, a library and the
 * setup samples. buildCdImage runs the steps in order: it checks the offered languages before
 * writing, then writes configuration, pictures, library folders, the cabinet, the programs and the
 * launcher. The helpers return false and put a sentence in the error string they are handed, which
 * is the result's own field, so a failed step only has to return the result. Several absent
 * inputs, such as the reader or the library, become notes instead and the build goes on.
 * optionsForBuild fills in the paths that a build folder implies.
 */
#include "cdimage/CdImage.h"
#include "cdlauncher/CdLauncher.h"
#include "imagefiles/ImageFiles.h"

#include "cdimage/Pictures.h"
#include "platform/archive/Cabinet.h"
#include "platform/db/Sqlite.h"
#include "platform/files/PathResolver.h"
#include "platform/ini/IniFile.h"
#include "platform/text/CodePage.h"
#include "wizard/core/SetupConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace vd::cdimage {

namespace {

using imagefiles::copyProgram;
using imagefiles::writeFile;
// Put after program names both when they are looked up and when they are written to the CD. The
// player takes no suffix because it is a folder.
const QString kExe = imagefiles::exeSuffix();

// A UTF-8 source written in code page 1256; a character the code page lacks is an error,
// not a silent '?'.
bool writeCodePageText(const QString &source, const QString &target, QString *error)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1").arg(source);
        return false;
    }
    // Line ends are first reduced to a bare \n, so that the later replacement gives exactly one
    // \r\n for each. A source already in Windows form would otherwise end its lines in \r\r\n.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray encoded = text::encode(text);
    // Loss shows up by decoding again: a character that the encoding replaced no longer matches
    // the source text. Nothing has been written at this point.
    if (text::decode(encoded) != text) {
        *error = QStringLiteral("%1 holds characters that code page 1256 cannot write").arg(source);
        return false;
    }
    QByteArray windows = encoded;
    windows.replace("\n", "\r\n");
    return writeFile(target, windows, error);
}

// An empty path stays empty, because buildCdImage takes an empty option to mean "not given".
QString absolute(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Merges source into target: files of the same name are replaced, while others already in the
// target stay.
bool copyTree(const QString &source, const QString &target, QString *error)
{
    if (!QDir().mkpath(target)) {
        *error = QStringLiteral("Cannot create %1").arg(target);
        return false;
    }
    // Folders are listed along with files, so empty folders reach the target too. Hidden entries
    // are included, unlike in the walks that fill the cabinet.
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir from(source);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString out = target + QLatin1Char('/') + from.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(out);
            continue;
        }
        // QFile::copy refuses to overwrite, so without this a second build into the same output
        // folder would fail.
        QFile::remove(out);
        if (!QFile::copy(path, out)) {
            *error = QStringLiteral("Cannot copy %1").arg(path);
            return false;
        }
    }
    return true;
}

// Makes the parent folder first, since QImage::save does not create it. The format is passed
// explicitly and does not depend on the file's suffix.
bool savePicture(const QImage &image, const QString &path, const char *format, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format)) {
        *error = QStringLiteral("Cannot write the picture %1").arg(path);
        return false;
    }
    return true;
}

// The splash's title: the first offered language's Name from the setup.ini source.
QString productTitle(const QString &setupIni)
{
    QFile file(setupIni);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("VellaDex");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Only a Name inside [Persian] counts, whatever the letter case; each other section header
    // switches the flag off again. A line "Name=ABC" there gives "ABC", as the key and its equals
    // sign take five characters.
    bool inPersian = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inPersian = line.compare(QStringLiteral("[Persian]"), Qt::CaseInsensitive) == 0;
        else if (inPersian && line.startsWith(QStringLiteral("Name="), Qt::CaseInsensitive))
            return line.mid(5).trimmed();
    }
    // Reached when the section or its Name line is absent; an unreadable source gives the same
    // title.
    return QStringLiteral("VellaDex");
}

} // namespace

// Returns the error text, or an empty string both when each language has a template and when the
// check could not be made. A caller that wants to tell these apart has to look at the notes, and
// even there only a database failure is mentioned. notes may be null.
QString checkLanguageTemplates(const QString &setupIniSource, const QString &library,
                               QStringList *notes)
{
    QFile source(setupIniSource);
    if (!source.open(QIODevice::ReadOnly))
        return {}; // said where the file is copied
    // The parser is given code page bytes, the encoding setup.ini has on the CD, and not the UTF-8
    // of the source.
    const ini::IniFile ini =
        ini::IniFile::fromBytes(text::encode(QString::fromUtf8(source.readAll())));
    const setup::SetupApplication app = setup::readApplication(ini);
    const QString book =
        files::resolveExistingFile(files::joinPath(library, QStringLiteral("VellaDex.vdb")));
    // Without a book database or any offered language there is nothing to compare, so the build is
    // not held up.
    if (book.isEmpty() || app.Languages.isEmpty())
        return {};
    QSet<int> templated;
    try {
        const db::Database database = db::Database::openImmutable(book);
        db::Statement rows =
            database.prepare(QStringLiteral("SELECT DISTINCT LangCod FROM LangInterface"));
        while (rows.next())
            templated.insert(int(rows.integer(u"LangCod")));
    } catch (const std::exception &failure) {
        // A database that cannot be opened or queried does not stop the build; the note says that
        // the check was skipped and why.
        if (notes)
            notes->append(
                QStringLiteral("the languages of setup.ini were not checked against %1 (%2)")
                    .arg(QDir::toNativeSeparators(book), QString::fromUtf8(failure.what())));
        return {};
    }
    // Every language has a menu entry that starts the reader in its code ("99" included):
    // a code without an interface template ends the reader at its start.
    QStringList missing;
    for (const setup::SetupLanguage &language : app.Languages) {
        bool ok = false;
        // Codes are compared as numbers: "99" needs a row with LangCod 99. An empty or non-numeric
        // code leaves ok false and counts as missing.
        const int code = language.code.toInt(&ok);
        if (!ok || !templated.contains(code))
            missing.append(QStringLiteral("\"%1\" (section %2, code %3)")
                               .arg(language.name.trimmed(), language.section, language.code));
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("setup.ini offers languages for which the library %1 has no interface "
                          "template (no LangInterface row); their menu entries could not start "
                          "the reader:\n%2")
        .arg(QDir::toNativeSeparators(book), missing.join(QLatin1Char('\n')));
}

// Only puts paths together and does not look whether anything exists; buildCdImage does that.
// samples is not set here.
CdImageOptions optionsForBuild(const QString &buildFolder, const QString &output)
{
    const QDir build(buildFolder);
    CdImageOptions options;
    options.output = output;
    options.reader = build.filePath(QStringLiteral("bin/VellaDexRead") + kExe);
    options.player = build.filePath(QStringLiteral("bin/ruffle"));
    options.setup = build.filePath(QStringLiteral("bin/Setup") + kExe);
    options.uninstaller = build.filePath(QStringLiteral("bin/UnInstall") + kExe);
    options.library = build.filePath(QStringLiteral("demo"));
    const cdlauncher::LauncherOptions launcher =
        cdlauncher::launcherOptionsForBuild(buildFolder, output);
    options.launcher = launcher.launcher;
    options.about = launcher.about;
    return options;
}

CdImageResult buildCdImage(const CdImageOptions &given)
{
    // Every part by its absolute path: the tree copies and the cabinet's entry names are
    // made relative to the folders again.
    CdImageOptions options = given;
    // Goes through pointers so that the fields of the copy are changed in place; the caller's
    // options stay as they were.
    for (QString *path :
         {&options.output, &options.reader, &options.player, &options.setup, &options.uninstaller,
          &options.library, &options.samples, &options.launcher, &options.about})
        *path = absolute(*path);
    CdImageResult result;
    // A reference into the result: each helper that is given &error fills in the message the
    // caller will see.
    QString &error = result.error;
    if (options.output.isEmpty()) {
        error = QStringLiteral("No output folder given");
        return result;
    }
    const QDir samples(options.samples.isEmpty() ? QStringLiteral(VD_SETUP_SAMPLES_DIR)
                                                 : options.samples);
    // Refused before anything is written.
    if (!options.library.isEmpty()) {
        // The returned text goes straight into error, and an empty one means the build may go on.
        error = checkLanguageTemplates(samples.filePath(QStringLiteral("setup.ini")),
                                       options.library, &result.notes);
        if (!error.isEmpty())
            return result;
    }
    const QDir out(options.output);
    const QString data = out.filePath(QStringLiteral("SetupData"));
    if (!QDir().mkpath(data)) {
        error = QStringLiteral("Cannot create %1").arg(data);
        return result;
    }

    // Configuration and agreement.
    if (!writeCodePageText(samples.filePath(QStringLiteral("setup.ini")),
                           data + QStringLiteral("/setup.ini"), &error) ||
        !writeCodePageText(samples.filePath(QStringLiteral("License.txt")),
                           data + QStringLiteral("/License.txt"), &error))
        return result;
    // The script is optional. When it is absent the step is passed over without a note, but a
    // failed copy ends the build.
    const QString extras = samples.filePath(QStringLiteral("install-extras.sh"));
    if (QFileInfo(extras).isFile() &&
        !copyProgram(extras, data + QStringLiteral("/Extras/install-extras.sh"), &error))
        return result;

    // Pictures.
    const QString title = productTitle(samples.filePath(QStringLiteral("setup.ini")));
    const struct
    {
        Picture picture;
        const char *name;
    } pictures[] = {{Picture::Splash, "Splash.bmp"},
                    {Picture::Welcome, "Welcome.bmp"},
                    {Picture::License, "License.bmp"},
                    {Picture::Customize, "Customize.bmp"},
                    {Picture::SelectFolder, "SelectFolder.bmp"},
                    {Picture::Finish, "Finish.bmp"}};
    for (const auto &picture : pictures) {
        const QImage image = drawPicture(picture.picture, title);
        const QString name = QString::fromLatin1(picture.name);
        if (!savePicture(image, out.filePath(QStringLiteral("SetupImg/") + name), "BMP", &error))
            return result;
        // These three are written twice, to SetupImg and beside setup.ini in SetupData; the other
        // three go to SetupImg only.
        if ((picture.picture == Picture::Splash || picture.picture == Picture::Welcome ||
             picture.picture == Picture::Finish) &&
            !savePicture(image, data + QLatin1Char('/') + name, "BMP", &error))
            return result;
    }

    // The library's folders; the installer copies Template and Data always, DataCD for a
    // full installation.
    const QDir library(options.library);
    // Used twice: these folders are copied as they are here, and their files are kept out of the
    // cabinet further down. A name added here changes both.
    const QStringList trees{QStringLiteral("Template"), QStringLiteral("Data"),
                            QStringLiteral("DataCD")};
    for (const QString &tree : trees) {
        const QString source = library.filePath(tree);
        const QString target = data + QLatin1Char('/') + tree;
        // The option itself is tested because a QDir made from an empty path means the current
        // folder, whose own Template or Data would otherwise be copied.
        if (!options.library.isEmpty() && QFileInfo(source).isDir()) {
            if (!copyTree(source, target, &error))
                return result;
        } else {
            // The folder is made even when the library lacks it, so SetupData has all the names in
            // trees.
            QDir().mkpath(target);
            result.notes.append(
                QStringLiteral("no %1 folder in the library; left empty").arg(tree));
        }
    }

    // The cabinet: the reader, its icon, and everything else of the library.
    const QString staging = out.filePath(QStringLiteral(".cabinet"));
    // Clears what a run that stopped early may have left, since the error returns below do not
    // remove this folder.
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    QList<archive::CabinetInput> inputs;
    if (QFileInfo(options.reader).isFile()) {
        // Each input pairs the name inside the cabinet with the file on disk that supplies its
        // content.
        inputs.append({QStringLiteral("VellaDexRead") + kExe, options.reader});
        // The helper that reads Access databases for the reader, when it is built beside
        // it (without it the reader imports in a second copy of itself, more slowly).
        const QString importHelper =
            QFileInfo(options.reader).dir().filePath(QStringLiteral("vd_access_import") + kExe);
        if (QFileInfo(importHelper).isFile())
            inputs.append({QStringLiteral("vd_access_import") + kExe, importHelper});
        // The reader's own files beside it: without the player it cannot start.
        if (!options.player.isEmpty() && QFileInfo(options.player).isDir()) {
            // Names are taken relative to the player folder and put under "ruffle" with
            // backslashes: a/b.js there becomes ruffle\a\b.js.
            const QDir player(options.player);
            QDirIterator it(player.path(), QDir::Files | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QList<archive::CabinetInput> files;
            while (it.hasNext()) {
                const QString path = it.next();
                files.append(
                    {QStringLiteral("ruffle\\") + QString(player.relativeFilePath(path))
                                                      .replace(QLatin1Char('/'), QLatin1Char('\\')),
                     path});
            }
            // QDirIterator promises no order, so sorting by name keeps the player's entries in the
            // same order from one build to the next.
            std::sort(files.begin(), files.end(),
                      [](const auto &a, const auto &b) { return a.name < b.name; });
            inputs += files;
        } else {
            result.notes.append(
                QStringLiteral("no player files at %1; the installed reader will not start")
                    .arg(options.player));
        }
    } else {
        result.notes.append(QStringLiteral("no reader program at %1").arg(options.reader));
    }
    // The icon is drawn, not copied, so it needs a file in the staging folder for the cabinet to
    // read.
    const QString icon = staging + QStringLiteral("/VellaDexRead.ico");
    if (!savePicture(drawReaderIcon(64), icon, "ICO", &error))
        return result;
    inputs.append({QStringLiteral("VellaDexRead.ico"), icon});
    if (!options.library.isEmpty() && library.exists()) {
        QDirIterator it(library.path(), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = library.relativeFilePath(path);
            // For "Data/1.XML" top is "Data", so the file is skipped as already copied with its
            // folder. The test for a slash keeps a plain file at the library's root that happens
            // to bear such a name.
            const QString top = relative.section(QLatin1Char('/'), 0, 0);
            if (relative.contains(QLatin1Char('/')) && trees.contains(top, Qt::CaseInsensitive))
                continue;
            // Leaves out anything with a dot name at any depth: both ".x" and "a/.b/c" are passed
            // over.
            if (relative.startsWith(QLatin1Char('.')) || relative.contains(QStringLiteral("/.")))
                continue;
            inputs.append({QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')), path});
        }
    } else {
        result.notes.append(QStringLiteral("no library at %1").arg(options.library));
    }
    if (!archive::writeCabinet(data + QStringLiteral("/VellaDex.cab"), inputs, &error))
        return result;
    // Must come after writeCabinet, because the inputs refer to the icon in this folder.
    QDir(staging).removeRecursively();
    for (const archive::CabinetInput &input : std::as_const(inputs))
        result.cabinetEntries.append(input.name);

    // The programs.
    if (QFileInfo(options.uninstaller).isFile()) {
        // The uninstaller goes into SetupData, while the installer below goes to the root of the
        // CD.
        if (!copyProgram(options.uninstaller, data + QStringLiteral("/UnInstall") + kExe, &error))
            return result;
    } else {
        result.notes.append(QStringLiteral("no uninstaller at %1").arg(options.uninstaller));
    }
    if (QFileInfo(options.setup).isFile()) {
        if (!copyProgram(options.setup, out.filePath(QStringLiteral("Setup") + kExe), &error))
            return result;
    } else {
        result.notes.append(QStringLiteral("no installer at %1").arg(options.setup));
    }

    // The launcher at the root, the about program and the mobile folder.
    if (!options.launcher.isEmpty() || !options.about.isEmpty()) {
        const cdlauncher::LauncherResult launcher =
            cdlauncher::addLauncherToImage({options.output, options.launcher, options.about});
        // The notes are taken over before the check, so they reach the caller even when the
        // launcher step fails.
        result.notes.append(launcher.notes);
        if (!launcher.ok) {
            error = launcher.error;
            return result;
        }
    }
    // Set only here, after the last step. It does not mean that the CD is complete: a missing
    // reader or installer still ends here, with a note.
    result.ok = true;
    return result;
}

} // namespace vd::cdimage
