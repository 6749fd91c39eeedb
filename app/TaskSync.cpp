/*
 * Keeps one account in sync: the stored account and a password, from the keyring or the account
 * dialog, together make a SyncEngine that works on tasks_. The keyring answers through callbacks,
 * so an engine appears only once a password has come. Changing the account replaces the engine
 * instead of altering it. Local task changes are reported to the engine when there is one, and its
 * state comes back out through statusChanged().
 */
#include "app/TaskSync.h"

#include "app/Logging.h"
#include "app/SyncedTaskChanges.h"
#include "caldav/DavAccount.h"
#include "caldav/SyncEngine.h"
#include "desktop/PasswordKeyring.h"
#include "dialogs/SyncAccountDialog.h"
#include "store/DataFolder.h"
#include "tasklist/TaskChanges.h"
#include "widgets/MessageBox.h"

#include <QUrl>
#include <QWidget>

namespace {

QString keyringEntry(const Settings::SyncAccount &account)
{
    return PasswordKeyring::entryName(account.server, account.user);
}

} // namespace

TaskSync::TaskSync(const DataFolder &folder, const TaskStore &store, TaskChanges &changes, QWidget *window)
    : QObject(window), settings_(folder), folder_(folder), changes_(changes), window_(window),
      tasks_(std::make_unique<SyncedTaskChanges>(store, changes)), keyring_(new PasswordKeyring(this))
{
    connect(&changes_, &TaskChanges::changedHere, this, [this] {
        if (engine_)
            engine_->taskChangedHere();
    });
}

TaskSync::~TaskSync()
{
    // The engine goes before the tasks it writes to.
    engine_.reset();
}

void TaskSync::start()
{
    account_ = settings_.readSyncAccount();
    if (!account_.isSet())
        return;
    emit statusChanged(tr("Syncing…"));
    keyring_->read(keyringEntry(account_), [this](const PasswordKeyring::Answer &answer) {
        keyringAsked_ = true;
        keyringProblem_ = answer.error;
        if (answer.password)
            startEngine(*answer.password);
        else
            askForPassword();
    });
}

// Opens no dialog. It sets the notice that statusText() gives ahead of any engine state, until
// startEngine() or stopping the account clears it.
void TaskSync::askForPassword()
{
    waitingFor_ = tr("Sync paused: the password is needed. Tasks → Sync Account… gives it.");
    emit statusChanged(waitingFor_);
}

void TaskSync::startEngine(const QString &password)
{
    // The old engine goes before the new one is made, so two never share tasks_ at once.
    stopEngine();
    waitingFor_.clear();
    password_ = password;
    DavAccount account;
    account.url = DavAccount::fromUserText(account_.server);
    account.userName = account_.user;
    account.password = password;
    account.pinnedCertificate = account_.trustedCertificate;
    account.plainHttpAllowed = account_.plainHttpAllowed;
    const QUrl list(account_.list);
    // The list's address decides the origin the password may go to.
    if (!account.url.isValid() || !account.isSameOrigin(list))
        account.url = list;
    engine_ = std::make_unique<SyncEngine>(account, list, folder_, *tasks_);
    connect(engine_.get(), &SyncEngine::stateChanged, this, &TaskSync::engineStateChanged);
    connect(engine_.get(), &SyncEngine::deletionsNeedConfirmation, this, &TaskSync::askDeletions);
    engine_->start();
    engineStateChanged();
}

void TaskSync::stopEngine()
{
    engine_.reset();
}

QString TaskSync::statusText() const
{
    if (!waitingFor_.isEmpty())
        return waitingFor_;
    return engine_ ? engine_->statusText() : QString();
}

void TaskSync::engineStateChanged()
{
    emit statusChanged(statusText());
}

void TaskSync::askDeletions(int count, int total)
{
    const bool deleteHere = MessageBox::confirm(
        tr("The server no longer holds %1 of the %2 tasks here. Delete them here too? "
           "No keeps them, and puts them back on the server.")
            .arg(count)
            .arg(total));
    // Either answer is passed on: No arrives as false, which stands for keeping the tasks.
    if (engine_)
        engine_->confirmDeletions(deleteHere);
}

void TaskSync::syncNow()
{
    if (!engine_) {
        editAccount();
        return;
    }
    engine_->syncNow();
}

void TaskSync::dialogClosed()
{
    // The engine is tested first: without one, takeWaited() is not called and the wait stays noted
    // for a later call.
    if (engine_ && tasks_->takeWaited())
        engine_->syncNow();
}

void TaskSync::editAccount()
{
    if (!keyringAsked_) {
        // Whether there is a keyring at all, so that the dialog can say so.
        keyringAsked_ = true;
        keyring_->read(keyringEntry(account_), [this](const PasswordKeyring::Answer &answer) {
            keyringProblem_ = answer.error;
            editAccount();
        });
        return;
    }
    const QString password = engine_ ? password_ : QString();
    SyncAccountDialog dialog(account_, password, keyringProblem_, window_);
    if (dialog.exec() != QDialog::Accepted) {
        // A cancelled dialog may itself have held up a sync, since mayWrite() refuses while it is
        // open.
        dialogClosed();
        return;
    }
    if (dialog.stopped()) {
        stopEngine();
        // The entry's name comes from the server and user in account_, so the password is removed
        // before account_ is emptied.
        keyring_->remove(keyringEntry(account_));
        settings_.clearSyncAccount();
        account_ = {};
        password_.clear();
        waitingFor_.clear();
        emit statusChanged(QString());
        return;
    }
    const Settings::SyncAccount before = account_;
    settings_.writeSyncAccount(dialog.account());
    account_ = dialog.account();
    const QString typed = dialog.password();
    // The name depends on server and user alone: a new user leaves an old entry to be removed
    // here, while a new list on the same server gives the same name and removes nothing.
    if (before.isSet() && keyringEntry(before) != keyringEntry(account_))
        keyring_->remove(keyringEntry(before));
    keyring_->write(keyringEntry(account_), typed, [this](const PasswordKeyring::Answer &answer) {
        keyringProblem_ = answer.error;
        if (!answer.error.isEmpty())
            qCWarning(appLog).noquote() << "The sync password is kept for this run only:" << answer.error;
    });
    // Kept in memory for this run whatever the keyring does, so that the
    // engine never waits on it.
    startEngine(typed);
}
