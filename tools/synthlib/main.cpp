// synthlib: writes a large synthetic library (tree files and book database) for the
// benchmarks and for trying the reader at full scale.
//
//   synthlib --nodes 300001 --languages 2 [--encoding windows-1256] [--no-indexes] <folder>
//
// The folder receives VellaDex.vdb (book database without password), Data\<n>.XML for
// every language and an empty user database VellaDexUser.vdb.

#include "SyntheticLibrary.h"

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

// Returns 2 for arguments it cannot use, 1 when the folder or a file cannot be written, and 0 on
// success. The outputs are written one after another, so an error part way leaves the earlier ones
// in the folder.
int main(int argc, char **argv)
{
    // The icons are drawn with QPainter, which needs a GUI application (offscreen will do).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor loads the platform plugin, so QT_QPA_PLATFORM has to be set before this
    // line.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a large synthetic library."));
    parser.addHelpOption();
    QCommandLineOption nodes(QStringLiteral("nodes"), QStringLiteral("Number of tree nodes."),
                             QStringLiteral("n"), QStringLiteral("300001"));
    QCommandLineOption languages(QStringLiteral("languages"),
                                 QStringLiteral("Number of languages."), QStringLiteral("n"),
                                 QStringLiteral("2"));
    QCommandLineOption encoding(QStringLiteral("encoding"),
                                QStringLiteral("Encoding of the tree files (UTF-8, windows-1256)."),
                                QStringLiteral("name"), QStringLiteral("UTF-8"));
    QCommandLineOption noIndexes(
        QStringLiteral("no-indexes"),
        QStringLiteral("Leave the book database without its indexes, as another tool may."));
    parser.addOptions({nodes, languages, encoding, noIndexes});
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Library folder to write."));
    parser.process(app);
    // showHelp ends the process with code 2, so the code below can rely on exactly one folder
    // argument.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    bool ok = false;
    const int count = parser.value(nodes).toInt(&ok);
    const int langs = parser.value(languages).toInt();
    // toInt gives 0 for text that is no number, so langs < 1 also catches a malformed --languages.
    // The upper limit keeps language numbers below 99, which the --lang option of vd_search takes
    // as all languages.
    if (!ok || count < 1 || count > 2000001 || langs < 1 || langs > 98) {
        std::fprintf(stderr, "synthlib: --nodes must be 1..2000001, --languages 1..98\n");
        return 2;
    }
    const QDir folder(parser.positionalArguments().first());
    // Creates the library folder as well when it is missing, and succeeds when both already exist.
    if (!folder.mkpath(QStringLiteral("Data"))) {
        std::fprintf(stderr, "synthlib: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    try {
        QElapsedTimer clock;
        clock.start();
        // Built once and passed to every writer below, so the tree files and the book database
        // describe the same nodes.
        const auto tree = vd::tools::makeSyntheticTree(count);
        // Languages are numbered from 1, so --languages 2 writes 1.XML and 2.XML.
        for (int l = 1; l <= langs; ++l)
            vd::tools::writeTreeFile(folder.filePath(QStringLiteral("Data/%1.XML").arg(l)), tree, l,
                                     parser.value(encoding).toLatin1());
        vd::tools::writeBookDatabase(folder.filePath(QStringLiteral("VellaDex.vdb")), tree, langs,
                                     !parser.isSet(noIndexes));
        const QString userPath = folder.filePath(QStringLiteral("VellaDexUser.vdb"));
        // Removes the user database of an earlier run, so the schema and the single Setting row go
        // into a new file.
        QFile::remove(userPath);
        vd::db::Database user = vd::db::Database::open(userPath, vd::db::Database::Mode::Create);
        vd::db::createUserSchema(user);
        // Language 1 can be the default because langs is at least 1, so its tree file has been
        // written.
        user.execute(QStringLiteral(
            "INSERT INTO Setting (SerialCod,ActiveInterfaceCod,DefaultLangCod) VALUES ('',1,1)"));
        std::printf("synthlib: %d nodes, %d languages in %s (%.1f s)\n", count, langs,
                    qPrintable(folder.path()), clock.elapsed() / 1000.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "synthlib: %s\n", e.what());
        return 1;
    }
    return 0;
}
