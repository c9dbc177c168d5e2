// GLib's headers use "signals" as a field name, so they come before any Qt header.
#include <libgcab.h>

#include "platform/archive/Cabinet.h"

#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace vd::archive {

namespace {

// Takes over the one reference the pointer already carries: the constructor adds none and the
// destructor drops it. Hand it only references you own, never borrowed ones such as the files and
// folders a cabinet lends out. Copying is barred because two holders would each drop the same
// reference. A null pointer is allowed, so callers test get() after a call that may fail.
template <typename T> struct GObjectPtr
{
    T *p = nullptr;
    GObjectPtr() = default;
    explicit GObjectPtr(T *value) : p(value) {}
    GObjectPtr(const GObjectPtr &) = delete;
    GObjectPtr &operator=(const GObjectPtr &) = delete;
    ~GObjectPtr()
    {
        if (p)
            g_object_unref(p);
    }
    T *get() const { return p; }
};

// Passed as `&holder.error` to GLib calls, which expect the pointer to be null on entry. One
// holder can serve several calls in a row only because each function here stops at the first
// failure; a loop that carries on after a failure needs a new holder each time round.
struct GErrorHolder
{
    GError *error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    QString message() const
    {
        // The fallback text covers a call that reported failure without setting an error.
        return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
};

// Returns a new reference that the caller must release; the callers here put it straight into a
// GObjectPtr.
GFile *fileFor(const QString &path)
{
    return g_file_new_for_path(QFile::encodeName(QDir::toNativeSeparators(path)).constData());
}

// An entry without a name comes back as an empty string, which isSafeEntryName then refuses.
QString nameOf(GCabFile *file)
{
    const char *name = gcab_file_get_name(file);
    if (!name)
        return {};
    return decodeEntryName(QByteArray(name),
                           (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF) != 0);
}

// Loads the cabinet; nullptr with `error` set on failure.
GCabCabinet *loadCabinet(const QString &path, QString *error)
{
    GObjectPtr<GFile> file(fileFor(path));
    GErrorHolder failure;
    GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, &failure.error));
    if (!stream.get()) {
        if (error)
            *error = failure.message();
        return nullptr;
    }
    GCabCabinet *cabinet = gcab_cabinet_new();
    // `cabinet` is a raw pointer here, so the failure path has to release it by hand. On success
    // its reference passes to the caller.
    if (!gcab_cabinet_load(cabinet, G_INPUT_STREAM(stream.get()), nullptr, &failure.error)) {
        if (error)
            *error = failure.message();
        g_object_unref(cabinet);
        return nullptr;
    }
    return cabinet;
}

// One pass of the library's extraction: it stops at the first entry it cannot write, so
// the caller runs passes until every entry is either written or known to fail.
struct PassContext
{
    const QSet<GCabFile *> *wanted = nullptr; // entries still to try
    const QHash<GCabFile *, QString> *paths = nullptr;
    GCabFile *current = nullptr; // the entry being written
    QSet<GCabFile *> chosen;     // entries this pass began
};

// Called by the library for each entry; FALSE skips it, TRUE has it written. The extract name
// makes the entry land at its cleaned relative path below the target instead of at its stored
// name. `current` is left at the entry begun last, which is the one to blame when the pass fails.
gboolean chooseEntry(GCabFile *file, gpointer data)
{
    auto *context = static_cast<PassContext *>(data);
    if (!context->wanted->contains(file))
        return FALSE;
    gcab_file_set_extract_name(file, context->paths->value(file).toUtf8().constData());
    context->current = file;
    context->chosen.insert(file);
    return TRUE;
}

// Moves `from` onto `to`, replacing a file or a link standing there (never its target).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING))
        return true;
    *error = QStringLiteral("cannot be moved into place");
    return false;
#else
    // rename() acts on a link itself, not on what it points to. It works only within one file
    // system, which is why entries are unpacked inside the destination and not in the system's
    // temporary folder. `error` must not be null.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
#endif
}

// Makes every folder of `relative` below `root` a real folder, replacing links; records
// the folders made. False (with `error`) when a file stands where a folder belongs.
bool makeEntryFolders(const QString &root, const QString &relative, QStringList &made,
                      QString *error)
{
    // The last part is the file name and is never made. For "a/b/c.txt" the loop visits root/a and
    // then root/a/b, so each mkdir() finds its parent already there; for "c.txt" it does not run
    // at all.
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    QString inside;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        inside += (inside.isEmpty() ? QString() : QStringLiteral("/")) + parts.at(i);
        const QFileInfo info(path);
        // Links have to be tested before isDir(), which follows them: a link to a folder would
        // otherwise pass as a real folder and the entry would be written through it.
        if (info.isSymLink() || info.isJunction()) {
            // rmdir() is the second try, for a link to a folder that remove() does not take.
            // Neither touches what the link points to.
            if (!QFile::remove(path) && !QDir().rmdir(path)) {
                *error = QStringLiteral("the link %1 cannot be replaced").arg(inside);
                return false;
            }
        } else if (info.isDir()) {
            // A folder that was already there is not recorded, so `made` names only what this
            // extraction added.
            continue;
        } else if (info.exists()) {
            *error = QStringLiteral("%1 is a file, not a folder").arg(inside);
            return false;
        }
        if (!QDir().mkdir(path)) {
            *error = QStringLiteral("the folder %1 cannot be made").arg(inside);
            return false;
        }
        made.append(inside);
    }
    return true;
}

