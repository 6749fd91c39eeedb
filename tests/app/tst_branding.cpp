/*
 * Takes branding from bytes to screen: blocks of settings are appended to a program image, each
 * behind a marker, the last block is extracted to i.ini, its keys are read into settings, and the
 * windows show them as title and links. The first tests check these steps one by one on byte
 * arrays and files. The later ones give DataFolder a prepared executable and build a MainWindow,
 * which does the extraction itself, so the program file must be set before the window is made. The
 * third link reaches the task dialog through the window's taskDialogLinkStyle(). The program file
 * setting outlasts a test, so cleanup() resets it.
 */
#include "GuiSupport.h"
#include "TaskDialogSaving.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "dialogs/TaskDialog.h"
#include "store/AppError.h"
#include "store/Branding.h"
#include "store/FileIo.h"

#include <QDesktopServices>
#include <QTest>

#include <sys/stat.h>
#include <QUrl>

namespace {

// An executable's bytes followed by the given blocks of settings.
QByteArray image(const QList<QByteArray> &blocks)
{
    // The literal is split after \x7f because the E of ELF is a hex digit and would otherwise be
    // read as part of the escape. The text also holds "aafkljf", the first seven bytes of the
    // marker, so a search meets a false start before any real block.
    QByteArray bytes("\x7f" "ELF and some program bytes aafkljf aafk;asd", 43);
    // An empty list gives an unbranded image, while a list with one empty block gives an image
    // that ends in a marker. Extraction treats the two differently: the first yields no i.ini, the
    // second an empty one.
    for (const QByteArray &block : blocks)
        bytes += Branding::marker() + block;
    return bytes;
}

// Receives the addresses that would otherwise go to the desktop's own handler. QDesktopServices
// calls its handler by method name, so this has to be a QObject and open() has to be a slot.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Kept in the order of the clicks, which the test compares along with the addresses.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestBranding : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void markerIsTheDistributorsMarker();
    void findsTheLastMarker_data();
    void findsTheLastMarker();
    void programImageHoldsNoBlock();
    void extractsTheLastBlock();
    void extractsWhatADistributorAppendsToTheProgram();
    void extractionFailures();
    void readsSettingsWithDefaults();
    void mainWindowTakesTheBranding();
    void unbrandedCopyShowsDefaults();
    void unreadableExecutableKeepsDesignTexts();
    void linkTextAsShown_data();
    void linkTextAsShown();
    void emptyLinkIsOneBlankWide();
    void linksOpenTheirAddresses();

private:
    // One object for the whole run, started and finished around each test function. The
    // executables and i.ini files the tests write go into its folder().
    WindowTestSetup setup_;
};

void TestBranding::init()
{
    setup_.start();
}

// Qt Test runs this after a failed test too, so a program file set by one test does not carry over
// into the next.
void TestBranding::cleanup()
{
    DataFolder::setProgramFileForTesting(QString());
    setup_.finish();
}

void TestBranding::markerIsTheDistributorsMarker()
{
    // The text is spelled out here rather than taken from Branding, because it is a contract with
    // whoever appends the blocks: a changed marker would leave existing branded copies without
    // their branding.
    QCOMPARE(Branding::marker(), QByteArray("aafkljfsdlkjdaslkjsdalkfjsdalkfjl;asdkjf"));
}

void TestBranding::findsTheLastMarker_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qsizetype>("position");
    const QByteArray marker = Branding::marker();
    QTest::newRow("no marker") << QByteArray("plain program bytes") << qsizetype(-1);
    QTest::newRow("empty") << QByteArray() << qsizetype(-1);
    QTest::newRow("one byte") << QByteArray("1") << qsizetype(-1);
    QTest::newRow("marker alone") << marker << qsizetype(0);
    QTest::newRow("at the end") << ("abc" + marker) << qsizetype(3);
    // The marker is 40 bytes long, so the third one starts at 1 + 40 + 1 + 40 + 2 = 84.
    QTest::newRow("last of three") << ("x" + marker + "1" + marker + "22" + marker + "333") << qsizetype(84);
    // The data ends one byte short of a second marker. The search has to pass over that piece and
    // go back to the whole marker at 2.
    QTest::newRow("split across the end") << ("ab" + marker + "x" + marker.left(39)) << qsizetype(2);
    QTest::newRow("only a part") << marker.left(39) << qsizetype(-1);
    // The marker itself begins with "aa", so the data starts with four of them. A search that
    // gives up its place after a partial match at 0 or 1 would miss the real start at 2.
    QTest::newRow("overlapping start") << ("aa" + marker) << qsizetype(2);
}

