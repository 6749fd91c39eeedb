#pragma once

#include "store/Settings.h"

#include <QObject>
#include <QString>

#include <memory>

class DataFolder;
class PasswordKeyring;
class QWidget;
class SyncEngine;
class SyncedTaskChanges;
class TaskChanges;
class TaskStore;

// The main window's side of the CalDAV sync: the account in Config.cfg and
// its password in the keyring, the engine that syncs with it, and what the
// status bar says of it.
class TaskSync : public QObject {
    Q_OBJECT
public:
    TaskSync(const DataFolder &folder, const TaskStore &store, TaskChanges &changes, QWidget *window);
    ~TaskSync() override;

    // Reads the account and syncs; a password not in the keyring is asked for.
    void start();
    // Tasks → Sync Account…, once the keyring has said whether it is there.
    void editAccount();
    // Tasks → Sync Now; without an account, opens Sync Account.
    void syncNow();
    // A dialog over the window has closed: what waited for it is merged now.
    void dialogClosed();

    bool hasAccount() const { return account_.isSet(); }
    SyncEngine *engine() const { return engine_.get(); }
    QString statusText() const;

Q_SIGNALS:
    // The status bar's lasting text: "Synced at 14:02", "Syncing…", …
    void statusChanged(const QString &text);

private:
    void startEngine(const QString &password);
    void stopEngine();
    void askForPassword();
    void engineStateChanged();
    void askDeletions(int count, int total);

    Settings settings_;
    const DataFolder &folder_;
    TaskChanges &changes_;
    QWidget *window_;
    std::unique_ptr<SyncedTaskChanges> tasks_;
    std::unique_ptr<SyncEngine> engine_;
    PasswordKeyring *keyring_;
    Settings::SyncAccount account_;
    // The password of this run, which the engine and the dialog take from
    // here whatever the keyring did with it.
    QString password_;
    bool keyringAsked_ = false;
    // Why no keyring keeps the password; empty while one does.
    QString keyringProblem_;
    QString waitingFor_;
};
