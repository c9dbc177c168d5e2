// GLib's headers use "signals" as a field name, so they come before any Qt header.
#include <libgcab.h>

#include "platform/archive/Cabinet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd::archive {

namespace {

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
        return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
};

GFile *fileFor(const QString &path)
{
    return g_file_new_for_path(QFile::encodeName(QDir::toNativeSeparators(path)).constData());
}

QString nameOf(GCabFile *file)
{
    const char *name = gcab_file_get_name(file);
    return name ? QString::fromUtf8(name) : QString();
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
    if (!gcab_cabinet_load(cabinet, G_INPUT_STREAM(stream.get()), nullptr, &failure.error)) {
        if (error)
            *error = failure.message();
        g_object_unref(cabinet);
        return nullptr;
    }
    return cabinet;
}

struct ExtractContext
{
    ExtractResult *result;
};

gboolean chooseEntry(GCabFile *file, gpointer data)
{
    auto *context = static_cast<ExtractContext *>(data);
    const QString name = nameOf(file);
    if (!isSafeEntryName(name)) {
        context->result->refused.append(name);
        return FALSE;
    }
    const QString relative = entryPath(name);
    gcab_file_set_extract_name(file, relative.toUtf8().constData());
    context->result->extracted.append(relative);
    return TRUE;
}

void markProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.read(4);
    file.close();
    if (!looksLikeProgram(head))
        return;
    QFileDevice::Permissions permissions = file.permissions() | QFileDevice::ExeOwner;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    file.setPermissions(permissions);
}

} // namespace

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
        if (part == QLatin1String(".."))
            return false;
        if (!part.isEmpty() && part != QLatin1String("."))
            anyName = true;
    }
    return anyName && !path.endsWith(QLatin1Char('/'));
}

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
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
}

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
    ExtractContext context{&result};
    GObjectPtr<GFile> target(fileFor(destination));
    GErrorHolder failure;
    if (!gcab_cabinet_extract(cabinet.get(), target.get(), chooseEntry, nullptr, &context, nullptr,
                              &failure.error)) {
        result.error = failure.message();
        return result;
    }
    const QDir folder(destination);
    for (const QString &relative : std::as_const(result.extracted))
        markProgram(folder.filePath(relative));
    result.ok = true;
    return result;
}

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

bool writeCabinet(const QString &cabinetPath, const QList<CabinetInput> &inputs, QString *error)
{
    GObjectPtr<GCabCabinet> cabinet(gcab_cabinet_new());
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
    QDir().mkpath(QFileInfo(cabinetPath).absolutePath());
    GObjectPtr<GFile> target(fileFor(cabinetPath));
    GObjectPtr<GFileOutputStream> stream(
        g_file_replace(target.get(), nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &failure.error));
    if (!stream.get()) {
        if (error)
            *error = failure.message();
        return false;
    }
    const bool written =
        gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(stream.get()), nullptr, nullptr,
                                  nullptr, &failure.error) &&
        g_output_stream_close(G_OUTPUT_STREAM(stream.get()), nullptr, &failure.error);
    if (!written && error)
        *error = failure.message();
    return written;
}

} // namespace vd::archive