void TestBranding::findsTheLastMarker()
{
    QFETCH(QByteArray, data);
    QFETCH(qsizetype, position);
    QCOMPARE(Branding::findLastMarker(data), position);
    if (position >= 0)
        QVERIFY(Branding::markerAt(data, position));
    // With 39 bytes left a 40-byte marker cannot fit, so markerAt() has to refuse without reading
    // past the end. For the empty row the position is -39, which makes it a check of negative
    // positions as well.
    QVERIFY(!Branding::markerAt(data, data.size() - 39));
    QVERIFY(!Branding::markerAt(data, -1));
}

// Were the marker stored in one piece in the program, for instance as a plain string literal, an
// unbranded copy would be taken for a branded one and program bytes would be read as its settings.
// Code that needs the marker must therefore keep it out of the image in that form.
void TestBranding::programImageHoldsNoBlock()
{
    const QByteArray program = FileIo::readBytes(QStringLiteral(TODOLIST_EXECUTABLE), qint64(1) << 30);
    // Makes sure a real program was read; in a few stray bytes the marker would be missing for the
    // wrong reason.
    QVERIFY(program.size() > 10000);
    QCOMPARE(Branding::findLastMarker(program), qsizetype(-1));
}

void TestBranding::extractsTheLastBlock()
{
    const QString exe = setup_.folder().path("todolist");
    const QString ini = setup_.folder().path("i.ini");
    // The first block alone sets Link2Text, which shows further down that blocks replace one
    // another and are not merged key by key.
    writeTestFile(exe, image({"[Options]\r\nTitle=One\r\nLink2Text=Only here\r\n", "[Options]\r\nTitle=Two\r\n",
                              "[Options]\r\nTitle=Three\r\n"}));
    QVERIFY(Branding::extractBlock(exe, ini));
    QCOMPARE(readTestFile(ini), QByteArray("[Options]\r\nTitle=Three\r\n"));
    const BrandingSettings settings = Branding::readSettings(ini, "Sans");
    QCOMPARE(settings.title, QString("Three"));
    QCOMPARE(settings.links[1].text, QString()); // only an earlier block set it
    // The same block again leaves the file as it is.
    struct stat before {};
    struct stat after {};
    // The inode tells whether the file was replaced: writing a new file and renaming it over the
    // old one would give i.ini another number, even with the same contents.
    QCOMPARE(::stat(QFile::encodeName(ini).constData(), &before), 0);
    QVERIFY(Branding::extractBlock(exe, ini));
    QCOMPARE(::stat(QFile::encodeName(ini).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);

    // A marker that ends the file: an empty i.ini, every key its default.
    writeTestFile(exe, image({"[Options]\r\nTitle=Old\r\n", ""}));
    QVERIFY(Branding::extractBlock(exe, ini));
    QCOMPARE(readTestFile(ini), QByteArray());
    QCOMPARE(Branding::readSettings(ini, "Sans").title, QString());

    // No block: nothing is written, the old i.ini stays as it was.
    writeTestFile(ini, "[Options]\r\nTitle=Stale\r\n");
    writeTestFile(exe, image({}));
    // False means that no marker was found. A marker with nothing behind it, as in the step
    // before, counts as a block and returns true.
    QVERIFY(!Branding::extractBlock(exe, ini));
    QCOMPARE(readTestFile(ini), QByteArray("[Options]\r\nTitle=Stale\r\n"));
}

// The program itself, as a distributor brands it: blocks appended after its
// image, the last one counting; unbranded, nothing.
void TestBranding::extractsWhatADistributorAppendsToTheProgram()
{
    // The copy lies in the test's folder, so blocks can be appended without touching the program
    // that was built.
    const QString exe = setup_.folder().path("todolist");
    const QString ini = setup_.folder().path("i.ini");
    const QByteArray program = FileIo::readBytes(QStringLiteral(TODOLIST_EXECUTABLE), qint64(1) << 30);
    writeTestFile(exe, program);
    QVERIFY(!Branding::extractBlock(exe, ini));
    // Checked before the branded runs, since each of those creates i.ini.
    QVERIFY(!QFile::exists(ini));
    writeTestFile(exe, program + Branding::marker() + "[Options]\r\nTitle=First\r\n" + Branding::marker()
                           + "[Options]\r\nTitle=Branded\r\n");
    QVERIFY(Branding::extractBlock(exe, ini));
    QCOMPARE(readTestFile(ini), QByteArray("[Options]\r\nTitle=Branded\r\n"));
    // A marker right where the image ends.
    writeTestFile(exe, program + Branding::marker());
    QVERIFY(Branding::extractBlock(exe, ini));
    QCOMPARE(readTestFile(ini), QByteArray());
}

// The two ends of the copy fail in turn, first the executable that is read and then the i.ini that
// is written. Both have to arrive as an AppError that names the file and the system's reason,
// because the window shows this message to the user.
void TestBranding::extractionFailures()
{
    const QString exe = setup_.folder().path("todolist");
    try {
        Branding::extractBlock(exe, setup_.folder().path("i.ini"));
        // Reached only if nothing was thrown; without it a missing exception would let the test
        // pass.
        QFAIL("read a missing executable");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot open file \"" + exe + "\". No such file or directory");
    }
    writeTestFile(exe, image({"[Options]\r\n"}));
    // A folder under the name of i.ini makes the write fail whatever the user's rights are, which
    // a read-only file would not do for root.
    QVERIFY(QDir().mkdir(setup_.folder().path("i.ini")));
    try {
        Branding::extractBlock(exe, setup_.folder().path("i.ini"));
        QFAIL("wrote over a folder");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot create file \"" + setup_.folder().path("i.ini") + "\". Is a directory");
    }
}

