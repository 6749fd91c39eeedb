/*
 * Table-driven checks of how a due is written: Qt Test runs each test slot once for every row that
 * its _data() partner adds. One pair passes format strings through withoutSeconds(); the other
 * writes a due both for reading and in the editor's format, in the row's locale. The day that
 * counts as today is passed in, so the clock has no effect on the results.
 */
#include "widgets/DueText.h"

#include <QTest>

// A due reads to the minute in every locale; near today it says the day in
// words.
class TestDueText : public QObject {
    Q_OBJECT

private slots:
    void secondsGo_data();
    void secondsGo();
    void duesReadAtAGlance_data();
    void duesReadAtAGlance();
};

void TestDueText::secondsGo_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("kept");
    QTest::newRow("C") << "d MMM yyyy HH:mm:ss" << "d MMM yyyy HH:mm";
    QTest::newRow("twelve hours") << "M/d/yy h:mm:ss AP" << "M/d/yy h:mm AP";
    // The separator before the seconds goes with them, but what follows stays: "H.mm.ss t" becomes
    // "H.mm t".
    QTest::newRow("dots, and a zone") << "dd.MM.yy H.mm.ss t" << "dd.MM.yy H.mm t";
    QTest::newRow("parts of a second") << "HH:mm:ss.zzz" << "HH:mm";
    QTest::newRow("no seconds") << "dd/MM/yyyy HH:mm" << "dd/MM/yyyy HH:mm";
    // Quoted text is literal in a Qt format, so only the unquoted ss may go.
    QTest::newRow("quoted letters stay") << "HH'h'mm 'ss' ss" << "HH'h'mm 'ss'";
    QTest::newRow("a single s") << "H:m:s" << "H:m";
}

void TestDueText::secondsGo()
{
    QFETCH(QString, format);
    QTEST(DueText::withoutSeconds(format), "kept");
}

void TestDueText::duesReadAtAGlance_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited"); // in the due editor's format
    // Must match the date duesReadAtAGlance() passes to shown(), or the rows worded by day fail.
    const QDate today(2024, 3, 15);
    // The 30 seconds must be dropped, not rounded up: 14:15:30 reads 14:15.
    const QDateTime later(QDate(2024, 3, 20), QTime(14, 15, 30));
    QTest::newRow("today") << "C" << QDateTime(today, QTime(17, 0)) << "Today 17:00" << "15 Mar 2024 17:00";
    QTest::newRow("tomorrow") << "C" << QDateTime(today.addDays(1), QTime(9, 0)) << "Tomorrow 09:00"
                              << "16 Mar 2024 09:00";
    QTest::newRow("yesterday") << "C" << QDateTime(today.addDays(-1), QTime(9, 0)) << "Yesterday 09:00"
                               << "14 Mar 2024 09:00";
    QTest::newRow("another day") << "C" << later << "20 Mar 2024 14:15" << "20 Mar 2024 14:15";
    // Same day and month as today, so matching without the year would wrongly say "Today".
    QTest::newRow("a year on") << "C" << QDateTime(QDate(2025, 3, 15), QTime(8, 5)) << "15 Mar 2025 08:05"
                               << "15 Mar 2025 08:05";
    QTest::newRow("English (US), today") << "en_US" << QDateTime(today, QTime(17, 0)) << "Today 5:00 PM"
                                         << "3/15/2024 5:00 PM";
    QTest::newRow("English (US)") << "en_US" << later << "3/20/24 2:15 PM" << "3/20/2024 2:15 PM";
    QTest::newRow("German") << "de_DE" << later << "20.03.24 14:15" << "20.03.2024 14:15";
    QTest::newRow("French") << "fr_FR" << later << "20/03/2024 14:15" << "20/03/2024 14:15";
    QTest::newRow("Spanish") << "es_ES" << later << "20/3/24 14:15" << "20/3/2024 14:15";
}

void TestDueText::duesReadAtAGlance()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, due);
    const QLocale shownIn(locale);
    // Some locales put a narrow no-break space before AM and PM.
    const auto plain = [](QString text) { return text.replace(QChar(0x202f), QLatin1Char(' ')); };
    QTEST(plain(DueText::shown(due, QDate(2024, 3, 15), shownIn)), "shown");
    // Not reached for a row whose shown text differs, as a failed QTEST returns from the slot.
    QTEST(plain(shownIn.toString(due, DueText::editorFormat(shownIn))), "edited");
}

QTEST_MAIN(TestDueText)
#include "tst_duetext.moc"
