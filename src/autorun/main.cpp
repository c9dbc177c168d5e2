#include <QApplication>
#include <QWidget>

// Bare window until the program's own windows are built.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("autorun"));
    window.show();
    return app.exec();
}
