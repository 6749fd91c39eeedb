#pragma once

#include "caldav/DavAccount.h"
#include "caldav/DavCollection.h"
#include "dialogs/ModalDialog.h"
#include "store/Settings.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class DavClient;
class DavReply;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Tasks → Sync Account…: the CalDAV server, the user and the password;
// Connect finds the server's task lists, of which OK keeps one. Stop
// Syncing ends the account, and deletes nothing anywhere. Every failure is
// stated in words below the fields.
class SyncAccountDialog : public ModalDialog {
    Q_OBJECT

public:
    // The account kept now (none: not set), and its password where known.
    // Where no keyring serves (keyringProblem says why), the dialog says so.
    SyncAccountDialog(const Settings::SyncAccount &current, const QString &password, const QString &keyringProblem,
                      QWidget *parent = nullptr);
    ~SyncAccountDialog() override;

    // After OK: the account and its password. After Stop Syncing: stopped().
    Settings::SyncAccount account() const { return chosen_; }
    QString password() const;
    bool stopped() const { return stopped_; }

    // What the dialog says of the last Connect: empty while all is well.
    QString message() const;
    QComboBox *taskListBox() const { return taskList_; }

    // The account as the fields give it, for DavClient.
    DavAccount davAccount() const;

    // The texts of the task list box's last entry and the trust button.
    static QString newListText() { return tr("New list…"); }

Q_SIGNALS:
    // A Connect or a new list has been answered, well or not.
    void answered();

private:
    void connectToServer();
    void discovered();
    void taskListChosen(int index);
    void makeTaskList(const QString &name);
    void madeTaskList();
    void trustCertificate();
    void fail(const DavReply &reply);
    void say(const QString &text);
    void fieldsEdited();
    void accept() override;

    QLineEdit *server_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    QPushButton *connect_ = nullptr;
    QComboBox *taskList_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *trust_ = nullptr;
    QPushButton *stop_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;

    std::unique_ptr<DavClient> client_;
    QPointer<DavReply> reply_;
    QUrl calendarHome_;
    QByteArray pinned_;
    QByteArray offeredCertificate_;
    bool plainHttpAllowed_ = false;
    QString keyringNote_;
    Settings::SyncAccount chosen_;
    bool stopped_ = false;
};
