// The sync as the window offers it: an account made in Sync Account, its
// password in the keyring, tasks going both ways through the list, and the
// account ended. Runs against Radicale on loopback, on a D-Bus session with
// a keyring of its own (with-keyring).
#include "GuiSupport.h"
#include "SelfSignedCertificate.h"
#include "SyncFixtures.h"

#include "app/MainWindow.h"
#include "app/TaskSync.h"
#include "dialogs/SyncAccountDialog.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskListModel.h"

#include <QAction>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFormLayout>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kServerWait = 60000;

// A field found by its label, as a screen reader names it.
QLineEdit *fieldLabelled(QWidget *dialog, const QString &label)
{
    auto *form = dialog->findChild<QFormLayout *>();
    for (auto *field : dialog->findChildren<QLineEdit *>()) {
        auto *labelWidget = form ? qobject_cast<QLabel *>(form->labelForField(field)) : nullptr;
        if (labelWidget && labelWidget->text() == label && labelWidget->buddy() == field)
            return field;
    }
    qFatal("no field labelled %s", qPrintable(label));
}

QPushButton *buttonText(QWidget *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Waits, with the event loop running, until `ready` holds or `ms` pass.
bool waitFor(const std::function<bool()> &ready, int ms = kServerWait)
{
    const QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

struct AccountEntry {
    QString server;
    QString user;
    QString password;
    // A list of this name is made where the server has none.
    QString newList;
};

// Fills Sync Account in as a user would, Connect and all, and presses OK
// once a task list is chosen; else leaves it with Cancel. What the dialog
// said last, or "OK".
QString enterAccount(SyncAccountDialog *dialog, const AccountEntry &entry)
{
    fieldLabelled(dialog, "Server address:")->setText(entry.server);
    fieldLabelled(dialog, "User name:")->setText(entry.user);
    fieldLabelled(dialog, "Password:")->setText(entry.password);
    QSignalSpy answered(dialog, &SyncAccountDialog::answered);
    buttonText(dialog, "Connect")->click();
    QComboBox *lists = dialog->taskListBox();
    const auto ok = [dialog] {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    };
    if (!waitFor([&] { return !answered.isEmpty(); }) || !ok()->isEnabled()) {
        if (answered.isEmpty() || entry.newList.isEmpty() || lists->count() != 1) {
            const QString said = dialog->message();
            dialog->reject();
            return said;
        }
        // Only "New list…": make one.
        onNextModal([&entry](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            input->setTextValue(entry.newList);
            input->accept();
        });
        answered.clear();
        emit lists->activated(0);
        if (!waitFor([&] { return !answered.isEmpty(); }) || !ok()->isEnabled()) {
            const QString said = dialog->message();
            dialog->reject();
            return said;
        }
    }
    ok()->click();
    return QStringLiteral("OK");
}

// Runs `drive` on Sync Account as Tasks → Sync Account… opens it (once the
// keyring has answered), and waits until the dialog is done with.
void duringAccountDialog(MainWindow &window, const std::function<void(SyncAccountDialog *)> &drive)
{
    bool done = false;
    onNextModal([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<SyncAccountDialog *>(modal))
            drive(dialog);
        else
            modal->close();
        done = true;
    });
    window.findChild<QAction *>("syncAccountAction")->trigger();
    QVERIFY(waitFor([&] { return done && !QApplication::activeModalWidget(); }));
}

QString accountDialogDuring(MainWindow &window, const AccountEntry &entry)
{
    QString said = QStringLiteral("no dialog");
    duringAccountDialog(window, [&](SyncAccountDialog *dialog) { said = enterAccount(dialog, entry); });
    return said;
}

bool syncedAtLeastOnce(const MainWindow &window)
{
    return window.statusText().startsWith(QStringLiteral("Synced at"));
}

int rowWithTitle(const MainWindow &window, const QString &title)
{
    const QList<TaskRow> &rows = window.taskModel()->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].title == title)
            return i;
    }
    return -1;
}

// Every file below `folder` that holds `secret`.
QStringList filesHolding(const QString &folder, const QByteArray &secret)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found.append(path);
    }
    return found;
}

} // namespace