// Failures are ignored on purpose of the return type: the file is in place by now and still counts
// as extracted, only without execute permission.
void markProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Four bytes are enough for the longer of the two marks looksLikeProgram knows. A shorter file
    // gives fewer bytes and simply does not match.
    const QByteArray head = file.read(4);
    file.close();
    if (!looksLikeProgram(head))
        return;
    // The owner always gets execute permission, group and others only where they may read: 0644
    // becomes 0755, and 0640 becomes 0750.
    QFileDevice::Permissions permissions = file.permissions() | QFileDevice::ExeOwner;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    file.setPermissions(permissions);
}

} // namespace

// Works on the text alone and never looks at the disk. "a\b.txt" passes; "..\b.txt", "\b.txt" and
// "C:b.txt" do not. extractCabinet must ask this before it uses entryPath, which does not remove
// "..".
bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    bool anyName = false;
    for (const QString &part : parts) {
        // Compared as a whole component, so a name such as "a..b" is still accepted.
        if (part == QLatin1String(".."))
            return false;
        if (!part.isEmpty() && part != QLatin1String("."))
            anyName = true;
    }
    // A name made only of "." and separators leaves nothing to write, and one ending in a
    // separator names a folder, not a file.
    return anyName && !path.endsWith(QLatin1Char('/'));
}

// Empty and "." components are dropped, so ".\a\\b.txt" becomes "a/b.txt". makeEntryFolders relies
// on this: every part it splits off is a real name.
QString entryPath(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('/'));
}

bool looksLikeProgram(const QByteArray &head)
{
    // The literal is split because a hex escape takes every hex digit that follows: in "\x7fELF"
    // the E would become part of the number.
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
}

QString decodeEntryName(const QByteArray &stored, bool utf8Flag)
{
    return utf8Flag ? QString::fromUtf8(stored) : text::decode(stored);
}

// Works in three stages: collect the acceptable entries, unpack them into a staging folder in as
// many passes as failures demand, then move each one into place. The early returns leave `ok`
// false and say why in `error`; trouble with a single entry goes into `failed` and the rest carry
// on.
ExtractResult extractCabinet(const QString &cabinetPath, const QString &destination)
{
    ExtractResult result;
    GObjectPtr<GCabCabinet> cabinet(loadCabinet(cabinetPath, &result.error));
    if (!cabinet.get())
        return result;
    if (!QDir().mkpath(destination)) {
        result.error = QStringLiteral("Cannot create %1").arg(destination);
        return result;
    }

    // The entries in archive order, the unsafe ones refused.
    QList<GCabFile *> entries;
    // The maps are keyed by pointers the cabinet owns, so they hold only as long as `cabinet`
    // does.
    QHash<GCabFile *, QString> paths;
    QSet<GCabFile *> wanted;
    GPtrArray *folders = gcab_cabinet_get_folders(cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList *files =
            gcab_folder_get_files(static_cast<GCabFolder *>(g_ptr_array_index(folders, i)));
        for (GSList *item = files; item; item = item->next) {
            auto *file = static_cast<GCabFile *>(item->data);
            const QString name = nameOf(file);
            if (!isSafeEntryName(name)) {
                result.refused.append(name);
                continue;
            }
            entries.append(file);
            paths.insert(file, entryPath(name));
            wanted.insert(file);
        }
        // Frees just the list cells; the files stay with the cabinet.
        g_slist_free(files);
    }

    // Unpacked privately first; a name starting with "." is passed over by the copies and
    // the removal alike.
    QTemporaryDir staging(QDir(destination).filePath(QStringLiteral(".velladex-unpack-XXXXXX")));
    // QTemporaryDir removes the folder and what is left in it on every return, including
    // half-written entries.
    if (!staging.isValid()) {
        result.error = QStringLiteral("Cannot unpack into %1").arg(destination);
        return result;
    }
    GObjectPtr<GFile> target(fileFor(staging.path()));
    QHash<GCabFile *, QString> failures;
    // Ends because each failing pass takes at least one entry out of `wanted`, or breaks off. With
    // A, B and C where B cannot be written, the first pass begins A and B and fails, B is
    // recorded, and the second pass tries only C.
    while (!wanted.isEmpty()) {
        PassContext context;
        context.wanted = &wanted;
        context.paths = &paths;
        GErrorHolder failure;
        const bool done = gcab_cabinet_extract(cabinet.get(), target.get(), chooseEntry, nullptr,
                                               &context, nullptr, &failure.error);
        // Everything begun leaves the set, written or not; otherwise the next pass would meet the
        // same failure again.
        for (GCabFile *file : std::as_const(context.chosen))
            wanted.remove(file);
        if (done)
            break;
        if (!context.current) {
            // Nothing could be begun: every entry left fails for the same reason.
            for (GCabFile *file : std::as_const(wanted))
                failures.insert(file, failure.message());
            break;
        }
        failures.insert(context.current, failure.message());
    }

    // Into place, in archive order.
    const QDir folder(destination);
    for (GCabFile *file : std::as_const(entries)) {
        const QString relative = paths.value(file);
        const QString name = nameOf(file);
        if (failures.contains(file)) {
            result.failed.append(name + QStringLiteral(": ") + failures.value(file));
            continue;
        }
        const QString staged = staging.filePath(relative);
        const QString to = folder.filePath(relative);
        QString error;
        // Catches entries no pass reported as failed but which are not in the staging folder.
        // Checking before makeEntryFolders means such an entry leaves no empty folders behind.
        if (!QFileInfo(staged).isFile()) {
            result.failed.append(name + QStringLiteral(": not unpacked"));
            continue;
        }
        if (!makeEntryFolders(destination, relative, result.folders, &error)) {
            result.failed.append(name + QStringLiteral(": ") + error);
            continue;
        }
        const QFileInfo existing(to);
        // isDir() follows links, so the second test is needed: a link to a folder is replaced like
        // a file, while a real folder is kept and the entry fails.
        if (existing.isDir() && !existing.isSymLink()) {
            result.failed.append(name + QStringLiteral(": a folder stands at its name"));
            continue;
        }
        if (!replaceFile(staged, to, &error)) {
            result.failed.append(name + QStringLiteral(": ") + error);
            continue;
        }
        markProgram(to);
        result.extracted.append(relative);
    }
    // Refused entries do not count against `ok`; a caller who cares must look at `refused` as
    // well.
    result.ok = result.failed.isEmpty();
    return result;
}

