// The start-up benchmark's baseline: the smallest Qt program with what the reader's window
// also holds, a main window with a web view that loads a local page. It is started as the
// reader is, reports its first frame and the moment its page is painted the same way
// (VELLADEX_FIRST_FRAME_FILE) and ends once that is written.

#include "platform/ui/FirstFrame.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    // What Qt WebEngine asks of every program that uses it in widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow w;
    auto *view = new QWebEngineView(&w);
    // A page from a local file, with something to paint, as a page or movie would.
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("<!DOCTYPE html><html dir='rtl'><body style='margin:0'>"
                                  "<div style='width:40%;height:200px;background:#336699'></div>"
                                  "<p>صفحه‌ای ساده برای سنجش</p></body></html>")
                       .toUtf8());
    file.close();
    view->setUrl(QUrl::fromLocalFile(page));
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
