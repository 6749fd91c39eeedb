/*
 * Builds the account form in code and leads the user from the typed server to one chosen task
 * list. connectToServer() starts a discovery and returns at once; discovered() later fills the
 * list box, from which taskListChosen() may go on to makeTaskList(). Failed replies end in fail(),
 * which can offer a certificate to trust and so lead to another Connect. The OK button follows the
 * list box: it is on while a real list is chosen. accept() then copies the result into chosen_,
 * where the caller reads it after the dialog has closed.
 */
#include "dialogs/SyncAccountDialog.h"

#include "caldav/DavClient.h"
#include "caldav/DavDiscoveryReply.h"
#include "caldav/DavObjectReply.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The task list box's data of its last entry, which makes a new list.
const QString kNewList = QStringLiteral("new:");

} // namespace

// The trusted certificate and the consent to plain http start from the kept account, so connecting
// to it again does not ask for them anew.
SyncAccountDialog::SyncAccountDialog(const Settings::SyncAccount &current, const QString &password,
                                     const QString &keyringProblem, QWidget *parent)
    : ModalDialog(parent), pinned_(current.trustedCertificate), plainHttpAllowed_(current.plainHttpAllowed)
{
    setWindowTitle(tr("Sync Account"));
    server_ = new QLineEdit(current.server, this);
    server_->setPlaceholderText(tr("https://dav.example.org/"));
    user_ = new QLineEdit(current.user, this);
    password_ = new QLineEdit(password, this);
    password_->setEchoMode(QLineEdit::Password);
    connect_ = new QPushButton(tr("Connect"), this);
    taskList_ = new QComboBox(this);
    taskList_->setEnabled(false);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message_->hide();
    trust_ = new QPushButton(tr("Trust This Certificate"), this);
    trust_->hide();

    auto *form = new QFormLayout;
    form->addRow(tr("Server address:"), server_);
    form->addRow(tr("User name:"), user_);
    form->addRow(tr("Password:"), password_);
    auto *connectRow = new QHBoxLayout;
    connectRow->addStretch();
    connectRow->addWidget(connect_);
    form->addRow(connectRow);
    form->addRow(tr("Task list:"), taskList_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    stop_ = buttons_->addButton(tr("Stop Syncing"), QDialogButtonBox::DestructiveRole);
    stop_->setVisible(current.isSet());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(trust_, 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addWidget(buttons_);

    if (!keyringProblem.isEmpty())
        keyringNote_ = tr("No keyring keeps the password (%1): it is kept only until the program ends.")
                           .arg(keyringProblem);
    // With no text of its own this shows the keyring note, or hides the label where there is none,
    // so the note has to be set first.
    say(QString());

    // A list kept from before stays chosen until the fields change.
    if (current.isSet()) {
        // The account keeps the list's address but no name, so the address serves as both text and
        // data until a Connect fetches the names.
        taskList_->addItem(current.list, current.list);
        taskList_->setEnabled(true);
        buttons_->button(QDialogButtonBox::Ok)->setEnabled(true);
    }

    connect(connect_, &QPushButton::clicked, this, &SyncAccountDialog::connectToServer);
    connect(trust_, &QPushButton::clicked, this, &SyncAccountDialog::trustCertificate);
    // activated comes from the user's choice and not from setCurrentIndex(), and it comes even
    // when the current entry is picked again. "New list…" therefore works when it is the sole
    // entry and already current.
    connect(taskList_, &QComboBox::activated, this, &SyncAccountDialog::taskListChosen);
    connect(buttons_, &QDialogButtonBox::accepted, this, &SyncAccountDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Calls the base accept(), because the override returns without closing when no list is
    // chosen. chosen_ stays unfilled on this way out, so the caller has to ask stopped() before
    // using account().
    connect(stop_, &QPushButton::clicked, this, [this] {
        stopped_ = true;
        QDialog::accept();
    });
    for (QLineEdit *field : {server_, user_, password_})
        connect(field, &QLineEdit::textEdited, this, &SyncAccountDialog::fieldsEdited);
}

SyncAccountDialog::~SyncAccountDialog() = default;

QString SyncAccountDialog::password() const
{
    return password_->text();
}

QString SyncAccountDialog::message() const
{
    return message_->text();
}

DavAccount SyncAccountDialog::davAccount() const
{
    DavAccount account;
    account.url = DavAccount::fromUserText(server_->text());
    account.userName = user_->text();
    account.password = password_->text();
    account.pinnedCertificate = pinned_;
    account.plainHttpAllowed = plainHttpAllowed_;
    return account;
}

// The keyring note stays in view under whatever else is said: text alone, note alone, or both on
// two lines. message() returns the label's text and so includes the note.
void SyncAccountDialog::say(const QString &text)
{
    const QString shown = keyringNote_.isEmpty() ? text
        : text.isEmpty()                         ? keyringNote_
                                                 : text + u'\n' + keyringNote_;
    message_->setText(shown);
    message_->setVisible(!shown.isEmpty());
    message_->setAccessibleName(shown);
}

// Also called by connectToServer() to drop the results of the Connect before. With the box empty
// its current data is empty too, which accept() refuses.
void SyncAccountDialog::fieldsEdited()
{
    // What the lists came from has changed: Connect again.
    taskList_->clear();
    taskList_->setEnabled(false);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    trust_->hide();
}

void SyncAccountDialog::connectToServer()
{
    DavAccount account = davAccount();
    if (account.url.isEmpty()) {
        say(tr("The server address is no web address."));
        // The early ways out send answered() as well, so that whoever waits for it is not left
        // waiting when no request was made.
        emit answered();
        return;
    }
    if (DavAccount::isPlainHttpToNetwork(account.url) && !plainHttpAllowed_) {
        if (!MessageBox::confirm(tr("The address starts with http://: the password and the tasks would travel "
                                    "unencrypted. Connect all the same?"))) {
            say(tr("Not connected: the connection would not be encrypted."));
            emit answered();
            return;
        }
        plainHttpAllowed_ = true;
        // The account was copied from the fields before the user agreed, so the copy needs the
        // flag too; the member keeps the answer for later Connects.
        account.plainHttpAllowed = true;
    }
    fieldsEdited();
    trust_->hide();
    say(tr("Connecting…"));
    // Off while the discovery runs, so that a second click cannot replace client_ under it;
    // discovered() turns it on again.
    connect_->setEnabled(false);
    client_ = std::make_unique<DavClient>(account);
    DavDiscoveryReply *reply = client_->discover();
    reply_ = reply;
    connect(reply, &DavReply::finished, this, &SyncAccountDialog::discovered);
}

void SyncAccountDialog::discovered()
{
    // The cast gives null when the reply is gone or is of another kind. The button is turned on
    // before that test, or Connect would stay off for good.
    auto *reply = qobject_cast<DavDiscoveryReply *>(reply_.data());
    connect_->setEnabled(true);
    if (!reply)
        return;
    // This slot runs inside the reply's own signal and still reads the reply below, so it is
    // deleted later from the event loop.
    reply->deleteLater();
    if (reply->error() != DavReply::Error::None) {
        fail(*reply);
        return;
    }
    calendarHome_ = reply->calendarHome();
    taskList_->clear();
    for (const DavCollection &list : reply->taskLists())
        taskList_->addItem(list.displayName.isEmpty() ? list.url.path() : list.displayName, list.url.toString());
    // A new list needs a calendar home to be made in. The entry has to come last, as
    // makeTaskList() inserts in front of it.
    if (calendarHome_.isValid())
        taskList_->addItem(newListText(), kNewList);
    taskList_->setEnabled(taskList_->count() > 0);
    if (reply->taskLists().isEmpty())
        say(calendarHome_.isValid() ? tr("The server holds no task list yet: choose “New list…”.")
                                    : tr("There is no task list at this address."));
    else
        say(QString());
    // The first entry added to the empty box becomes current. With a list found, OK is on at once;
    // with just "New list…" it stays off.
    const QString chosen = taskList_->currentData().toString();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!chosen.isEmpty() && chosen != kNewList);
    emit answered();
}

void SyncAccountDialog::taskListChosen(int index)
{
    const QString data = taskList_->itemData(index).toString();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!data.isEmpty() && data != kNewList);
    if (data != kNewList || !calendarHome_.isValid())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("New list…"), tr("Name of the new task list:"),
                                               QLineEdit::Normal, tr("Tasks"), &ok).trimmed();
    // After Cancel or a blank name "New list…" remains the current entry, with OK off.
    if (ok && !name.isEmpty())
        makeTaskList(name);
}