// Names come back decoded but otherwise as stored, including those extractCabinet would refuse. A
// cabinet without entries also gives an empty list, so only `error` tells it from a failure.
QStringList listCabinet(const QString &cabinetPath, QString *error)
{
    QStringList names;
    GObjectPtr<GCabCabinet> cabinet(loadCabinet(cabinetPath, error));
    if (!cabinet.get())
        return names;
    GPtrArray *folders = gcab_cabinet_get_folders(cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        for (GSList *item = files; item; item = item->next)
            names.append(nameOf(static_cast<GCabFile *>(item->data)));
        g_slist_free(files);
    }
    return names;
}

// Adds up the sizes recorded for the entries without unpacking anything. Entries that extraction
// would refuse are counted too.
std::optional<qint64> cabinetContentBytes(const QString &cabinetPath)
{
    GObjectPtr<GCabCabinet> cabinet(loadCabinet(cabinetPath, nullptr));
    if (!cabinet.get())
        return std::nullopt;
    qint64 total = 0;
    GPtrArray *folders = gcab_cabinet_get_folders(cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        for (GSList *item = files; item; item = item->next)
            total += qint64(gcab_file_get_size(static_cast<GCabFile *>(item->data)));
        g_slist_free(files);
    }
    return total;
}

bool writeCabinet(const QString &cabinetPath, const QList<CabinetInput> &inputs, QString *error)
{
    GObjectPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    // A raw reference, so each early return below must release it. Once added, the cabinet holds
    // its own reference and this one is dropped.
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    GErrorHolder failure;
    for (const CabinetInput &input : inputs) {
        if (!QFileInfo(input.sourceFile).isFile()) {
            if (error)
                *error = QStringLiteral("Not a file: %1").arg(input.sourceFile);
            g_object_unref(folder);
            return false;
        }
        GObjectPtr<GFile> source(fileFor(input.sourceFile));
        GObjectPtr<GCabFile> file(
            gcab_file_new_with_file(input.name.toUtf8().constData(), source.get()));
        if (!gcab_folder_add_file(folder, file.get(), FALSE, nullptr, &failure.error)) {
            if (error)
                *error = failure.message();
            g_object_unref(folder);
            return false;
        }
    }
    const bool added = gcab_cabinet_add_folder(cabinet.get(), folder, &failure.error);
    g_object_unref(folder);
    if (!added) {
        if (error)
            *error = failure.message();
        return false;
    }
    // The result is not checked because a missing folder makes g_file_replace fail just below,
    // with a message.
    QDir().mkpath(QFileInfo(cabinetPath).absolutePath());
    GObjectPtr<GFile> target(fileFor(cabinetPath));
    GObjectPtr<GFileOutputStream> stream(
        g_file_replace(target.get(), nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &failure.error));
    if (!stream.get()) {
        if (error)
            *error = failure.message();
        return false;
    }
    // Closing counts as part of writing, since an error may show only then. The && skips it after
    // a failed write, so `failure` keeps the first error.
    const bool written =
        gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(stream.get()), nullptr, nullptr,
                                  nullptr, &failure.error) &&
        g_output_stream_close(G_OUTPUT_STREAM(stream.get()), nullptr, &failure.error);
    if (!written && error)
        *error = failure.message();
    return written;
}

} // namespace vd::archive
