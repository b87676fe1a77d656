// Stores web-tab lists of one model in the database file given, a long and a short list in
// turn, and prints "written" after each. Before the statement of the given number (counted
// from 0 over every statement the connection runs) it kills itself with SIGKILL, as a crash
// or a kill -9 would end it in the middle of a write.

#include "base/prefs/InterfaceTextTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "tests/device/config/TabListWrites.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace
{

int countDown(unsigned, void *context, void *, void *)
{
    qint64 &left = *static_cast<qint64 *>(context);
    if (left-- == 0)
        std::raise(SIGKILL);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    qint64 statementsLeft = arguments.value(2).toLongLong(&isNumber);
    if (arguments.size() != 3 || !isNumber) {
        std::fprintf(stderr, "usage: %s DATABASE STATEMENT\n", argv[0]);
        return 2;
    }
    const QString databasePath = arguments[1];

    OrvSqliteOperation database(databasePath);
    const QVariant handle = database.dataBase().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        std::fprintf(stderr, "%s is not an SQLite connection\n", qPrintable(databasePath));
        return 1;
    }
    sqlite3_trace_v2(*static_cast<sqlite3 *const *>(handle.data()), SQLITE_TRACE_STMT, countDown, &statementsLeft);

    RVUserInfoData session;
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->deviceNum = tablistwrites::Model;
    session.setMouseInfoItem(mouse);
    UserDefaults defaults(QFileInfo(databasePath).path() + QStringLiteral("/UserDefaults.json"));
    const NoInterfaceTexts texts;
    DeviceConfigManger config(session, defaults, database, texts);

    for (qint64 write = 0;; ++write) {
        const bool longStored = config.getFmdbCurrentDeviceTabList().size() == tablistwrites::LongList;
        const qsizetype length = longStored ? tablistwrites::ShortList : tablistwrites::LongList;
        config.updateAiList(tablistwrites::pagesList(length, QStringLiteral("%1-%2").arg(arguments[2]).arg(write)));
        std::puts("written");
        std::fflush(stdout);
    }
}