// Link 1 has well-formed values, link 2 has values that cannot be read, and link 3 has little more
// than flags. A bad value falls back to the default of its own key and leaves the others alone, so
// "big" gives size 12 and "x" gives top 12.
void TestBranding::readsSettingsWithDefaults()
{
    const QString ini = setup_.folder().path("i.ini");
    writeTestFile(ini, "[Options]\r\nTitle=My Tasks\r\nLink1Text=One\r\nLink1Link=https://example.org/\r\n"
                       "Link1FontName=Serif\r\nLink1FontColor=255\r\nLink1FontSize=8\r\nLink1FontBold=1\r\n"
                       "Link1FontUnderline=1\r\nLink1Top=3\r\nLink1Left=$10\r\n"
                       "Link2FontColor=red\r\nLink2FontSize=big\r\nLink2FontItalic=yes\r\nLink2Top=x\r\n"
                       "Link3FontStrick=1\r\nLink3FontItalic=-1\r\n");
    const BrandingSettings settings = Branding::readSettings(ini, "MS Sans Serif");
    QCOMPARE(settings.title, QString("My Tasks"));
    const LinkStyle &one = settings.links[0];
    QCOMPARE(one.text, QString("One"));
    QCOMPARE(one.address, QString("https://example.org/"));
    QCOMPARE(one.fontName, QString("Serif"));
    // Colors are numbers with red in the lowest byte: 255 is pure red, and the default 0x00FF0000
    // is blue, not red as in the usual RGB order.
    QCOMPARE(one.color, quint32(255));
    QCOMPARE(one.fontSize, 8);
    QVERIFY(one.bold && one.underline && !one.italic && !one.strikeout);
    QCOMPARE(one.top, 3);
    QCOMPARE(one.left, 16);
    const LinkStyle &two = settings.links[1];
    // Link2FontName is missing, so the family passed to readSettings() is used.
    QCOMPARE(two.fontName, QString("MS Sans Serif"));
    QCOMPARE(two.color, quint32(0x00FF0000));
    QCOMPARE(two.fontSize, 12);
    QVERIFY(!two.bold && !two.italic && !two.underline && !two.strikeout);
    QCOMPARE(two.top, 12);
    QCOMPARE(two.left, 16);
    const LinkStyle &three = settings.links[2];
    // Flags are numbers, and one other than zero turns the style on: -1 makes link 3 italic, while
    // the word "yes" left link 2 upright.
    QVERIFY(three.strikeout && three.italic && !three.bold && !three.underline);
}

