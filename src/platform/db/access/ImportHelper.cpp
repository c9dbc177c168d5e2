#include "platform/db/access/ImportHelper.h"

#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>

namespace vd::db::access {

QString defaultImportProgram()
{
#ifdef Q_OS_WIN
    const QString ending = QStringLiteral(".exe");
#else
    const QString ending;
#endif
    // The small helper starts fastest; where it was not installed the reader stands in.
    const QString dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString helper = dir + QStringLiteral("vd_access_import") + ending;
    if (QFileInfo(helper).isExecutable())
        return helper;
    // Returned without a check: if this program is missing too, runImportHelper finds out when the
    // start fails.
    return dir + QStringLiteral("VellaDexRead") + ending;
}

void runImportHelper(const QString &kind, const QString &source, const QString &target,
                     const ImportHelperOptions &options)
{
    const QString program = options.program.isEmpty() ? defaultImportProgram() : options.program;
    QProcess helper;
    helper.setProgram(program);
    helper.setArguments(options.leadingArguments +
                        QStringList{QString::fromLatin1(kImportArgument), kind, source, target});
    // The helper is a plain worker: no window, no platform plug-in.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    helper.setProcessEnvironment(env);

    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(options.stallTimeout);
    bool hung = false;
    bool failedToStart = false;
    QByteArray pending;
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        hung = true;
        helper.kill();
    });
    // libmdb reports every page it cannot make sense of; of a damaged file's many
    // warnings only the last few, where the helper states its reason, are kept.
    QByteArray errors;
    constexpr qsizetype kErrorTail = 16 * 1024;
    QObject::connect(&helper, &QProcess::readyReadStandardError, &loop, [&] {
        errors += helper.readAllStandardError();
        if (errors.size() > 2 * kErrorTail)
            errors = errors.right(kErrorTail);
    });
    QObject::connect(&helper, &QProcess::readyReadStandardOutput, &loop, [&] {
        stall.start();
        pending += helper.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.size() == 3 && words[0] == "progress" && options.progress)
                options.progress(words[1].toLongLong(), words[2].toLongLong());
        }
    });
    QObject::connect(&helper, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);

    helper.start();
    stall.start();
    if (helper.state() != QProcess::NotRunning || !failedToStart)
        loop.exec();
    stall.stop();

    const QString name = QFileInfo(source).fileName();
    if (failedToStart)
        throw DbError(QStringLiteral("the import program %1 cannot be started: %2")
                          .arg(program, helper.errorString()));
    if (helper.state() != QProcess::NotRunning)
        helper.waitForFinished(5000);
    if (hung)
        throw DbError(QStringLiteral("reading the Access file %1 stopped making progress; the file "
                                     "is probably damaged")
                          .arg(name));
    if (helper.exitStatus() == QProcess::CrashExit) {
#ifndef Q_OS_WIN
        // Ended from outside (killed, the session logging out): nothing is wrong with the
        // file. QProcess gives a crashed child's signal as its exit code.
        const int signal = helper.exitCode();
        if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP ||
            signal == SIGQUIT)
            throw DbError(QStringLiteral("the Access import helper ended unexpectedly while "
                                         "reading %1 (it was stopped); the next start reads the "
                                         "file again")
                              .arg(name));
#endif
        throw DbError(QStringLiteral("reading the Access file %1 crashed the importer; the file is "
                                     "probably damaged")
                          .arg(name));
    }
    if (helper.exitCode() != 0) {
        // The helper's own reason has its own prefix; libmdb prints "error: " lines too.
        QString reason;
        errors += helper.readAllStandardError();
        const QStringList lines = QString::fromUtf8(errors).split('\n');
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String(kImportFailed)))
                reason = line.mid(qsizetype(qstrlen(kImportFailed))).trimmed();
        if (reason.isEmpty())
            reason = QStringLiteral("the importer ended with status %1").arg(helper.exitCode());
        throw DbError(reason);
    }
}

} // namespace vd::db::access
