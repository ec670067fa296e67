// Another program that holds the program's database locked, as a technician's other tools can:
//   lock_holder write|exclusive DATABASE
// write: inside a write transaction (others still read, no one else writes); exclusive: no one else
// reads or writes. It prints "locked" once it holds the lock and lets go when its standard input
// closes.
#include "core/db/Database.h"

#include <cstdio>
#include <cstring>

using namespace sv;

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "exclusive") != 0)) {
        std::fprintf(stderr, "usage: lock_holder write|exclusive DATABASE\n");
        return 2;
    }
    try {
        db::Database holder = db::Database::open(QString::fromLocal8Bit(argv[2]));
        holder.execScript(std::strcmp(argv[1], "write") == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                                             : QStringLiteral("BEGIN EXCLUSIVE"));
        std::printf("locked\n");
        std::fflush(stdout);
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin))
            ;
        holder.execScript(QStringLiteral("ROLLBACK"));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
