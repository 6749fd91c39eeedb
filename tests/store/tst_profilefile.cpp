/*
 * Pins down how INI-style files are read and changed, byte by byte where it matters.
 * ProfileSnapshot parses bytes already in memory, while ProfileFile works on a path and shows new
 * content after a write through the same object. Most tests come in pairs, where a _data function
 * lists rows of input and expected output and its partner runs once for each row. Reads of
 * something absent give the caller's default, whereas a write that cannot be done throws AppError
 * and must leave the old file as it was.
 */
#include "TestSupport.h"

#include "store/AppError.h"
#include "store/ProfileFile.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class TestProfileFile : public QObject {
    Q_OBJECT

private slots:
    void integerGrammar_data();
    void integerGrammar();
    void readRules_data();
    void readRules();
    void readsMissingFileAsDefaults();
    void cutsLongValuesTo2047Characters();
    void cutValuesDecodeAsTheWholeValue_data();
    void cutValuesDecodeAsTheWholeValue();
    void writeRules_data();
    void writeRules();
    void keepsTheFilesEncoding_data();
    void keepsTheFilesEncoding();
    void writesNoLineBreakFromAValue();
    void writingTheSameValueLeavesTheFileUntouched_data();
    void writingTheSameValueLeavesTheFileUntouched();
    void refusesNamesOneLineCannotCarry_data();
    void refusesNamesOneLineCannotCarry();
    void writeKeepsPermissions();
    void refusedWritesKeepTheOldFile();
    void writeIntoAFolderFails();
};

void TestProfileFile::integerGrammar_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    // No row spells this number, so getting it back can only mean that the text was refused. The
    // test function passes the same -77 as the default.
    const int def = -77;
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("leading spaces") << QByteArray("   7") << 7;
    QTest::newRow("plus sign") << QByteArray("+15") << 15;
    QTest::newRow("minus sign") << QByteArray("-1") << -1;
    // Leading zeros do not switch to octal, which would give 24 here.
    QTest::newRow("leading zeros") << QByteArray("0000030") << 30;
    QTest::newRow("max int") << QByteArray("2147483647") << 2147483647;
    // The LL suffix makes the negation happen in 64 bits, since 2147483648 on its own does not fit
    // an int.
    QTest::newRow("min int") << QByteArray("-2147483648") << int(-2147483648LL);
    // A decimal outside the int range is refused whole; it is neither wrapped round nor clamped to
    // the limit.
    QTest::newRow("above max") << QByteArray("2147483648") << def;
    QTest::newRow("below min") << QByteArray("-2147483649") << def;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << def;
    QTest::newRow("dollar hex") << QByteArray("$3C") << 60;
    QTest::newRow("x hex") << QByteArray("x1E") << 30;
    QTest::newRow("X hex") << QByteArray("X1e") << 30;
    QTest::newRow("0x hex") << QByteArray("0x1E") << 30;
    QTest::newRow("0X hex") << QByteArray("0Xff") << 255;
    // The sign comes before the hex prefix and negates the result: hex 10 is 16, so this gives
    // -16.
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("eight hex digits") << QByteArray("$7FFFFFFF") << 2147483647;
    // Eight hex digits fill all 32 bits and are taken as two's complement, so 80000000 is the
    // smallest int and FFFFFFFF is -1. The same amount written in decimal, 2147483648, is refused.
    QTest::newRow("hex 80000000 negative") << QByteArray("$80000000") << int(-2147483648LL);
    QTest::newRow("hex FFFFFFFF is -1") << QByteArray("0xFFFFFFFF") << -1;
    QTest::newRow("nine hex digits") << QByteArray("$100000000") << def;
    QTest::newRow("hex without digits") << QByteArray("$") << def;
    QTest::newRow("0x without digits") << QByteArray("0x") << def;
    // One bad character spoils the whole number; the valid 1 before it is not returned.
    QTest::newRow("bad hex digit") << QByteArray("$1G") << def;
    QTest::newRow("trailing blank") << QByteArray("5 ") << def;
    QTest::newRow("trailing letter") << QByteArray("5a") << def;
    QTest::newRow("inner blank") << QByteArray("1 2") << def;
    QTest::newRow("empty") << QByteArray("") << def;
    QTest::newRow("only sign") << QByteArray("-") << def;
    QTest::newRow("blank after sign") << QByteArray("- 5") << def;
    QTest::newRow("two signs") << QByteArray("--5") << def;
    QTest::newRow("word") << QByteArray("yes") << def;
    QTest::newRow("decimal point") << QByteArray("1.5") << def;
    // Only spaces may come before a number. Section and key reading is wider and strips tabs as
    // well.
    QTest::newRow("tab is no space") << QByteArray("\t5") << def;
}

