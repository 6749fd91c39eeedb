#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// Tells when the Tasks folder or the settings in the data folder change,
// through the system's file notifications (no polling, so an idle program
// stays idle). A burst of changes gives one signal once it has settled. The
// Tasks folder may appear, disappear or be replaced while watched.
class FolderWatcher : public QObject {
    Q_OBJECT

public:
    // Watches dataFolder's Config.cfg and its Tasks folder.
    explicit FolderWatcher(const QString &dataFolder, QObject *parent = nullptr);
    ~FolderWatcher() override;

    bool isWatching() const { return fd_ >= 0; }

    static constexpr int kSettleMs = 250;

signals:
    void tasksChanged();
    void settingsChanged();

private:
    void readEvents();
    void watchTasksFolder();

    QString dataFolder_;
    int fd_ = -1;
    int dataWatch_ = -1;
    int tasksWatch_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer tasksSettle_;
    QTimer settingsSettle_;
};
