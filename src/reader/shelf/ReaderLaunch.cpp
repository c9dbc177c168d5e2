#include "reader/shelf/ReaderLaunch.h"

#include "reader/shelf/LibraryDetection.h"

#include <QDir>
#include <QFileInfo>

namespace vd::reader::shelf {

LaunchCommand readerCommand(const QString &readerProgram, const QString &folder,
                            const QString &bookDb, const QString &userDb, const QString &pageCode)
{
    LaunchCommand command;
    command.program = readerProgram;
    command.workingDirectory = folder;
    command.arguments << folder;
    // A blank argument keeps the default, as the installer's shortcuts rely on.
    if (!bookDb.isEmpty() || !userDb.isEmpty())
        command.arguments << (bookDb.isEmpty() ? QStringLiteral(" ") : bookDb);
    if (!userDb.isEmpty())
        command.arguments << userDb;
    if (!pageCode.isEmpty())
        command.arguments << kPageOption << pageCode;
    return command;
}

StartRequest decideStart(const QStringList &arguments, const QString &currentDir,
                         const QString &programDir)
{
    StartRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == kPageOption) {
            if (i + 1 >= arguments.size()) {
                request.error = QStringLiteral("%1 needs a page code").arg(kPageOption);
                return request;
            }
            request.pageCode = arguments.at(++i).trimmed();
        } else if (arg.startsWith(kPageOption + QLatin1Char('='))) {
            request.pageCode = arg.mid(kPageOption.size() + 1).trimmed();
        } else {
            request.arguments << arg;
        }
    }
    if (!request.pageCode.isEmpty()) {
        bool ok = false;
        request.pageCode.toLongLong(&ok);
        if (!ok) {
            request.error = QStringLiteral("%1 takes a page code").arg(kPageOption);
            return request;
        }
    }
    auto blank = [&](int position) {
        return position > request.arguments.size() ||
               request.arguments.at(position - 1).trimmed().isEmpty();
    };

    if (!blank(1) && blank(2)) {
        const QFileInfo given(QDir(currentDir).absoluteFilePath(request.arguments.at(0)));
        if (given.isFile()) {
            while (request.arguments.size() < 2)
                request.arguments << QString();
            request.arguments[1] = given.absoluteFilePath();
            request.arguments[0] = given.absolutePath();
        }
    }
    if (blank(1) && blank(2) && bookDatabaseIn(currentDir).isEmpty()) {
        if (!programDir.isEmpty() && !bookDatabaseIn(programDir).isEmpty()) {
            if (request.arguments.isEmpty())
                request.arguments << QString();
            request.arguments[0] = QDir::cleanPath(programDir);
        } else {
            request.shelf = true;
        }
    }
    return request;
}

} // namespace vd::reader::shelf
