// About: the CD's about program. Takes no arguments; ends when its window is closed.
#include "cdlauncher/AboutWindow.h"
#include "platform/files/PathResolver.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString text = vd::cdlauncher::AboutWindow::textFrom(vd::files::resolveExistingFile(
        vd::files::joinPath(QCoreApplication::applicationDirPath(), QStringLiteral("About.txt"))));
    vd::cdlauncher::AboutWindow window(text);
    window.show();
    return app.exec();
}
