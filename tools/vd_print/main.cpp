// vd_print LIBRARY CODE OUT.pdf: prints the page of a node into a PDF file as the
// reader's print window prints it (with the reader's stored font preferences), for
// publishers proofing their pages.

#include "platform/db/Sqlite.h"
#include "platform/files/OutputFile.h"
#include "platform/richtext/RtfReader.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/ReaderData.h"
#include "reader/core/page/PageFonts.h"
#include "reader/core/tree/ContentTree.h"
#include "reader/core/tree/TreeFile.h"
#include "reader/notes/ReadingPreferences.h"
#include "reader/print/PagePrinter.h"
#include "reader/print/PrintSource.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace vd;
using namespace vd::reader;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "vd_print: %s\n", qPrintable(message));
    return 1;
}

int usage()
{
    std::fputs("usage: vd_print LIBRARY CODE OUT.pdf\n"
               "Prints the page of the node CODE of the library in the folder LIBRARY into\n"
               "the PDF file OUT.pdf, as the reader's print window prints it.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
#ifndef Q_OS_WIN
    // A file size limit is a write error to report, not a reason to end without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A command-line tool: it lays text out but shows nothing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3)
        return usage();
    const std::optional<qint64> code = ContentTreeStore::parseCod(args.at(1).trimmed());
    if (!code)
        return fail(QStringLiteral("%1 is not a node code").arg(args.at(1)));

    try {
        OpenedLibrary library = openLibrary(args.at(0), std::nullopt, UserDatabaseAccess::ReadOnly);
        const FontTable fontTable = FillFontArrayFromDataBase(library.book);
        const AppRecord settings = SetinitAppRecord(library.book, fontTable);
        PageFonts fonts = makePageFonts(settings, fontTable);
        // The reader's own font choices, as the print window prints with them. A stored size
        // that the preferences tab would refuse leaves the book's fonts, as at start-up.
        const ReadingPreferences preferences(
            fontTable, preferenceDefaults(settings, fonts.DscBackColor, fonts.SubDscBackColor));
        if (const std::optional<PreferenceValues> stored = preferences.load(library.user)) {
            PageFonts chosen = fonts;
            try {
                preferences.apply(*stored, chosen);
                fonts = chosen;
            } catch (const PreferenceError &error) {
                std::fprintf(stderr, "vd_print: the stored reading preferences are not used: %s\n",
                             qPrintable(error.message()));
            }
        }

        ContentTreeStore store;
        const controls::TreeNodeArrays tree = XML2Tree(
            treeXmlFilePath(library.arguments.AppDir, library.choice.DefaultLangCod), store);
        const controls::TLumoTreeNode node = store.handleOfCod(*code);
        if (!tree.contains(node))
            return fail(QStringLiteral("the tree has no node %1").arg(codText(*code)));

        const std::optional<QString> rtf =
            print::printedDocumentOf(library.book, tree, node.id, fonts, settings.LineSpace);
        if (!rtf)
            return fail(QStringLiteral("node %1 has no page to print").arg(codText(*code)));

        QTextDocument document;
        richtext::RtfReader::Options options;
        options.baseDirection = Qt::RightToLeft;
        options.persianLetters = true;
        if (!rtf->isEmpty()) {
            const richtext::RtfReader::Result read =
                richtext::RtfReader::read(*rtf, &document, options);
            if (!read)
                return fail(QStringLiteral("the page cannot be read: %1").arg(read.message));
        }

        // A proof written over one of the library's own files would destroy it.
        const QString target = QFileInfo(args.at(2)).canonicalFilePath();
        for (const QString &own :
             {library.arguments.BookDbPath, library.arguments.UserDbPath,
              treeXmlFilePath(library.arguments.AppDir, library.choice.DefaultLangCod)})
            if (!target.isEmpty() && target == QFileInfo(own).canonicalFilePath())
                return fail(QStringLiteral("%1 is a file of the library, not written over")
                                .arg(args.at(2)));

        // Only a new file or a regular file outside the library, written beside the target
        // and renamed over it, so a failed print leaves the target as it was.
        files::OutputFile out(
            args.at(2),
            {library.arguments.AppDir,
             DataFileResolver(library.arguments.AppDir, readDataCdRoot(library.arguments.AppDir))
                 .dataCdFolder()});
        if (!out.open())
            return fail(out.errorString());
        print::PrintOutcome printed;
        {
            QPdfWriter pdf(out.device());
            pdf.setCreator(QStringLiteral("VellaDex"));
            pdf.setTitle(tree.title(node.id).trimmed());
            print::setUpPrintedPage(pdf);
            printed = print::printDocument(document, pdf);
        }
        if (!printed)
            return fail(QStringLiteral("%1: %2").arg(args.at(2), printed.error));
        if (!out.commit())
            return fail(out.errorString());
        const int pages = printed.pages;
        std::fprintf(stderr, "vd_print: %d page(s) written to %s\n", pages, qPrintable(args.at(2)));
        return 0;
    } catch (const db::DbError &error) {
        return fail(error.message());
    } catch (const TreeFileError &error) {
        return fail(error.message());
    }
}