class TestTaskSync : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { setup_.start(); }
    void cleanup() { setup_.finish(); }

    void anAccountSyncsBothWaysUntilItEnds();
    void theDialogSaysWhatFailed_data();
    void theDialogSaysWhatFailed();
    void anUntrustedCertificateIsShownThenTrusted();
    // Run on a session without a keyring.
    void withoutAKeyringThePasswordLastsOneRun();

private:
    WindowTestSetup setup_;
    std::unique_ptr<DavTestServer> server_;
};

void TestTaskSync::initTestCase()
{
    server_ = std::make_unique<DavTestServer>(DavTestServer::Kind::Radicale);
    QVERIFY2(server_->start(), qPrintable(server_->errorText()));
}

void TestTaskSync::anAccountSyncsBothWaysUntilItEnds()
{
    testStore().writeTask({"20240101000000000.tsk", "Buy milk", false, "High"}, "Two litres");
    auto window = std::make_unique<MainWindow>(testFolder(), testClock());
    window->show();
    QTRY_VERIFY(window->taskSync());
    QVERIFY(!window->taskSync()->hasAccount());

    const AccountEntry entry{server_->url().toString(), server_->userName(), server_->password(), "Phone"};
    QCOMPARE(accountDialogDuring(*window, entry), QString("OK"));
    QVERIFY2(waitFor([&] { return syncedAtLeastOnce(*window); }), qPrintable(window->statusText()));

    // Config.cfg names the account, and no file anywhere holds its password.
    const Settings::SyncAccount account = testSettings().readSyncAccount();
    QCOMPARE(account.server, entry.server);
    QCOMPARE(account.user, entry.user);
    QVERIFY(account.list.startsWith(server_->url(server_->homePath()).toString()));
    const Phone phone(*server_, QUrl(account.list).path());

    // Up: the task here, with its details and priority.
    std::optional<Phone::Object> milk = phone.withTitle("Buy milk");
    QVERIFY(milk);
    QCOMPARE(milk->fields.details, QString("Two litres"));
    QVERIFY(milk->data.contains("PRIORITY:1"));

    // Down: a task the phone adds shows as a row after Sync Now.
    QVERIFY(!phone.add("Call the plumber").isEmpty());
    window->findChild<QAction *>("syncNowAction")->trigger();
    QVERIFY(waitFor([&] { return rowWithTitle(*window, "Call the plumber") >= 0; }));

    // A tick in the list reaches the server by itself.
    window->taskChanges()->setCompleted("20240101000000000.tsk", true);
    QVERIFY(waitFor([&] {
        const std::optional<Phone::Object> now = phone.withTitle("Buy milk");
        return now && now->fields.completed;
    }));

    // The next start takes the password from the keyring, and syncs unasked.
    window.reset();
    window = std::make_unique<MainWindow>(testFolder(), testClock());
    window->show();
    QTRY_VERIFY(window->taskSync());
    QVERIFY2(waitFor([&] { return syncedAtLeastOnce(*window); }), qPrintable(window->statusText()));

    const QByteArray password = server_->password().toUtf8();
    QCOMPARE(filesHolding(testFolder().path(), password), QStringList());
    QCOMPARE(filesHolding(qEnvironmentVariable("HOME"), password), QStringList());

    // Stop Syncing: the account goes; the tasks stay on both sides.
    duringAccountDialog(*window, [](SyncAccountDialog *dialog) { buttonText(dialog, "Stop Syncing")->click(); });
    QVERIFY(!window->taskSync()->hasAccount());
    QVERIFY(!testSettings().readSyncAccount().isSet());
    QVERIFY(window->statusText().isEmpty());
    QCOMPARE(window->taskModel()->rows().size(), 2);
    QCOMPARE(phone.objects().size(), 2);
}

void TestTaskSync::theDialogSaysWhatFailed_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("said");
    QTest::newRow("a wrong password") << true << "wrong horse" << "The user name or password is wrong.";
    QTest::newRow("nothing listening") << false << "correct horse" << "No server was found at this address.";
}

