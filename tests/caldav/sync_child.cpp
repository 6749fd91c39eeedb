// sync-child DATA_FOLDER TASK_LIST USER PASSWORD [DIE_AT_RENAME]: one sync
// of the data folder's tasks with the task list, as the program runs it (the
// saves a kill interrupted are finished first); exits 0 once a sync went
// through. The sync engine's test kills it at random times, or has it kill
// itself just before its DIE_AT_RENAME-th file replacement (task files,
// commit records and the sync's own files alike).
#include "StoreSyncedTasks.h"

#include "caldav/SyncEngine.h"
#include "store/DataFolder.h"
#include "store/FileReplacement.h"
#include "store/TaskStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <atomic>
#include <csignal>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5 && arguments.size() != 6) {
        QTextStream(stderr) << "usage: sync-child DATA_FOLDER TASK_LIST USER PASSWORD [DIE_AT_RENAME]\n";
        return 2;
    }
    const DataFolder folder(arguments[1]);
    const TaskStore store(folder);
    store.recoverInterruptedSaves();
    if (arguments.size() == 6) {
        static std::atomic<int> left;
        left = arguments[5].toInt();
        FileReplacement::setRenameHookForTesting([](const QByteArray &) {
            if (--left == 0)
                ::kill(::getpid(), SIGKILL);
            return 0;
        });
    }
    StoreSyncedTasks tasks(store);
    DavAccount account;
    account.url = QUrl(arguments[2]);
    account.userName = arguments[3];
    account.password = arguments[4];
    SyncEngine engine(account, account.url, folder, tasks);
    QObject::connect(&engine, &SyncEngine::syncFinished, &application, [&engine](bool succeeded) {
        if (!succeeded)
            QTextStream(stderr) << engine.statusText() << '\n';
        QCoreApplication::exit(succeeded ? 0 : 1);
    });
    engine.start();
    return application.exec();
}