void TestProfileFile::integerGrammar()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(ProfileSnapshot::parseInteger(text, -77), expected);
}

void TestProfileFile::readRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Differs from an empty string, so a key with an empty value can be told from a key that is
    // missing.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("plain") << QByteArray("[Task]\r\nTitle=Buy milk\r\n") << "Task" << "Title" << "Buy milk";
    QTest::newRow("section case") << QByteArray("[TASK]\r\nTitle=a\r\n") << "task" << "Title" << "a";
    QTest::newRow("key case") << QByteArray("[Task]\r\ntItLe=a\r\n") << "Task" << "TITLE" << "a";
    QTest::newRow("blanks around value") << QByteArray("[Task]\r\nTitle=  a b \t\r\n") << "Task" << "Title"
                                         << "a b";
    QTest::newRow("blanks around key") << QByteArray("[Task]\r\n  Title  =x\r\n") << "Task" << "Title" << "x";
    QTest::newRow("blanks inside brackets") << QByteArray("  [ Task ]  \r\nTitle=x\r\n") << "Task" << "Title"
                                            << "x";
    // The closing bracket is searched from the end of the line, so the name is "a]b" and not "a".
    QTest::newRow("name up to last bracket") << QByteArray("[a]b]\r\nk=1\r\n") << "a]b" << "k" << "1";
    QTest::newRow("empty value") << QByteArray("[Task]\r\nTitle=\r\n") << "Task" << "Title" << "";
    QTest::newRow("missing key") << QByteArray("[Task]\r\nOther=1\r\n") << "Task" << "Title" << def;
    QTest::newRow("missing section") << QByteArray("[Other]\r\nTitle=1\r\n") << "Task" << "Title" << def;
    QTest::newRow("key of another section") << QByteArray("[Task]\r\n[Other]\r\nTitle=1\r\n") << "Task"
                                            << "Title" << def;
    QTest::newRow("key before any section") << QByteArray("Title=1\r\n[Task]\r\n") << "Task" << "Title" << def;
    QTest::newRow("lone LF") << QByteArray("[Task]\nTitle=a\nx=b\n") << "Task" << "x" << "b";
    QTest::newRow("lone CR") << QByteArray("[Task]\rTitle=a\rx=b\r") << "Task" << "x" << "b";
    QTest::newRow("no final break") << QByteArray("[Task]\r\nTitle=a") << "Task" << "Title" << "a";
    QTest::newRow("first duplicate key") << QByteArray("[Task]\r\nTitle=1\r\nTitle=2\r\n") << "Task" << "Title"
                                         << "1";
    // Sections of the same name are not merged: the search ends with the first one, and the Title
    // in the second is never reached.
    QTest::newRow("first duplicate section") << QByteArray("[Task]\r\nA=1\r\n[Task]\r\nTitle=2\r\n") << "Task"
                                             << "Title" << def;
    QTest::newRow("line without equals is no key") << QByteArray("[Task]\r\nTitle\r\n") << "Task" << "Title"
                                                   << def;
    // The line is split at its first equals sign, and later ones belong to the value.
    QTest::newRow("value keeps equals") << QByteArray("[Task]\r\nTitle=a=b\r\n") << "Task" << "Title" << "a=b";
    QTest::newRow("quotes are kept") << QByteArray("[Task]\r\nTitle=\"q\"\r\n") << "Task" << "Title"
                                     << "\"q\"";
    // A bracket line without its closing bracket does not end the section, so Title still belongs
    // to Task.
    QTest::newRow("bracket line without close is no section")
        << QByteArray("[Task]\r\n[broken\r\nTitle=a\r\n") << "Task" << "Title" << "a";
    QTest::newRow("non-ASCII value") << QByteArray("[Task]\r\nTitle=Caf\xc3\xa9\r\n") << "Task" << "Title"
                                     << QString::fromUtf8("Caf\xc3\xa9");
    // Letter case is ignored beyond ASCII too: a capital A with umlaut in the file matches the
    // small one asked for.
    QTest::newRow("non-ASCII names ignore case")
        << QByteArray("[\xc3\x84pfel]\r\n\xc3\xa9t\xc3\xa9=1\r\n") << QString::fromUtf8("\xc3\xa4PFEL")
        << QString::fromUtf8("\xc3\x89T\xc3\x89") << "1";
    // The length is given because the bytes hold NULs; without it QByteArray would stop at the
    // first one and be empty.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[Task\x00]\x01\r\n=\r\n", 17) << "Task" << "Title"
                                    << def;
    // Files made on Windows.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbf[s]\na=1") << "s" << "a" << "1";
    // The first line naming the key settles the search even without an equals sign, so the k=v
    // below it is not used.
    QTest::newRow("bare key shadows a later one") << QByteArray("[s]\nk\nk=v") << "s" << "k" << def;
    QTest::newRow("VT and FF are blanks") << QByteArray("[s]\r\nk=\vv\f\r\n") << "s" << "k" << "v";
    QTest::newRow("trailing ^Z is a blank") << QByteArray("[s]\r\nc=b\x1a") << "s" << "c" << "b";
    QTest::newRow("NUL ends a key name") << QByteArray("[s]\nk\x00x=1\n", 10) << "s" << "k" << "1";
    // Only a mark at the very start of the file is dropped. Elsewhere the same three bytes decode
    // to the character U+FEFF and stay in the value.
    QTest::newRow("mark inside a value is text") << QByteArray("[s]\nk=\xef\xbb\xbfx") << "s" << "k"
                                                 << QString(QChar(0xfeff)) + "x";
    QTest::newRow("blank before the bracket") << QByteArray("\v[s]\na=1") << "s" << "a" << "1";
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // c and d are hex digits.
    QTest::newRow("NUL ends a value") << QByteArray("[s]\r\nk=ab\x00" "cd\r\n", 14) << "s" << "k" << "ab";
    // The byte E9 followed by a space is not valid UTF-8, so the text is decoded as Windows-1252,
    // where 93 and 94 are curly quotes and 80 is the euro sign.
    QTest::newRow("Windows-1252 value") << QByteArray("[Task]\r\nTitle=Caf\xe9 \x93q\x94 \x80\r\n") << "Task"
                                        << "Title" << QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac");
}

