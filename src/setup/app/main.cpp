#include "setup/core/Unattended.h"
#include "setup/ui/SetupWizard.h"
#include "wizard/core/SetupConfig.h"

#include "wizard/core/ReportLine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

int main(int argc, char **argv)
{
    // Without a window for administrators: Setup --unattended DIR [--language N] [--full].
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // `Setup CDFOLDER` installs from that folder; otherwise the CD is the current folder or
    // the program's own.
    const QString programName =
        argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("Setup");
    QString cdFolder;
    if (!arguments.isEmpty()) {
        cdFolder = vd::setup::cdFolderArgument(arguments.constFirst());
        if (!cdFolder.isEmpty())
            arguments.removeFirst();
    }
    auto sourceDirectory = [&] {
        return !cdFolder.isEmpty()
                   ? cdFolder
                   : vd::setup::findSourceDir(QDir::currentPath(),
                                              QCoreApplication::applicationDirPath());
    };
    if (const vd::setup::UnattendedRequest request = vd::setup::parseUnattended(arguments);
        request.unattended) {
        QCoreApplication app(argc, argv);
        if (!request.error.isEmpty()) {
            vd::setup::reportLine(stderr, "Setup",
                                  request.error + QStringLiteral("\nusage: Setup --unattended DIR "
                                                                 "[--language N] [--full]"));
            return 1;
        }
        const QString sourceDir = sourceDirectory();
        if (!QFileInfo::exists(vd::setup::SetupState::configPath(sourceDir))) {
            vd::setup::reportLine(stderr, "Setup", vd::setup::noCdMessage(sourceDir, programName));
            return 1;
        }
        return vd::setup::runUnattendedSetup(sourceDir, request.options,
                                             vd::setup::SystemFreeSpace(),
                                             vd::sysconfig::SystemSettings::machine());
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    vd::setup::SetupWizard::Services services;
    services.programName = programName;
    vd::setup::SetupWizard wizard{std::move(services)};
    int exitCode = 0;
    bool ended = false;
    QObject::connect(&wizard, &vd::setup::SetupWizard::ended, &app, [&](int code) {
        exitCode = code;
        ended = true;
        QCoreApplication::exit(code);
    });

    if (!wizard.FormPrepare(sourceDirectory(), arguments) || ended)
        return exitCode;
    wizard.start();
    return app.exec();
}
