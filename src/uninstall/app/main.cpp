/*
 * Starts the uninstaller in one of two modes. With --unattended it removes the installation
 * without a window, reports to stderr and returns the resulting status. Otherwise it prepares the
 * wizard, starts it and stays in the event loop until the wizard's ended signal supplies the exit
 * code.
 */
#include "uninstall/core/Elevation.h"
#include "uninstall/core/Uninstaller.h"
#include "uninstall/ui/UninstallWizard.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QStringList arguments;
    // Read from argv directly, because the mode decides which application class is created and
    // QCoreApplication::arguments() needs that object first.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Without a window for administrators: UnInstall --unattended [DIR].
    if (arguments.removeAll(QStringLiteral("--unattended")) > 0) {
        QCoreApplication app(argc, argv);
        return vd::uninstall::runUnattendedUninstall(
            arguments.value(0), vd::sysconfig::SystemSettings::machine(),
            {QCoreApplication::applicationDirPath()}, stderr,
            QCoreApplication::applicationFilePath());
    }

    QApplication app(argc, argv);
    // Closing or hiding the last window must not end the loop; the ended handler below does that,
    // with the proper exit code.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    vd::uninstall::UninstallWizard::Services services;
    // The uninstaller's own folder stays, whatever the installation folder holds.
    services.keep = {QCoreApplication::applicationDirPath()};
    services.programFile = QCoreApplication::applicationFilePath();
    services.elevate = [](const QString &folder) { return vd::uninstall::runElevated(folder); };
    vd::uninstall::UninstallWizard wizard{std::move(services)};
    int exitCode = 0;
    bool ended = false;
    QObject::connect(&wizard, &vd::uninstall::UninstallWizard::ended, &app, [&](int code) {
        exitCode = code;
        ended = true;
        QCoreApplication::exit(code);
    });
    // The wizard may end during preparation, when exit() has no running loop to stop; the recorded
    // flag and code cover that case.
    if (!wizard.FormPrepare(QCoreApplication::arguments().mid(1)) || ended)
        return exitCode;
    wizard.start();
    return app.exec();
}
