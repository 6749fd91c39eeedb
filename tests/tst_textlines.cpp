/*
 * Checks the conversions between file bytes, lists of lines and editor text. Splitting takes CR
 * LF, a lone LF and a lone CR as breaks, joining writes CR LF, and the editor form uses LF alone.
 * Each _data slot supplies the rows for the slot it is named after.
 */
#include "store/TextLines.h"

#include <QTest>

class TestTextLines : public QObject {
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void joinPutsCrLfAfterEveryLine();
    void editorText_data();
    void editorText();
};

void TestTextLines::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("no break") << QByteArray("a") << QList<QByteArray>{"a"};
    QTest::newRow("final CR LF adds no line") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    // Only CR followed by LF is one break, so LF CR makes two with an empty line between.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QList<QByteArray>{"", "", "x"};
    // A break ends a line, so a lone break gives one empty line while empty input gives none.
    QTest::newRow("only a break") << QByteArray("\r\n") << QList<QByteArray>{""};
}

void TestTextLines::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    // The leading :: is needed because the slot of the same name hides the free function.
    QCOMPARE(::splitLines(text), lines);
}

void TestTextLines::joinPutsCrLfAfterEveryLine()
{
    QCOMPARE(joinLines({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
    QCOMPARE(joinLines({}), QByteArray());
}

void TestTextLines::editorText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("final break kept") << QByteArray("a\r\n") << "a\n" << QByteArray("a\r\n");
    QTest::newRow("lone breaks become CR LF") << QByteArray("a\nb\rc") << "a\nb\nc" << QByteArray("a\r\nb\r\nc");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9") << QString::fromUtf8("\xc3\xa9") << QByteArray("\xc3\xa9");
}

void TestTextLines::editorText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, editor);
    QFETCH(QByteArray, saved);
    QCOMPARE(editorTextFromFile(file), editor);
    // The way back need not restore the bytes read: lone LF and CR return as CR LF.
    QCOMPARE(fileBytesFromEditor(editor), saved);
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