void TestTaskSync::theDialogSaysWhatFailed()
{
    QFETCH(bool, listening);
    QFETCH(QString, password);
    QFETCH(QString, said);
    QUrl address = server_->url();
    if (!listening)
        address.setPort(DavTestServer::freePort());
    MainWindow window(testFolder(), testClock());
    window.show();
    QTRY_VERIFY(window.taskSync());
    QCOMPARE(accountDialogDuring(window, {address.toString(), server_->userName(), password, "Phone"}), said);
    QVERIFY(!window.taskSync()->hasAccount());
    QVERIFY(!testSettings().readSyncAccount().isSet());
}

void TestTaskSync::anUntrustedCertificateIsShownThenTrusted()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString certificate = folder.filePath("cert.pem");
    const QString key = folder.filePath("key.pem");
    QVERIFY(makeCertificate(certificate, key));
    DavTestServer server(DavTestServer::Kind::Radicale);
    server.useTls(certificate, key);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const QString fingerprint = DavAccount::fingerprintText(fingerprintOf(certificate));

    MainWindow window(testFolder(), testClock());
    window.show();
    QTRY_VERIFY(window.taskSync());
    QString refused;
    bool trustOffered = false;
    QString afterTrust;
    duringAccountDialog(window, [&](SyncAccountDialog *dialog) {
        fieldLabelled(dialog, "Server address:")->setText(server.url().toString());
        fieldLabelled(dialog, "User name:")->setText(server.userName());
        fieldLabelled(dialog, "Password:")->setText(server.password());
        QSignalSpy answered(dialog, &SyncAccountDialog::answered);
        buttonText(dialog, "Connect")->click();
        if (!waitFor([&] { return !answered.isEmpty(); })) {
            dialog->reject();
            return;
        }
        refused = dialog->message();
        QPushButton *trust = buttonText(dialog, "Trust This Certificate");
        trustOffered = trust && trust->isVisible();
        if (!trustOffered) {
            dialog->reject();
            return;
        }
        answered.clear();
        trust->click();
        if (!waitFor([&] { return !answered.isEmpty(); })) {
            dialog->reject();
            return;
        }
        // The server has no list yet: make one, and keep it.
        onNextModal([](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            input->setTextValue("Phone");
            input->accept();
        });
        answered.clear();
        emit dialog->taskListBox()->activated(0);
        waitFor([&] { return !answered.isEmpty(); });
        afterTrust = dialog->message();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    QVERIFY2(refused.contains("not trusted") && refused.contains(fingerprint), qPrintable(refused));
    QVERIFY(trustOffered);
    QCOMPARE(afterTrust, QString());
    const Settings::SyncAccount account = testSettings().readSyncAccount();
    QVERIFY(account.isSet());
    QCOMPARE(DavAccount::fingerprintText(account.trustedCertificate), fingerprint);
    QVERIFY2(waitFor([&] { return syncedAtLeastOnce(window); }), qPrintable(window.statusText()));
}

void TestTaskSync::withoutAKeyringThePasswordLastsOneRun()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface()->isServiceRegistered("org.freedesktop.secrets"))
        QSKIP("needs a session bus without a keyring");
    auto window = std::make_unique<MainWindow>(testFolder(), testClock());
    window->show();
    QTRY_VERIFY(window->taskSync());
    QString said;
    duringAccountDialog(*window, [&](SyncAccountDialog *dialog) {
        said = dialog->message();
        enterAccount(dialog, {server_->url().toString(), server_->userName(), server_->password(), "Phone"});
    });
    QVERIFY2(said.startsWith("No keyring keeps the password (") && said.endsWith("until the program ends."),
             qPrintable(said));
    QVERIFY2(waitFor([&] { return syncedAtLeastOnce(*window); }), qPrintable(window->statusText()));
    // The next start knows the account, not the password, and says so.
    window.reset();
    window = std::make_unique<MainWindow>(testFolder(), testClock());
    window->show();
    QVERIFY(waitFor([&] { return window->statusText().startsWith("Sync paused: the password is needed"); }));
    QCOMPARE(filesHolding(testFolder().path(), server_->password().toUtf8()), QStringList());
}

QTEST_MAIN(TestTaskSync)
#include "tst_tasksync.moc"