// Checks each row twice: through a file on disk, and then through a snapshot of the same bytes
// that reads several keys at once. Both ways must agree.
void TestProfileFile::readRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    DataFolderFixture folder;
    writeTestFile(folder.path("p.ini"), content);
    QCOMPARE(ProfileFile(folder.path("p.ini")).readString(section, key, QStringLiteral("<default>")), expected);

    // The same key read in one pass with others, which other rows hold.
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    // The row's own key is put among the others, and another key that equals it in any letter case
    // is skipped, so no name is asked for twice. The views own no bytes, so keyBytes must outlive
    // the list.
    QList<QByteArrayView> keys;
    for (const char *other : {"Title", "a", "", "x"}) {
        if (!*other)
            keys.append(keyBytes);
        else if (QString::fromLatin1(other).compare(key, Qt::CaseInsensitive) != 0)
            keys.append(other);
    }
    // One slot for each key, in the same order; a slot left empty means that no value was found.
    QList<std::optional<QByteArrayView>> values(keys.size());
    const ProfileSnapshot snapshot(content);
    snapshot.readValues(sectionBytes, keys, values);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The expected text comes from reading the key alone, so this loop also covers the other
        // keys for every row's content without listing their results.
        const QString alone = snapshot.readString(section, QString::fromUtf8(keys[i]), QStringLiteral("<default>"));
        QCOMPARE(values[i] ? ProfileSnapshot::textOf(*values[i]) : QStringLiteral("<default>"), alone);
    }
}

void TestProfileFile::readsMissingFileAsDefaults()
{
    DataFolderFixture folder;
    const ProfileFile missing(folder.path("none.ini"));
    QCOMPARE(missing.readString("S", "K", "d"), QString("d"));
    // Nothing throws for a missing file: all three kinds of read hand back the default.
    QCOMPARE(missing.readInteger("S", "K", 5), 5);
    QCOMPARE(missing.readBool("S", "K", true), true);
    // A folder in the file's place reads as missing too.
    QVERIFY(QDir().mkdir(folder.path("dir.ini")));
    QCOMPARE(ProfileFile(folder.path("dir.ini")).readInteger("S", "K", 9), 9);

    writeTestFile(folder.path("b.ini"), "[S]\r\nZero=0\r\nTwo=2\r\nMinus=-1\r\nWord=yes\r\nHex=$1\r\n");
    const ProfileFile flags(folder.path("b.ini"));
    // Any number but zero is true, including 2, -1 and hex $1. A word is no number and gives the
    // default, which is why Word is read once with each default.
    QCOMPARE(flags.readBool("S", "Zero", true), false);
    QCOMPARE(flags.readBool("S", "Two", false), true);
    QCOMPARE(flags.readBool("S", "Minus", false), true);
    QCOMPARE(flags.readBool("S", "Word", false), false);
    QCOMPARE(flags.readBool("S", "Word", true), true);
    QCOMPARE(flags.readBool("S", "Hex", false), true);
}

