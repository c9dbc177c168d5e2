// Helper for the crash test: writes the language and template pair into a user database
// as fast as it can, until it is killed. Says "written" once the first pair is in.

#include "platform/db/DatabaseFile.h"
#include "reader/core/ReaderData.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const vd::db::Database user = vd::db::openUserDatabase(app.arguments().at(1));
    vd::reader::writeUserSetting(user, 1, 1);
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    for (int i = 2;; ++i)
        vd::reader::writeUserSetting(user, i, i);
}