// Follows one block into both places that show it. Link 1 sets nearly every key, link 2 only its
// text and so shows the defaults, and link 3 is carried on to a task dialog.
void TestBranding::mainWindowTakesTheBranding()
{
    const QString exe = setup_.folder().path("todolist");
    writeTestFile(exe, image({"[Options]\r\nTitle=Old title\r\n",
                              "[Options]\r\nTitle=Branded Tasks\r\nLink1Text=Visit &us\r\nLink1FontColor=255\r\n"
                              "Link1FontSize=8\r\nLink1FontBold=1\r\nLink1FontUnderline=1\r\nLink1Top=5\r\n"
                              "Link1Left=30\r\nLink2Text=Two\r\nLink3Text=Three\r\nLink3FontName=Serif\r\n"
                              "Link3FontColor=32768\r\nLink3FontSize=14\r\nLink3FontStrick=1\r\nLink3Top=20\r\n"
                              "Link3Left=40\r\nLink3Link=todolist-test://three\r\n"}));
    // Has to come before the window is made, as the constructor already extracts and applies the
    // branding.
    DataFolder::setProgramFileForTesting(exe);
    MainWindow window(testFolder(), testClock());
    QCOMPARE(window.windowTitle(), QString("Branded Tasks"));
    // With texts, the links' panel is as designed.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(find<QWidget>(&window, "linkPanel")->isVisible());
    QCOMPARE(find<QWidget>(&window, "linkPanel")->height(), 57);
    QCOMPARE(readTestFile(setup_.folder().path("i.ini")).left(9), QByteArray("[Options]"));
    const LinkLabel *one = find<LinkLabel>(&window, "link1Label");
    // The label keeps the text as written, ampersand included; the access key is resolved only
    // when the text is drawn or measured.
    QCOMPARE(one->text(), QString("Visit &us"));
    QCOMPARE(one->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(one->font().pointSize(), 8);
    QVERIFY(one->font().bold() && one->font().underline() && !one->font().italic() && !one->font().strikeOut());
    QCOMPARE(one->pos(), QPoint(30, 5));
    // The label is sized to its text in the branded font, so the clickable area follows the size
    // and weight from i.ini.
    QCOMPARE(one->size(), one->sizeHint());
    const LinkLabel *two = find<LinkLabel>(&window, "link2Label");
    QCOMPARE(two->text(), QString("Two"));
    QVERIFY(!two->font().underline()); // no style keys: plain, not underlined as designed
    QCOMPARE(two->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(two->font().pointSize(), 12);
    QCOMPARE(two->pos(), QPoint(16, 12));

    // Declared before the dialog and so destroyed after it, which keeps it alive for as long as
    // the dialog may use what save() returned.
    TaskDialogSaving saving(testStore());
    TaskDialog dialog(testStore(), testSettings(), saving.save());
    dialog.setLinkStyle(window.taskDialogLinkStyle());
    const LinkLabel *three = dialog.link3Label();
    QCOMPARE(three->text(), QString("Three"));
    QCOMPARE(three->font().family(), QString("Serif"));
    QCOMPARE(three->font().pointSize(), 14);
    QVERIFY(three->font().strikeOut() && !three->font().underline());
    // 32768 is 0x8000, which puts 128 into the middle byte, green.
    QCOMPARE(three->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QCOMPARE(three->pos(), QPoint(40, 20));
}

// An executable that can be read but holds no block still counts as an answer: the designed texts
// give way to defaults, with no title, empty links in 12 point blue and no i.ini. An executable
// that cannot be read leaves the designed texts standing instead.
void TestBranding::unbrandedCopyShowsDefaults()
{
    const QString exe = setup_.folder().path("todolist");
    writeTestFile(exe, image({}));
    DataFolder::setProgramFileForTesting(exe);
    MainWindow window(testFolder(), testClock());
    QCOMPARE(window.windowTitle(), QString());
    QVERIFY(!QFile::exists(setup_.folder().path("i.ini")));
    // Links without text show nothing, and their panel takes no room.
    QVERIFY(!find<QWidget>(&window, "linkPanel")->isVisibleTo(&window));
    for (const char *name : {"link1Label", "link2Label"}) {
        const LinkLabel *link = find<LinkLabel>(&window, name);
        QCOMPARE(link->text(), QString());
        QCOMPARE(link->font().family(), window.font().family());
        QCOMPARE(link->font().pointSize(), 12);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->pos(), QPoint(16, 12));
    }
    TaskDialogSaving saving(testStore());
    TaskDialog dialog(testStore(), testSettings(), saving.save());
    dialog.setLinkStyle(window.taskDialogLinkStyle());
    QCOMPARE(dialog.link3Label()->text(), QString());
    QCOMPARE(dialog.link3Label()->pos(), QPoint(16, 12));
}

void TestBranding::unreadableExecutableKeepsDesignTexts()
{
    DataFolder::setProgramFileForTesting(setup_.folder().path("missing-program"));
    MainWindow window(testFolder(), testClock());
    // The error is reported while the window is being constructed, so the record is already there
    // to take.
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The box shows the AppError's message with a full stop added.
    QCOMPARE(shown[0].text, "Cannot open file \"" + setup_.folder().path("missing-program") + "\". No such file or directory.");
    QCOMPARE(window.windowTitle(), QString("Will be changed by master app"));
    QCOMPARE(find<LinkLabel>(&window, "link1Label")->text(),
             QString("Link One, Font, Color, Position will be set by master app"));
    // In the design link 2 stands at 16,36. The default of 16,12 would mean that settings had been
    // applied after all.
    QCOMPARE(find<LinkLabel>(&window, "link2Label")->pos(), QPoint(16, 36));
    QVERIFY(find<QWidget>(&window, "linkPanel")->isVisibleTo(&window));
    // The task dialogs take the holder as it was: empty, 8 point, at 0,0.
    TaskDialogSaving saving(testStore());
    TaskDialog dialog(testStore(), testSettings(), saving.save());
    dialog.setLinkStyle(window.taskDialogLinkStyle());
    QCOMPARE(dialog.link3Label()->text(), QString());
    QCOMPARE(dialog.link3Label()->font().pointSize(), 8);
    QCOMPARE(dialog.link3Label()->pos(), QPoint(0, 0));
}

void TestBranding::linkTextAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Visit us" << "Visit us";
    QTest::newRow("access key") << "Visit &us" << "Visit us";
    QTest::newRow("doubled") << "Tom && Jerry" << "Tom & Jerry";
    QTest::newRow("trailing") << "end&" << "end&";
    // Read from the left, the first two ampersands make one shown ampersand and the third marks b
    // as the access key, which leaves "a&b".
    QTest::newRow("three") << "a&&&b" << "a&b";
}

void TestBranding::linkTextAsShown()
{
    QFETCH(QString, text);
    // The leading :: is needed because this test has the same name as the function it calls and
    // would otherwise hide it.
    QTEST(::linkTextAsShown(text), "shown");
}

// Width follows the text as shown, so a doubled ampersand counts once. An empty label keeps the
// width of a blank and can still be clicked.
void TestBranding::emptyLinkIsOneBlankWide()
{
    LinkLabel link;
    link.setText(QString());
    QCOMPARE(link.width(), link.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    link.setText("Tom && Jerry");
    QCOMPARE(link.width(), link.fontMetrics().horizontalAdvance("Tom & Jerry"));
}

void TestBranding::linksOpenTheirAddresses()
{
    const QString exe = setup_.folder().path("todolist");
    // Link 2 gets an address but no text, which is the case of the blank yet working link below.
    writeTestFile(exe, image({"[Options]\r\nLink1Text=One\r\nLink1Link=todolist-test://one\r\n"
                              "Link2Link=todolist-test://two\r\nLink3Text=Three\r\n"
                              "Link3Link=todolist-test://three\r\n"}));
    DataFolder::setProgramFileForTesting(exe);
    UrlCatcher catcher;
    // The handler is registered for a scheme of the test's own, so the clicks reach the catcher
    // and no browser is started.
    QDesktopServices::setUrlHandler("todolist-test", &catcher, "open");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(find<LinkLabel>(&window, "link1Label"), Qt::LeftButton);
    // An empty link is still a blank wide in its font, from the window's
    // first frame on, and opens its address.
    auto *empty = find<LinkLabel>(&window, "link2Label");
    const QSize blank = empty->fontMetrics().size(Qt::TextShowMnemonic, " ");
    QVERIFY(blank.width() > 0);
    // Waits, because the layout may settle the label's size a little after the window is exposed.
    QTRY_COMPARE(empty->size(), blank);
    QTest::mouseClick(empty, Qt::LeftButton);
    TaskDialogSaving saving(testStore());
    TaskDialog dialog(testStore(), testSettings(), saving.save());
    dialog.setLinkStyle(window.taskDialogLinkStyle());
    dialog.show();
    QTest::mouseClick(dialog.link3Label(), Qt::LeftButton);
    // Taken back before the comparison, which leaves the function when it fails and would then
    // skip this line.
    QDesktopServices::unsetUrlHandler("todolist-test");
    QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("todolist-test://one"), QUrl("todolist-test://two"),
                                          QUrl("todolist-test://three")}));
}

// Classes with Q_OBJECT are defined in this .cpp itself, so the moc output has to be included
// below them.
QTEST_MAIN(TestBranding)
#include "tst_branding.moc"