void TestProfileFile::cutsLongValuesTo2047Characters()
{
    DataFolderFixture folder;
    const ProfileFile file(folder.path("long.ini"));
    const QString value(100000, QChar('x'));
    // The value goes to disk whole. Around it the new file holds 16 more bytes: 8 for [Task] and
    // its CR LF, 6 for "Title=" and 2 for the closing CR LF.
    file.writeString("Task", "Title", value);
    QCOMPARE(file.readString("Task", "Title", QString()), value.left(2047));
    // The file itself keeps the whole value.
    QCOMPARE(readTestFile(file.fileName()).size(), qsizetype(100000 + 16));
}

// Where a value is cut must not change how its start is decoded.
void TestProfileFile::cutValuesDecodeAsTheWholeValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    // Long enough that the last bytes lie far past the 2047-character cut, where a reader that
    // looked only at the start would miss them.
    const QByteArray filler(9000, 'a');
    // The final E9 is not valid UTF-8, so the whole value is Windows-1252. Its first two bytes
    // then give two characters instead of one, and 2 + 2045 makes 2047.
    QTest::newRow("Windows-1252 only past the cut")
        << ("\xC3\xA9" + filler + "\xE9") << (QString::fromUtf8("\xC3\x83\xC2\xA9") + QString(2045, 'a'));
    // Here the whole value is valid UTF-8, so the first two bytes are one character and 2046
    // letters follow it.
    QTest::newRow("UTF-8 throughout") << ("\xC3\xA9" + filler + "\xC3\xA9")
                                      << (QString::fromUtf8("\xC3\xA9") + QString(2046, 'a'));
    // Each of these characters takes two UTF-16 units. 1023 of them make 2046 units and one more
    // would make 2048, so the result stops at 2046 and no pair is split.
    QTest::newRow("four-byte characters across the cut")
        << QByteArray("\xF0\x9F\x98\x80").repeated(3000)
        << QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(1023));
}

void TestProfileFile::cutValuesDecodeAsTheWholeValue()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    const QString uncut = ProfileSnapshot("[S]\r\nk=" + value + "\r\n").readString("S", "k", QString());
    // Sizes are compared first, so that a wrong length shows up as two numbers instead of two very
    // long strings.
    QCOMPARE(uncut.size(), expected.size());
    QCOMPARE(uncut, expected);
}

