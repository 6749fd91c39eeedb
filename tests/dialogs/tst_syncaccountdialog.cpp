// What Sync Account shows before any server is asked: its fields named for
// screen readers by their labels, Stop Syncing only while there is an
// account, and what it says where the desktop has no keyring.
#include "GuiSupport.h"

#include "dialogs/SyncAccountDialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QPushButton *buttonText(QWidget *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class TestSyncAccountDialog : public QObject {
    Q_OBJECT

private slots:
    void fieldsAreNamedByTheirLabels();
    void whatItOffersFollowsTheAccount_data();
    void whatItOffersFollowsTheAccount();
};

void TestSyncAccountDialog::fieldsAreNamedByTheirLabels()
{
    SyncAccountDialog dialog({}, QString(), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList names;
    for (QWidget *field : dialog.findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field))
            names.append(accessibleName(field));
    }
    names.sort();
    QCOMPARE(names, (QStringList{"Password:", "Server address:", "Task list:", "User name:"}));
    // The password is never shown as it is typed.
    for (auto *field : dialog.findChildren<QLineEdit *>()) {
        if (accessibleName(field) == "Password:")
            QCOMPARE(field->echoMode(), QLineEdit::Password);
    }
}

void TestSyncAccountDialog::whatItOffersFollowsTheAccount_data()
{
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<bool>("noKeyring");
    QTest::newRow("no account yet") << false << false;
    QTest::newRow("an account") << true << false;
    QTest::newRow("an account, no keyring") << true << true;
}

void TestSyncAccountDialog::whatItOffersFollowsTheAccount()
{
    QFETCH(bool, hasAccount);
    QFETCH(bool, noKeyring);
    Settings::SyncAccount account;
    if (hasAccount)
        account = {"dav.example.org", "alice", "https://dav.example.org/alice/tasks/", {}, false};
    SyncAccountDialog dialog(account, hasAccount ? "secret" : QString(),
                             noKeyring ? "There is no keyring on this desktop" : QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *stop = buttonText(&dialog, "Stop Syncing");
    QVERIFY(stop);
    QCOMPARE(stop->isVisible(), hasAccount);
    // OK keeps a list: the one kept before, until the fields change.
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(ok->isEnabled(), hasAccount);
    QCOMPARE(dialog.message(), noKeyring ? QString("No keyring keeps the password (There is no keyring on this "
                                                   "desktop): it is kept only until the program ends.")
                                         : QString());
    if (hasAccount) {
        QLineEdit *user = nullptr;
        for (auto *field : dialog.findChildren<QLineEdit *>()) {
            if (accessibleName(field) == "User name:")
                user = field;
        }
        QTest::keyClick(user, Qt::Key_B);
        QVERIFY(!ok->isEnabled());
        // Stop Syncing ends the account, whatever the fields say.
        stop->click();
        QVERIFY(dialog.stopped());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

QTEST_MAIN(TestSyncAccountDialog)
#include "tst_syncaccountdialog.moc"
