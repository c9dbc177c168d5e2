// Helper for the crash test: writes the language and template pair into a user database
// as fast as it can, until it is killed. After each pair is in it says "written N", N the
// number of pairs written so far.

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
    for (int i = 1;; ++i) {
        vd::reader::writeUserSetting(user, i, i);
        std::printf("written %d\n", i);
        std::fflush(stdout);
    }
}
