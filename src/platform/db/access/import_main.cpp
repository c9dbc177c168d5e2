// The Access import helper on its own: the same command as the reader started with
// --access-import, in a program that starts in a fraction of the reader's time.
//
//   vd_access_import --access-import book|user <Access file> <SQLite file>

#include "platform/db/access/ImportHelper.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String(vd::db::access::kImportArgument))
        arguments.removeFirst();
    return vd::db::access::importCommandMain(arguments);
}
