/*
 * Checks splitting bytes into lines, joining them with CR LF, and the trip between a file's bytes
 * and the text an editor holds. A test with a _data partner runs once for each row of that
 * partner's table and fetches the columns by name. Decoding is checked through editorTextFromFile,
 * and one-line inputs also through TextDecoding::decode, so the two must agree.
 */
#include "store/TextDecoding.h"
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
    void decodesWindowsText_data();
    void decodesWindowsText();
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
    // CR LF is one break only in that order: here LF ends "a", CR ends an empty line, and "b" is
    // the last line without a break.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QList<QByteArray>{"", "", "x"};
    // A break ends a line, so a single one yields one empty line, while the empty input yields
    // none.
    QTest::newRow("only a break") << QByteArray("\r\n") << QList<QByteArray>{""};
}

void TestTextLines::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(TextLines::split(text), lines);
}

void TestTextLines::joinPutsCrLfAfterEveryLine()
{
    QCOMPARE(TextLines::join({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
    QCOMPARE(TextLines::join({}), QByteArray());
}

void TestTextLines::editorText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("final break kept") << QByteArray("a\r\n") << "a\n" << QByteArray("a\r\n");
    // Which break a file used is not remembered: each becomes "\n" in the editor and CR LF on
    // saving.
    QTest::newRow("lone breaks become CR LF") << QByteArray("a\nb\rc") << "a\nb\nc" << QByteArray("a\r\nb\r\nc");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9") << QString::fromUtf8("\xc3\xa9") << QByteArray("\xc3\xa9");
}

void TestTextLines::editorText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, editor);
    QFETCH(QByteArray, saved);
    QCOMPARE(TextLines::editorTextFromFile(file), editor);
    // Starts from the expected text, not from the result above, so each direction is checked on
    // its own.
    QCOMPARE(TextLines::fileBytesFromEditor(editor), saved);
}

void TestTextLines::decodesWindowsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("Buy milk\r\n") << QString("Buy milk\n");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")
                           << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    // 0xe9 followed by a space is not valid UTF-8, so Windows-1252 applies: 0x80 is the euro sign,
    // 0x93 and 0x94 are curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 \x93q\x94 \x9f\xff")
                                  << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xc5\xb8\xc3\xbf");
    QTest::newRow("unassigned bytes keep their value") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                                       << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
    // The encoding is chosen line by line; one choice for the whole file would garble either the
    // first line or the second.
    QTest::newRow("each line on its own")
        << QByteArray("Caf\xe9\r\nCaf\xc3\xa9\rna\xefve\n\nplain")
        << QString::fromUtf8("Caf\xc3\xa9\nCaf\xc3\xa9\nna\xc3\xafve\n\nplain");
    // A lead byte without its continuation is not UTF-8, so 0xc3 becomes U+00C3, which is c3 83 in
    // UTF-8.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("ab\xc3") << QString::fromUtf8("ab\xc3\x83");
}

void TestTextLines::decodesWindowsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextLines::editorTextFromFile(bytes), text);
    // A single value decodes the same way as a one-line file.
    if (!bytes.contains('\r') && !bytes.contains('\n'))
        QCOMPARE(TextDecoding::decode(bytes), text);
    // What the program writes back is UTF-8.
    QCOMPARE(QString::fromUtf8(TextLines::fileBytesFromEditor(text)), QString(text).replace("\n", "\r\n"));
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
