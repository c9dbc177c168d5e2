/*
 * Builds the launcher window, centres it on the primary screen's available area and runs it, or
 * exits with 0 when the background's shape is empty.
 */
#include "autorun/ui/TForm1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vd::autorun::TForm1 form{vd::autorun::TForm1::Services{}};
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    if (form.QXImageForm1->isShapeEmpty())
        return 0; // nothing of the picture would be seen
    form.show();
    return app.exec();
}