// Each row gives the file before and after one write, so whatever the write should not touch is
// checked as well. A null "before" stands for a file that does not exist yet.
void TestProfileFile::writeRules_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << "Task" << "Title" << "a" << QByteArray("[Task]\r\nTitle=a\r\n");
    // The section and key are found in any letter case, yet the file keeps its own spelling of
    // them, its comment line and its LF breaks.
    QTest::newRow("replace keeps other lines")
        << QByteArray("; note\n[Task]\nTitle=old\nCompleted=0\n[X]\ny=1\n") << "task" << "TITLE" << "new"
        << QByteArray("; note\n[Task]\nTitle=new\nCompleted=0\n[X]\ny=1\n");
    // The first duplicate is the one that reading returns, so it has to be the one that changes.
    QTest::newRow("replace first duplicate")
        << QByteArray("[Task]\r\nTitle=1\r\nTitle=2\r\n") << "Task" << "Title" << "3"
        << QByteArray("[Task]\r\nTitle=3\r\nTitle=2\r\n");
    // The key goes in after the section's last line with text, so the blank line still separates
    // it from the next section.
    QTest::newRow("new key after last line of section")
        << QByteArray("[Task]\r\nTitle=a\r\n\r\n[X]\r\ny=1\r\n") << "Task" << "Completed" << "1"
        << QByteArray("[Task]\r\nTitle=a\r\nCompleted=1\r\n\r\n[X]\r\ny=1\r\n");
    QTest::newRow("new key into first duplicate section")
        << QByteArray("[Task]\r\na=1\r\n[Task]\r\nb=2\r\n") << "Task" << "c" << "3"
        << QByteArray("[Task]\r\na=1\r\nc=3\r\n[Task]\r\nb=2\r\n");
    QTest::newRow("new key into empty section")
        << QByteArray("[Task]\r\n[X]\r\n") << "Task" << "k" << "v" << QByteArray("[Task]\r\nk=v\r\n[X]\r\n");
    // The last line gets its missing break first; otherwise the new key would run into the old
    // value.
    QTest::newRow("new key after last line without break")
        << QByteArray("[Task]\r\nTitle=a") << "Task" << "k" << "v" << QByteArray("[Task]\r\nTitle=a\r\nk=v\r\n");
    QTest::newRow("new section at end")
        << QByteArray("[A]\r\nx=1\r\n") << "B" << "k" << "v" << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
    QTest::newRow("new section after text without break")
        << QByteArray("junk") << "B" << "k" << "v" << QByteArray("junk\r\n[B]\r\nk=v\r\n");
    // Reading stops at the bare key, so a value put anywhere below it would never be found.
    QTest::newRow("bare key gets its value in place")
        << QByteArray("[Task]\r\nTitle\r\nTitle=b\r\n") << "Task" << "Title" << "a"
        << QByteArray("[Task]\r\nTitle=a\r\nTitle=b\r\n");
    // The line is built anew from the file's own key name, which keeps its lower case but loses
    // the blanks around it.
    QTest::newRow("key spelling of the file kept")
        << QByteArray("[task]\r\n title = old\r\n") << "Task" << "Title" << "new"
        << QByteArray("[task]\r\ntitle=new\r\n");
    // Blanks around the value go into the file unchanged, although a later read strips them.
    QTest::newRow("value written as given")
        << QByteArray() << "Task" << "Title" << "  spaced  " << QByteArray("[Task]\r\nTitle=  spaced  \r\n");
    QTest::newRow("empty value") << QByteArray("[Task]\r\nTitle=a\r\n") << "Task" << "Title" << ""
                                 << QByteArray("[Task]\r\nTitle=\r\n");
    QTest::newRow("binary bytes of other lines kept")
        << QByteArray("\xff\x00\x01\r\n[Task]\r\n", 11) << "Task" << "k" << "v"
        << QByteArray("\xff\x00\x01\r\n[Task]\r\nk=v\r\n", 18);
    // The mark is not part of the section name, so [s] is still found behind it, and it stays at
    // the start of the file.
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf[s]\na=1\n") << "S" << "a" << "2"
                                          << QByteArray("\xef\xbb\xbf[s]\na=2\n");
    QTest::newRow("new section after a lone byte-order mark")
        << QByteArray("\xef\xbb\xbf") << "s" << "k" << "v" << QByteArray("\xef\xbb\xbf[s]\r\nk=v\r\n");
    QTest::newRow("new key takes the LF of an LF file")
        << QByteArray("[s]\na=1\n") << "s" << "b" << "2" << QByteArray("[s]\na=1\nb=2\n");
    // The file's own break is used throughout: for the one missing after a=1 and for both new
    // lines.
    QTest::newRow("new section takes the CR of a CR file")
        << QByteArray("[s]\ra=1") << "B" << "k" << "v" << QByteArray("[s]\ra=1\r[B]\rk=v\r");
    // A value ends at its NUL when read, and a rewrite replaces the whole line, so the bytes "cd"
    // go away with the old value.
    QTest::newRow("rewritten line loses what follows a NUL")
        << QByteArray("[s]\r\nk=ab\x00" "cd\r\nz=1\r\n", 19) << "s" << "k" << "x" << QByteArray("[s]\r\nk=x\r\nz=1\r\n");
}

