#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vd::setup {

// What the installer made in an installation folder, kept beside Setup.ini so that the
// uninstaller removes exactly that (and the files the reader itself writes there) and
// leaves a user's own files alone.
//
// The file is UTF-8 text, one path per line relative to the installation folder with '/'
// between folders; folders end with '/'; lines starting with '#' are comments. It is
// written to a temporary file and renamed, so it is either the old or the new one.
inline const QString kManifestName = QStringLiteral("Setup.manifest");

struct InstallManifest
{
    QStringList files;   // relative paths, in the order they were made
    QStringList folders; // relative paths, without the trailing '/'
    // The setup.ini section of the language the installation was made in, so that the
    // folder can be removed in that language even when the settings name another one.
    // Kept as a comment line ("# language: Persian"), which older readers pass over.
    QString language;

    void addFile(const QString &relative);
    void addFolder(const QString &relative);
    // Adds what `other` holds that this one lacks (a re-installation keeps the entries of
    // the installation it was made over).
    void merge(const InstallManifest &other);

    QByteArray toText() const;
    static InstallManifest fromText(const QByteArray &text);

    // The manifest of `installDir`, or nullopt when there is none (an installation by an
    // older installer). Entries that would lead outside the folder are dropped.
    static std::optional<InstallManifest> read(const QString &installDir);
    // Writes the manifest into `installDir`; a link standing at its name is replaced,
    // never written through.
    bool write(const QString &installDir, QString *error = nullptr) const;
};

// A relative path that stays inside its folder: not empty, not absolute, no "." or ".."
// component, no backslash, no control character.
bool isSafeRelativePath(const QString &relative);

// Files the reader itself writes in its folder: the user database and anything it keeps
// beside it (its journal, a copy migrated from an older format), all named after it.
bool isReaderOwnFile(const QString &relative);

} // namespace vd::setup
