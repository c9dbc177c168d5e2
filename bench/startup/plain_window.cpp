// The start-up benchmark's baseline: the smallest Qt program with what the reader's window
// also holds, a main window with a web view. It is started as the reader is, reports its
// first frame the same way (VELLADEX_FIRST_FRAME_FILE) and ends once that is written.

#include "platform/ui/FirstFrame.h"

#include <QApplication>
#include <QMainWindow>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    // What Qt WebEngine asks of every program that uses it in widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow w;
    auto *view = new QWebEngineView(&w);
    view->setHtml(QStringLiteral("<html><body></body></html>"));
    w.setCentralWidget(view);
    // The size to open at (the benchmark gives the reader's).
    const QStringList args = app.arguments();
    w.resize(args.size() > 2 ? args.at(1).toInt() : 1024,
             args.size() > 2 ? args.at(2).toInt() : 700);
    vd::ui::reportFirstFrame(&w, qEnvironmentVariable("VELLADEX_FIRST_FRAME_FILE"),
                             [] { QCoreApplication::quit(); });
    w.show();
    return app.exec();
}
