// vd_appicons: draws the reader's icon for the desktop's icon theme.
//
//   vd_appicons DIR NAME SIZE...
//
// writes DIR/<size>x<size>/apps/NAME.png for each size, the same drawing the installer
// puts beside the reader.
#include "cdimage/Pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [] {
        std::fprintf(stderr, "usage: vd_appicons DIR NAME SIZE...\n");
        return 2;
    };
    if (args.size() < 4 || args.at(2).isEmpty() || args.at(2).contains(u'/'))
        return usage();
    const QString root = args.at(1);
    const QString name = args.at(2);
    QList<int> sizes;
    for (const QString &a : args.mid(3)) {
        bool ok = false;
        const int size = a.toInt(&ok);
        if (!ok || size < 1 || size > 1024)
            return usage();
        sizes.append(size);
    }
    for (const int size : sizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + u'/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !vd::cdimage::drawReaderIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "vd_appicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
