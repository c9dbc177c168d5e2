#include "setup/core/SetupConfig.h"
#include "setup/ui/SetupWizard.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
    if (!wizard.FormPrepare(sourceDir, QCoreApplication::arguments().mid(1)) || ended)
        return exitCode;
    wizard.start();
    return app.exec();
}
