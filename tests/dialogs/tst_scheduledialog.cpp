/*
 * Works ScheduleDialog the way a user does and checks what it leaves in Config.cfg. The dialog
 * shows the stored choice once it is built and writes on OK, so a test puts the file in place
 * first and reads it after the click. Message boxes need no user: an answer can be set beforehand
 * with setNextAnswer, and takeShownForTesting hands over the boxes shown since it was last called.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "dialogs/DesignedPlace.h"

#include "widgets/MessageBox.h"
#include "dialogs/ScheduleDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The box is found by its object name, so renaming it in the dialog breaks nearly every test here.
QComboBox *choices(const QWidget &dialog)
{
    return find<QComboBox>(&dialog, "intervalCombo");
}

} // namespace

class TestScheduleDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout();
    void focusAndTabOrder();
    void showsTheStoredChoice_data();
    void showsTheStoredChoice();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void asksOnceToStartAtLogIn_data();
    void asksOnceToStartAtLogIn();
    void cancelEscapeAndCloseWriteNothing();
    void failedWriteStillCloses();

private:
    // Started before and finished after each test; its folder is where Config.cfg is looked for.
    WindowTestSetup setup_;
};

void TestScheduleDialog::init()
{
    setup_.start();
}

void TestScheduleDialog::cleanup()
{
    setup_.finish();
}

void TestScheduleDialog::layout()
{
    ScheduleDialog dialog(testSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Schedule Pop Up"));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(354, 103));
    QCOMPARE(dialog.maximumSize(), QSize(354, 103));
    QCOMPARE(dialog.size(), QSize(354, 103));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(find<QLabel>(&dialog, "intervalLabel")->text(), QString("Select Option:"));
    QVERIFY(!choices(dialog)->isEditable());
    QStringList items;
    for (int i = 0; i < choices(dialog)->count(); ++i)
        items.append(choices(dialog)->itemText(i));
    QCOMPARE(items, (QStringList{"Disable Pop Up", "Pop Up Every 15 Minutes", "Pop Up Every 30 Minutes",
                                 "Pop Up Every 1 Hour", "Pop Up Every 6 Hours", "Pop Up Every 12 Hours",
                                 "Pop Up Every 24 Hours"}));
    // Runs parallel to the items above: index 4 is "Pop Up Every 6 Hours" and 360 minutes. The
    // other tests choose by index, so both lists must keep the same order.
    QCOMPARE(ScheduleDialog::choiceMinutes(), (QList<int>{0, 15, 30, 60, 360, 720, 1440}));
    QPushButton *ok = find<QPushButton>(&dialog, "okButton");
    QPushButton *cancel = find<QPushButton>(&dialog, "cancelButton");
    // Where they were designed, in English at 96 dpi (a label where its text is).
    const QList<std::pair<QWidget *, QRect>> designed{{find<QLabel>(&dialog, "intervalLabel"), QRect(8, 19, 0, 13)},
                                                      {choices(dialog), QRect(88, 16, 233, 21)},
                                                      {ok, QRect(87, 64, 75, 25)},
                                                      {cancel, QRect(183, 64, 75, 25)}};
    // offDesign returns an empty text for a control in its place. For OK, designed at left 87 and
    // 75 wide, a left edge from 84 to 90 and a width from 70 to 80 pass. The label's width of 0
    // leaves its width unchecked.
    for (const auto &[control, place] : designed) {
        const QString off = offDesign(control, &dialog, place);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
    QCOMPARE(ok->text(), QString("OK"));
    QCOMPARE(cancel->text(), QString("Cancel"));
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->icon().isNull());
    QVERIFY(!cancel->icon().isNull());
}

void TestScheduleDialog::focusAndTabOrder()
{
    ScheduleDialog dialog(testSettings());
    dialog.show();
    // Tab and the focus widget need an active window, not just a visible one.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Three steps give four names; the last is the first again, which shows that the tab order
    // closes its circle.
    QCOMPARE(tabWalk(3), (QStringList{"okButton", "cancelButton", "intervalCombo", "okButton"}));
    // Enter on the OK button stores the shown choice at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // There was no file, so the first choice was showing, and storing it writes both keys even
    // though it only means off.
    QCOMPARE(readTestFile(setup_.folder().path("Config.cfg")), QByteArray("[PopUp]\r\nInterval=0\r\nEnable=0\r\n"));
}

void TestScheduleDialog::showsTheStoredChoice_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("shown");
    // A null array stands for having no file at all.
    QTest::newRow("no file") << QByteArray() << 0;
    QTest::newRow("15") << QByteArray("[PopUp]\r\nInterval=15\r\nEnable=1\r\n") << 1;
    // Enable does not matter for what is shown: the interval stays selected although the reminder
    // is off.
    QTest::newRow("15 but off") << QByteArray("[PopUp]\r\nInterval=15\r\nEnable=0\r\n") << 1;
    QTest::newRow("15 without Enable") << QByteArray("[PopUp]\r\nInterval=15\r\n") << 1;
    QTest::newRow("360") << QByteArray("[PopUp]\r\nInterval=360\r\n") << 4;
    QTest::newRow("1440") << QByteArray("[PopUp]\r\nInterval=1440\r\n") << 6;
    // A dollar sign marks a hexadecimal number: $3C is 3 * 16 + 12 = 60 minutes, index 3.
    QTest::newRow("hex 60") << QByteArray("[PopUp]\r\nInterval=$3C\r\n") << 3;
    // A number must match a choice exactly; 45 is not rounded to 30 or 60 but falls back to the
    // first item.
    QTest::newRow("45 is no choice") << QByteArray("[PopUp]\r\nInterval=45\r\nEnable=1\r\n") << 0;
    QTest::newRow("5 is no choice") << QByteArray("[PopUp]\r\nInterval=5\r\n") << 0;
    QTest::newRow("garbage") << QByteArray("[PopUp]\r\nInterval=soon\r\n") << 0;
}

void TestScheduleDialog::showsTheStoredChoice()
{
    QFETCH(QByteArray, config);
    // Tested for null, not for empty, so that a row could also ask for an empty file.
    if (!config.isNull())
        writeTestFile(setup_.folder().path("Config.cfg"), config);
    ScheduleDialog dialog(testSettings());
    QTEST(choices(dialog)->currentIndex(), "shown");
}

void TestScheduleDialog::okStoresTheChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QByteArray>("config");
    // Interval is the choice in minutes, and Enable is 0 only for the first choice: index 4 gives
    // 360 and 1.
    QTest::newRow("disable") << 0 << QByteArray("[PopUp]\r\nInterval=0\r\nEnable=0\r\n");
    QTest::newRow("15 minutes") << 1 << QByteArray("[PopUp]\r\nInterval=15\r\nEnable=1\r\n");
    QTest::newRow("6 hours") << 4 << QByteArray("[PopUp]\r\nInterval=360\r\nEnable=1\r\n");
    QTest::newRow("24 hours") << 6 << QByteArray("[PopUp]\r\nInterval=1440\r\nEnable=1\r\n");
}

// (The question about starting at log-in has been answered before.)
void TestScheduleDialog::okStoresTheChoice()
{
    QFETCH(int, choice);
    QFETCH(QByteArray, config);
    // An answer already in the file, even No, keeps the question from coming up.
    const QByteArray answered = "[Autostart]\r\nEnable=0\r\n";
    writeTestFile(setup_.folder().path("Config.cfg"), answered);
    {
        ScheduleDialog dialog(testSettings());
        dialog.show();
        choices(dialog)->setCurrentIndex(choice);
        find<QPushButton>(&dialog, "okButton")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The section that was there stays untouched and the new one follows it.
    QCOMPARE(readTestFile(setup_.folder().path("Config.cfg")), answered + config);
    // A second dialog reads the choice back from the file, so writing and reading must agree.
    ScheduleDialog again(testSettings());
    QCOMPARE(choices(again)->currentIndex(), choice);
}

void TestScheduleDialog::asksOnceToStartAtLogIn_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("config");
    // Starting without a file, the reminder's section comes first and the answer follows it.
    QTest::newRow("yes") << 1 << QMessageBox::Yes << true
                         << QByteArray("[PopUp]\r\nInterval=15\r\nEnable=1\r\n[Autostart]\r\nEnable=1\r\n");
    QTest::newRow("no") << 6 << QMessageBox::No << true
                        << QByteArray("[PopUp]\r\nInterval=1440\r\nEnable=1\r\n[Autostart]\r\nEnable=0\r\n");
    // Esc or the close box answers No, and that is final too.
    QTest::newRow("closed") << 3 << QMessageBox::NoButton << true
                            << QByteArray("[PopUp]\r\nInterval=60\r\nEnable=1\r\n[Autostart]\r\nEnable=0\r\n");
    // Nothing about Autostart is stored here, so the question is still open for a later reminder.
    QTest::newRow("no reminder, no question") << 0 << QMessageBox::NoButton << false
                                              << QByteArray("[PopUp]\r\nInterval=0\r\nEnable=0\r\n");
}

void TestScheduleDialog::asksOnceToStartAtLogIn()
{
    QFETCH(int, choice);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    const QString config = setup_.folder().path("Config.cfg");
    // Without an answer set beforehand, the box behaves as if it had been closed.
    if (answer != QMessageBox::NoButton)
        MessageBox::setNextAnswer(answer);
    {
        ScheduleDialog dialog(testSettings());
        dialog.show();
        choices(dialog)->setCurrentIndex(choice);
        find<QPushButton>(&dialog, "okButton")->click();
        QVERIFY(!dialog.isVisible());
    }
    // Taking the records also clears them, so the count further down covers only the second
    // dialog.
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(shown[0].icon, QMessageBox::Question);
        QCOMPARE(shown[0].text, QString("Start Todo List when you log in, so that reminders keep coming?"));
        QCOMPARE(shown[0].buttons, (QStringList{"&Yes", "&No"}));
    }
    QTEST(readTestFile(config), "config");

    // Asked once: another reminder later asks nothing and keeps the answer.
    const QByteArray answered = readTestFile(config);
    ScheduleDialog again(testSettings());
    again.show();
    // After a question, another reminder (30 minutes) must ask nothing. In the row that began with
    // no reminder, 15 minutes is the first one, so the question comes now.
    choices(again)->setCurrentIndex(asked ? 2 : 1);
    find<QPushButton>(&again, "okButton")->click();
    QCOMPARE(MessageBox::takeShownForTesting().size(), asked ? 0 : 1);
    // Only whether starting at log-in is on gets compared, as the interval has changed. In the row
    // asked just now, the closed box means No, so both sides are false.
    QCOMPARE(readTestFile(config).contains("[Autostart]\r\nEnable=1"), answered.contains("[Autostart]\r\nEnable=1"));
}

void TestScheduleDialog::cancelEscapeAndCloseWriteNothing()
{
    {
        ScheduleDialog dialog(testSettings());
        dialog.show();
        // Differs from the first item shown without a file, so there is a change that could be
        // written by mistake.
        choices(dialog)->setCurrentIndex(3);
        find<QPushButton>(&dialog, "cancelButton")->click();
        QVERIFY(!dialog.isVisible());
    }
    {
        ScheduleDialog dialog(testSettings());
        dialog.show();
        choices(dialog)->setCurrentIndex(3);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    {
        ScheduleDialog dialog(testSettings());
        dialog.show();
        choices(dialog)->setCurrentIndex(3);
        dialog.close();
        QVERIFY(!dialog.isVisible());
    }
    // No file existed at the start, so its absence covers all three ways out.
    QVERIFY(!QFile::exists(setup_.folder().path("Config.cfg")));
}

void TestScheduleDialog::failedWriteStillCloses()
{
    // A folder by the file's name makes the write fail even for root, whom file permissions would
    // not stop.
    QVERIFY(QDir().mkdir(setup_.folder().path("Config.cfg")));
    ScheduleDialog dialog(testSettings());
    dialog.show();
    choices(dialog)->setCurrentIndex(2);
    find<QPushButton>(&dialog, "okButton")->click();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    // The failure is the only box: although a reminder was chosen, the question about log-in does
    // not come up.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Unable to write to " + setup_.folder().path("Config.cfg") + '.');
    QVERIFY(!dialog.isVisible());
    // The dialog ends as accepted whether or not the choice could be stored.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestScheduleDialog)
#include "tst_scheduledialog.moc"