// A file keeps one encoding that both this program and Windows read: a file
// made on Windows takes a value in Windows-1252 where it fits, and turns
// wholly into UTF-8 with a byte-order mark where it does not.
void TestProfileFile::keepsTheFilesEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("after");
    const QString noel = QString::fromUtf8("No\xc3\xabl");
    // These two characters do not exist in Windows-1252, whereas the accented letter in noel does,
    // as the byte EB.
    const QString japan = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac");
    const QByteArray bom = "\xef\xbb\xbf";
    // The lone E9 in Place is not valid UTF-8 and so marks the file as Windows-1252. Place itself
    // is never written, which lets the rows show what happens to the rest of the file.
    const QByteArray windows = "[Task]\r\nTitle=old\r\nPlace=Caf\xe9\r\n";
    QTest::newRow("Windows-1252, ASCII") << windows << "Noel" << QByteArray("[Task]\r\nTitle=Noel\r\nPlace=Caf\xe9\r\n");
    QTest::newRow("Windows-1252, fits") << windows << noel << QByteArray("[Task]\r\nTitle=No\xebl\r\nPlace=Caf\xe9\r\n");
    // The two encodings are not mixed: the mark is added and the E9 of the untouched Place line
    // turns into C3 A9 along with the new title.
    QTest::newRow("Windows-1252, does not fit")
        << windows << japan << bom + "[Task]\r\nTitle=\xe6\x97\xa5\xe6\x9c\xac\r\nPlace=Caf\xc3\xa9\r\n";
    // The only non-ASCII value is the one being replaced, so the encoding has to be judged from
    // the content before the write.
    QTest::newRow("Windows-1252 value replaced")
        << QByteArray("[Task]\r\nTitle=Caf\xe9\r\n") << noel << QByteArray("[Task]\r\nTitle=No\xebl\r\n");
    QTest::newRow("Windows-1252, euro sign fits")
        << QByteArray("[Task]\r\nTitle=Caf\xe9\r\n") << QString::fromUtf8("5 \xe2\x82\xac")
        << QByteArray("[Task]\r\nTitle=5 \x80\r\n");
    // In Windows-1252, "Ã©" is C3 A9, which would read back as "é".
    QTest::newRow("Windows-1252, would read as UTF-8")
        << windows << QString::fromUtf8("\xc3\x83\xc2\xa9")
        << bom + "[Task]\r\nTitle=\xc3\x83\xc2\xa9\r\nPlace=Caf\xc3\xa9\r\n";
    // Valid UTF-8 with a non-ASCII letter but no mark; these rows expect it to stay UTF-8 without
    // gaining one.
    const QByteArray utf8 = "[Task]\r\nTitle=old\r\nPlace=Caf\xc3\xa9\r\n";
    QTest::newRow("UTF-8, ASCII") << utf8 << "Noel" << QByteArray("[Task]\r\nTitle=Noel\r\nPlace=Caf\xc3\xa9\r\n");
    QTest::newRow("UTF-8, accented") << utf8 << noel
                                     << QByteArray("[Task]\r\nTitle=No\xc3\xabl\r\nPlace=Caf\xc3\xa9\r\n");
    QTest::newRow("UTF-8, Japanese") << utf8 << japan
                                     << QByteArray("[Task]\r\nTitle=\xe6\x97\xa5\xe6\x9c\xac\r\nPlace=Caf\xc3\xa9\r\n");
    QTest::newRow("UTF-8 with a byte-order mark, ASCII")
        << bom + utf8 << "Noel" << bom + "[Task]\r\nTitle=Noel\r\nPlace=Caf\xc3\xa9\r\n";
    QTest::newRow("UTF-8 with a byte-order mark, accented")
        << bom + utf8 << noel << bom + "[Task]\r\nTitle=No\xc3\xabl\r\nPlace=Caf\xc3\xa9\r\n";
    QTest::newRow("UTF-8 with a byte-order mark, Japanese")
        << bom + utf8 << japan << bom + "[Task]\r\nTitle=\xe6\x97\xa5\xe6\x9c\xac\r\nPlace=Caf\xc3\xa9\r\n";
    // Plain ASCII fits both encodings. A non-ASCII title goes in as UTF-8, and no mark is added.
    const QByteArray ascii = "[Task]\r\nTitle=old\r\nPlace=Cafe\r\n";
    QTest::newRow("ASCII, ASCII") << ascii << "Noel" << QByteArray("[Task]\r\nTitle=Noel\r\nPlace=Cafe\r\n");
    QTest::newRow("ASCII, accented") << ascii << noel << QByteArray("[Task]\r\nTitle=No\xc3\xabl\r\nPlace=Cafe\r\n");
    QTest::newRow("ASCII, Japanese") << ascii << japan
                                     << QByteArray("[Task]\r\nTitle=\xe6\x97\xa5\xe6\x9c\xac\r\nPlace=Cafe\r\n");
    // Mixed by an older writer: its Windows-1252 value decides.
    const QByteArray mixed = "[Task]\r\nTitle=No\xc3\xabl\r\nPlace=Caf\xe9\r\n";
    // Title already reads as this text, so nothing is written and even the mixture of encodings
    // stays.
    QTest::newRow("mixed, the same text") << mixed << noel << mixed;
    // Place's E9 makes the file count as Windows-1252, so the new title gets the single byte EB
    // although the old one was stored in two bytes.
    QTest::newRow("mixed, fits") << mixed << QString::fromUtf8("Zo\xc3\xab")
                                 << QByteArray("[Task]\r\nTitle=Zo\xeb\r\nPlace=Caf\xe9\r\n");
    QTest::newRow("mixed, does not fit")
        << mixed << japan << bom + "[Task]\r\nTitle=\xe6\x97\xa5\xe6\x9c\xac\r\nPlace=Caf\xc3\xa9\r\n";
}

