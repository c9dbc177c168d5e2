/*
 * Runs the installation either from the command line or through the wizard. The arguments are
 * parsed before any application object exists, because the answer decides which kind is created:
 * QCoreApplication for the unattended run, QApplication for the windows. The unattended path
 * returns its result directly; the wizard reports its code through the ended signal.
 */
#include "setup/core/Unattended.h"
#include "setup/ui/SetupWizard.h"
#include "wizard/core/SetupConfig.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char **argv)
{
    // Without a window for administrators: Setup --unattended DIR [--language N] [--full].
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const vd::setup::UnattendedRequest request = vd::setup::parseUnattended(arguments);
        request.unattended) {
        QCoreApplication app(argc, argv);
        if (!request.error.isEmpty()) {
            vd::setup::reportLine(stderr, "Setup",
                                  request.error + QStringLiteral("\nusage: Setup --unattended DIR "
                                                                 "[--language N] [--full]"));
            return 1;
        }
        const QString sourceDir =
            vd::setup::findSourceDir(QDir::currentPath(), QCoreApplication::applicationDirPath());
        return vd::setup::runUnattendedSetup(sourceDir, request.options,
                                             vd::setup::SystemFreeSpace(),
                                             vd::sysconfig::SystemSettings::machine());
    }

    QApplication app(argc, argv);
    // Closing a window does not end the event loop; the handler of ended calls exit().
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    vd::setup::SetupWizard wizard{vd::setup::SetupWizard::Services{}};
    int exitCode = 0;
    bool ended = false;
    QObject::connect(&wizard, &vd::setup::SetupWizard::ended, &app, [&](int code) {
        exitCode = code;
        ended = true;
        QCoreApplication::exit(code);
    });

    const QString sourceDir =
        vd::setup::findSourceDir(QDir::currentPath(), QCoreApplication::applicationDirPath());
    // ended can arrive while FormPrepare runs, before exec() has started, and an exit() call made
    // then does not stop the later loop. The flag and exitCode carry the result instead.
    if (!wizard.FormPrepare(sourceDir, QCoreApplication::arguments().mid(1)) || ended)
        return exitCode;
    wizard.start();
    return app.exec();
}
