#pragma once

#include "store/DataFolder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// Tells what changed in the Tasks folder and when the settings changed,
// through the system's file notifications (no polling, so an idle program
// stays idle). A burst of changes gives one signal once it has settled, or
// one a second while it goes on. Only names that may belong to a task
// count: a sync tool writing its temporary files, however long, sends
// nothing and holds nothing back. The Tasks folder may appear, disappear or
// be replaced while watched.
class FolderWatcher : public QObject {
    Q_OBJECT

public:
    // Watches the data folder's Config.cfg and its Tasks folder.
    explicit FolderWatcher(const DataFolder &folder, QObject *parent = nullptr);
    ~FolderWatcher() override;

    static constexpr int kSettleMs = 250;
    // The longest a change waits for a burst to settle.
    static constexpr int kLongestWaitMs = 1000;

signals:
    // The names in the Tasks folder that were created, written, removed or
    // renamed, of the files that may belong to a task (TaskStore::taskOfFileName).
    void tasksChanged(const QSet<QString> &names);
    // What changed is not known (events were lost, or the Tasks folder itself
    // came, went or was replaced): look at every file.
    void tasksNeedRescan();
    void settingsChanged();

private:
    void readEvents();
    void watchTasksFolder();
    void settleTasks();
    void startTasksSettle();

    QString dataFolder_;
    int fd_ = -1;
    int dataWatch_ = -1;
    int tasksWatch_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer tasksSettle_;
    QElapsedTimer tasksWaiting_;
    QTimer settingsSettle_;
    QSet<QString> changedNames_;
    bool rescanNeeded_ = false;
};