void TestProfileFile::keepsTheFilesEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, title);
    QFETCH(QByteArray, after);
    DataFolderFixture folder;
    const ProfileFile file(folder.path("k.tsk"));
    writeTestFile(file.fileName(), before);
    // Taken before the write, because the bytes of Place may change when the file is converted
    // while its text must not.
    const QString place = file.readString("Task", "Place", QString());
    file.writeString("Task", "Title", title);
    QCOMPARE(readTestFile(file.fileName()), after);
    // The exact bytes were compared above; these reads show that the program also gets both texts
    // back from them.
    QCOMPARE(file.readString("Task", "Title", QString()), title);
    QCOMPARE(file.readString("Task", "Place", QString()), place);
}

void TestProfileFile::writeRules()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    DataFolderFixture folder;
    const QString path = folder.path("p.ini");
    // isNull tells "no file" from an existing empty file, which isEmpty could not do.
    if (!before.isNull())
        writeTestFile(path, before);
    ProfileFile(path).writeString(section, key, value);
    QCOMPARE(readTestFile(path), after);
}

void TestProfileFile::writesNoLineBreakFromAValue()
{
    DataFolderFixture folder;
    const ProfileFile file(folder.path("p.ini"));
    // Each CR and each LF becomes one space, so the pair after "a" leaves two. Unchanged, the text
    // would have added a section and a key of its own.
    file.writeString("Task", "Title", "a\r\n[Evil]\nKey=1\rx");
    QCOMPARE(readTestFile(file.fileName()), QByteArray("[Task]\r\nTitle=a  [Evil] Key=1 x\r\n"));
    QCOMPARE(file.readString("Evil", "Key", "none"), QString("none"));
}

// These rows ask for a value that the file already gives when read, though its bytes may differ by
// blanks or encoding. Comparing bytes alone would rewrite such files for nothing.
void TestProfileFile::writingTheSameValueLeavesTheFileUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("same bytes") << QByteArray("[Task]\nCompleted=1\n") << "Completed" << "1";
    QTest::newRow("blanks aside") << QByteArray("[Task]\r\n  k  =  old  \r\n") << "k" << "old";
    QTest::newRow("VT, FF and ^Z aside") << QByteArray("[Task]\r\nk=\vv\f\x1a") << "k" << "v";
    QTest::newRow("same text in Windows-1252") << QByteArray("[Task]\r\nTitle=Caf\xe9\r\n") << "Title"
                                               << QString::fromUtf8("Caf\xc3\xa9");
}

void TestProfileFile::writingTheSameValueLeavesTheFileUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    DataFolderFixture folder;
    const QString path = folder.path("p.ini");
    writeTestFile(path, content);
    // The word struct is needed because a function has the same name as the type.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    ProfileFile(path).writeString("Task", key, value);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A save that puts a new file in the old one's place would show another inode number, even
    // with equal bytes.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(readTestFile(path), content);
}

// Each name here, put on a line as it stands, would not read back as the same name: an equals sign
// would split the line too early, a break would start a new line, and outer blanks would be
// stripped.
void TestProfileFile::refusesNamesOneLineCannotCarry_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("key opens a section") << "B" << "[B]";
    QTest::newRow("key holds equals") << "s" << "=";
    QTest::newRow("key is a comment") << "s" << ";k";
    QTest::newRow("key with line break") << "s" << "a\nb";
    QTest::newRow("key with CR") << "s" << "a\rb";
    // Joined from pieces because a literal given as a plain C string would end at the NUL.
    QTest::newRow("key with NUL") << "s" << QString("a") + QChar(0) + "b";
    QTest::newRow("key with leading blank") << "s" << " k";
    QTest::newRow("key with trailing tab") << "s" << "k\t";
    // Reading accepts a bracket inside a section name, as the row "name up to last bracket" shows,
    // but writing does not.
    QTest::newRow("section holds a bracket") << "a]b" << "k";
    QTest::newRow("section with line break") << "a\r\nb" << "k";
    QTest::newRow("section with trailing blank") << "s " << "k";
}