void SyncAccountDialog::makeTaskList(const QString &name)
{
    if (!client_)
        return;
    // The address ends in a fresh UUID and not in the name, so two lists of the same name do not
    // collide.
    const QUrl url = DavClient::childUrl(calendarHome_, QUuid::createUuid().toString(QUuid::WithoutBraces), true);
    say(tr("Making the task list…"));
    DavObjectReply *reply = client_->makeTaskList(url, name);
    reply_ = reply;
    connect(reply, &DavReply::finished, this, [this, reply, url, name] {
        reply->deleteLater();
        if (reply->error() != DavReply::Error::None) {
            fail(*reply);
            return;
        }
        // Puts the new list before "New list…" and selects it: with A, B and "New list…" the count
        // is 3, so it goes in at index 2; the count is then 4, and 4 - 2 selects index 2.
        taskList_->insertItem(taskList_->count() - 1, name, url.toString());
        taskList_->setCurrentIndex(taskList_->count() - 2);
        // Selecting from code sends no activated signal, so this call turns OK on. The entry holds
        // a real address, so no name is asked for again.
        taskListChosen(taskList_->currentIndex());
        say(QString());
        emit answered();
    });
}

void SyncAccountDialog::fail(const DavReply &reply)
{
    QString text = reply.errorString();
    if (reply.error() == DavReply::Error::CertificateUntrusted) {
        // Kept apart from pinned_ until the user presses the trust button; until then davAccount()
        // goes on giving the earlier certificate.
        offeredCertificate_ = reply.certificateFingerprint();
        text += u'\n' + tr("Its SHA-256 fingerprint is %1.").arg(DavAccount::fingerprintText(offeredCertificate_));
        if (!pinned_.isEmpty())
            text += u'\n' + tr("It is not the certificate you trusted before.");
        trust_->show();
    }
    say(text);
    emit answered();
}

void SyncAccountDialog::trustCertificate()
{
    pinned_ = offeredCertificate_;
    trust_->hide();
    // davAccount() now carries the new certificate, so the whole discovery is run again with it.
    connectToServer();
}

void SyncAccountDialog::accept()
{
    const QString list = taskList_->currentData().toString();
    if (list.isEmpty() || list == kNewList)
        return;
    // Filled before the dialog closes, since the caller reads account() afterwards. The server is
    // kept as typed, less outer spaces; the password is not part of it and is read from its field
    // by password().
    chosen_.server = server_->text().trimmed();
    chosen_.user = user_->text();
    chosen_.list = list;
    chosen_.trustedCertificate = pinned_;
    chosen_.plainHttpAllowed = plainHttpAllowed_;
    QDialog::accept();
}
