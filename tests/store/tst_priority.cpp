/*
 * Runs sample texts through the three ways a priority text is used: a lenient reading, an exact
 * reading and the bytes for a report. Each row gives one text with all three expected results, so
 * the differences between them stand side by side. A last test checks that the names handed out
 * for the known priorities are accepted by both readings.
 */
#include "store/Priority.h"

#include <QTest>

// Lets a test data column hold this type; it has to stand at namespace scope, before the first
// addColumn that uses it.
Q_DECLARE_METATYPE(std::optional<Priority>)

// The one set of rules for a task's priority text: the dialog reads it in any
// letter case, the list's colour and words only as written, the summary
// prints it upper-cased as it stands.
class TestPriority : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void namesRoundTrip();
};

void TestPriority::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Priority>>("read");
    QTest::addColumn<std::optional<Priority>>("exact");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("High") << "High" << std::optional(Priority::High) << std::optional(Priority::High) << QByteArray("HIGH");
    // An empty optional means that the text names no priority: here the lenient reading accepts
    // the lower case and the exact one does not.
    QTest::newRow("high") << "high" << std::optional(Priority::High) << std::optional<Priority>() << QByteArray("HIGH");
    QTest::newRow("NORMAL") << "NORMAL" << std::optional(Priority::Normal) << std::optional<Priority>()
                            << QByteArray("NORMAL");
    QTest::newRow("Low") << "Low" << std::optional(Priority::Low) << std::optional(Priority::Low) << QByteArray("LOW");
    // Blanks are not trimmed, so neither reading accepts the text, while the report keeps the
    // blank.
    QTest::newRow("blank around") << " High" << std::optional<Priority>() << std::optional<Priority>()
                                  << QByteArray(" HIGH");
    QTest::newRow("unknown") << "Urgent" << std::optional<Priority>() << std::optional<Priority>()
                             << QByteArray("URGENT");
    QTest::newRow("empty") << "" << std::optional<Priority>() << std::optional<Priority>() << QByteArray();
    // Only the ASCII letters are raised: the bytes C3 A9 come through unchanged around LEV.
    QTest::newRow("accented letters stay") << QString::fromUtf8("\xc3\xa9lev\xc3\xa9") << std::optional<Priority>()
                                           << std::optional<Priority>() << QByteArray("\xc3\xa9LEV\xc3\xa9");
}

void TestPriority::rules()
{
    QFETCH(QString, text);
    QTEST(Priorities::read(text), "read");
    QTEST(Priorities::readExact(text), "exact");
    QTEST(Priorities::reportText(text), "report");
}

void TestPriority::namesRoundTrip()
{
    for (const Priority priority : Priorities::kAll) {
        QCOMPARE(Priorities::read(Priorities::nameOf(priority)), priority);
        // The exact reading is the stricter one, so a name passes only if its letter case is right
        // too.
        QCOMPARE(Priorities::readExact(Priorities::nameOf(priority)), priority);
    }
    QCOMPARE(Priorities::nameOf(Priorities::kDefault), QString("Low"));
}

QTEST_APPLESS_MAIN(TestPriority)
#include "tst_priority.moc"