void TestProfileFile::refusesNamesOneLineCannotCarry()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    DataFolderFixture folder;
    const QString path = folder.path("p.ini");
    // Both s and B exist in the file, so for rows that use them the refusal can only come from the
    // key.
    const QByteArray content("[s]\r\nk=1\r\n[B]\r\nx=2\r\n");
    writeTestFile(path, content);
    try {
        ProfileFile(path).writeString(section, key, "v");
        QFAIL("the name was written");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith("Invalid "), qPrintable(error.message()));
    }
    QCOMPARE(readTestFile(path), content);
    // The same names must be refused where there is no file yet, and the refusal must come before
    // one is created.
    QVERIFY_THROWS_EXCEPTION(AppError, ProfileFile(folder.path("new.ini")).writeString(section, key, "v"));
    QVERIFY(!QFile::exists(folder.path("new.ini")));
}

void TestProfileFile::writeKeepsPermissions()
{
    DataFolderFixture folder;
    const QString path = folder.path("p.ini");
    writeTestFile(path, "[Task]\r\n");
    // Owner read and write plus group read, a set that a newly created file would not get by
    // chance under the common settings.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ProfileFile(path).writeInteger("Task", "n", 1);
    // permissions() may report Owner flags beside the User ones, so the mask keeps only the nine
    // flags that are compared.
    const QFile::Permissions unixBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(path).permissions() & unixBits, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    QCOMPARE(readTestFile(path), QByteArray("[Task]\r\nn=1\r\n"));
}

void TestProfileFile::refusedWritesKeepTheOldFile()
{
    // Root is not held back by permission bits, so this test means something only for an ordinary
    // user. When the helper returns true, the rest is not run in this process.
    if (ranAsUnprivilegedChild())
        return;
    DataFolderFixture folder;
    const QString readOnlyFile = folder.path("ro.ini");
    writeTestFile(readOnlyFile, "[Task]\r\nTitle=old\r\n");
    QVERIFY(QFile::setPermissions(readOnlyFile, QFile::ReadOwner));
    try {
        // The folder is still writable here, so swapping in a new file would be allowed by the
        // system. The refusal therefore has to depend on the file's own permissions.
        ProfileFile(readOnlyFile).writeString("Task", "Title", "new");
        QFAIL("a read-only file was written");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + readOnlyFile);
    }
    QCOMPARE(readTestFile(readOnlyFile), QByteArray("[Task]\r\nTitle=old\r\n"));

    // A read-only folder: neither a new file nor a replacement can be made.
    QVERIFY(QDir().mkdir(folder.path("locked")));
    const QString inLocked = folder.path("locked/p.ini");
    writeTestFile(inLocked, "[Task]\r\nTitle=old\r\n");
    // Read and execute without write: entries can be listed and opened, but none can be created,
    // renamed or removed. The file inside had to be written before this.
    QVERIFY(QFile::setPermissions(folder.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(AppError, ProfileFile(inLocked).writeString("Task", "Title", "new"));
    QVERIFY_THROWS_EXCEPTION(AppError, ProfileFile(folder.path("locked/new.ini")).writeString("S", "K", "v"));
    QCOMPARE(readTestFile(inLocked), QByteArray("[Task]\r\nTitle=old\r\n"));
    // Hidden files are listed as well, so a temporary file left by a failed write would be
    // noticed.
    QCOMPARE(QDir(folder.path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"p.ini"});
    // Gives the write permission back, without which the file inside could not be deleted when the
    // folder is cleaned up.
    QVERIFY(QFile::setPermissions(folder.path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A folder in the file's place reads as missing, but a write to it must report an error instead of
// passing silently.
void TestProfileFile::writeIntoAFolderFails()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkdir(folder.path("dir.ini")));
    try {
        ProfileFile(folder.path("dir.ini")).writeString("S", "K", "v");
        QFAIL("wrote over a folder");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + folder.path("dir.ini"));
    }
    try {
        // Writing creates the file but not its folder, and the message names the full path that
        // was asked for.
        ProfileFile(folder.path("missing/p.ini")).writeString("S", "K", "v");
        QFAIL("wrote into a missing folder");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + folder.path("missing/p.ini"));
    }
}

// Runs the tests with a core application and no display. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
