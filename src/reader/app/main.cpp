#include <QApplication>
#include <QWidget>

#include "platform/web/WebEnvironment.h"

int main(int argc, char **argv)
{
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return app.exec();
}
