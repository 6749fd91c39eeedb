/*
 * Checks the program's translations from two sides: windows and dialogs built while a language is
 * installed, and the .ts files themselves, read as XML and compared with what lupdate extracts
 * from the sources. Tests over all languages take their rows from the .ts files in the source
 * folder, so a new file joins them by itself. The installed language is shared by the whole
 * process, so a test installs it before it builds the windows it looks at, and cleanup puts the C
 * locale back for the next row.
 */
#include "GuiSupport.h"
#include "TaskDialogSaving.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/Translations.h"
#include "dialogs/ScheduleDialog.h"
#include "dialogs/SummaryWindow.h"
#include "dialogs/TaskDialog.h"
#include "store/SummaryReport.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"
#include "tasklist/TaskListModel.h"
#include "widgets/MessageBox.h"
#include "widgets/PlainTextWrap.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One file name serves to write the task, load it in the dialog and read back what OK saved.
const QString kKey = QStringLiteral("20240315093012045.tsk");

QString tsFile(const QString &language)
{
    return QStringLiteral(TODOLIST_SOURCE_DIR "/translations/todolist_%1.ts").arg(language);
}

// Every language the program has a .ts file for.
QStringList languages()
{
    QStringList found;
    for (const QString &name : QDir(QStringLiteral(TODOLIST_SOURCE_DIR "/translations"))
                                   .entryList({QStringLiteral("todolist_*.ts")}, QDir::Files, QDir::Name))
        found.append(name.mid(9).chopped(3));
    return found;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result.append(action->text());
    return result;
}

// Placeholders (%1, %2, ...) in the order of their numbers, and the
// accelerator marks ("&" before a letter; "&&" is a plain "&").
QStringList placeholders(const QString &text)
{
    QStringList found;
    // Matches a single digit and not "%n", which is why everyTextIsTranslated turns "%n" into "%0"
    // before it calls this.
    static const QRegularExpression number(QStringLiteral("%\\d"));
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        found.append(match.captured());
    // Sorted because a translation may put its placeholders in another order: "%2: %1" and "%1
    // (%2)" both give %1, %2. Repeats stay in the list, so using %1 twice instead of once is a
    // difference.
    found.sort();
    return found;
}

int accelerators(const QString &text)
{
    // "&&" goes first so that its two characters are not counted: "Save && &Close" has one mark.
    // The removal works on a copy, as it changes the string in place.
    return int(QString(text).remove(QStringLiteral("&&")).count(QLatin1Char('&')));
}

struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or one for each plural form
    // The type attribute of the translation element: empty for a finished text, "unfinished" for
    // one still to do.
    QString type;
};

// Walks the file once and fills the newest message as its child elements come by. An unreadable
// file and broken XML both give an empty list, so callers need just one check; `language` is set
// only when the TS element is reached.
QList<Message> readTs(const QString &path, QString *language)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS")) {
            *language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            // Stays in force for the messages that follow, until the next context brings its own
            // name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Only the context is known here; source, type and translations are filled in through
            // last(), so this must come before them.
            messages.append({context, {}, {}, {}});
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Read before the inner loop moves on, since attributes() speaks of the current
            // element only.
            messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            // Plain text, or a numerusform element for each plural form.
            QString text;
            // Reads up to the closing translation tag. With plural forms, `text` gathers just the
            // white space between the numerusform elements, as readElementText takes the words
            // themselves.
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::Characters)
                    text += xml.text();
                else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("numerusform"))
                    messages.last().translations.append(xml.readElementText());
                else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("translation"))
                    break;
            }
            // No plural forms: the plain text is the one translation. An empty element gives one
            // empty string, which everyTextIsTranslated then refuses.
            if (messages.last().translations.isEmpty())
                messages.last().translations.append(text);
        }
    }
    // atEnd() is also true after a parse error, so the loop may have stopped halfway; a partial
    // list must not pass for a whole file.
    return xml.hasError() ? QList<Message>{} : messages;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shownInTheUsersLanguage_data();
    void shownInTheUsersLanguage();
    void textsFitTheirPlaces_data();
    void textsFitTheirPlaces();
    void shortcutsAreTheSameInEveryLanguage_data();
    void shortcutsAreTheSameInEveryLanguage();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void translationsFollowTheSources();

private:
    WindowTestSetup setup_;
};

void TestTranslations::init()
{
    setup_.start();
}

// Runs after every data row, even one that failed and returned early, so no language is carried
// over into the next row.
void TestTranslations::cleanup()
{
    Translations::install(QLocale::c());
    setup_.finish();
}

void TestTranslations::shownInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    // What Translations::install must return: the language found, not the locale asked for, so
    // de_CH expects "de". Empty means the program keeps its English texts.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("quitButtons");
    // Kept apart from quitButtons because these come from Qt's own message box, whose texts Qt
    // translates, not the program.
    QTest::addColumn<QStringList>("qtButtons");
    QTest::addColumn<QString>("high");
    QTest::newRow("German") << "de_DE" << "de" << QStringList{"Aufgaben", "Ansicht", "Übersicht", "Erinnerung"}
                            << QStringList{"&Ja", "&Nein"} << QStringList{"&Ja", "&Nein"} << "Hoch";
    QTest::newRow("Swiss German finds German")
        << "de_CH" << "de" << QStringList{"Aufgaben", "Ansicht", "Übersicht", "Erinnerung"}
        << QStringList{"&Ja", "&Nein"} << QStringList{"&Ja", "&Nein"} << "Hoch";
    QTest::newRow("French") << "fr_FR" << "fr" << QStringList{"Tâches", "Affichage", "Résumé", "Rappel"}
                            << QStringList{"&Oui", "&Non"} << QStringList{"&Oui", "&Non"} << "Haute";
    QTest::newRow("Spanish") << "es_ES" << "es" << QStringList{"Tareas", "Ver", "Resumen", "Recordatorio"}
                             << QStringList{"&Sí", "&No"} << QStringList{"&Sí", "&No"} << "Alta";
    // Qt has Italian texts, the program has none: no window mixes the two.
    QTest::newRow("Italian, not translated")
        << "it_IT" << "" << QStringList{"Tasks", "View", "Summary", "Schedule"} << QStringList{"&Yes", "&No"}
        << QStringList{"&Yes", "&No"} << "High";
    QTest::newRow("English") << "en_GB" << "" << QStringList{"Tasks", "View", "Summary", "Schedule"}
                             << QStringList{"&Yes", "&No"} << QStringList{"&Yes", "&No"} << "High";
}

void TestTranslations::shownInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, high);
    // Stored with the English word "High"; the list and the dialog must show it translated, while
    // the file and the report keep their own wording.
    testStore().writeTask({kKey, "Call the printer service", false, "High"}, "Ask for Monday\nRoom 4");
    QTEST(Translations::install(QLocale(locale)), "language");

    MainWindow window(testFolder(), testClock());
    QTEST(texts(window.menuBar()->actions()), "menus");
    const QModelIndex priority = window.taskModel()->index(0, TaskListModel::PriorityColumn);
    QCOMPARE(priority.data().toString(), high);
    // Closing must be refused and exactly one question recorded; its buttons are then compared
    // with the row.
    QVERIFY(!window.close());
    const QList<MessageBox::Record> asked = MessageBox::takeShownForTesting();
    QCOMPARE(asked.size(), 1);
    QTEST(asked[0].buttons, "quitButtons");

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The box need not be shown, as its standard buttons have their texts once they are set. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QTEST((QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()}), "qtButtons");

    // The task dialog shows the priority in the language, and writes it as
    // the files have always named it.
    {
        // Declared before the dialog that is given its save(), so it is destroyed after it.
        TaskDialogSaving saving(testStore());
        TaskDialog dialog(testStore(), testSettings(), saving.save());
        dialog.loadTask(kKey);
        dialog.show();
        QCOMPARE(find<QComboBox>(&dialog, "priorityCombo")->currentText(), high);
        find<QPushButton>(&dialog, "okButton")->click();
    }
    QVERIFY(readTestFile(testStore().filePath(kKey)).contains("\r\nPriority=High\r\n"));

    // The report is data that other tools read: its words never change.
    const QByteArray report = "Task Title: Call the printer service\r\n"
                              "Task Status: PENDING\r\n"
                              "Task Priority: HIGH\r\n"
                              "Tasks Details:\r\n"
                              "Ask for Monday\r\n"
                              "Room 4\r\n"
                              + QByteArray(44, '*') + "\r\n\r\n";
    QCOMPARE(SummaryReport::build(testStore()), report);
    SummaryWindow summary(testStore());
    // The editor's text is turned back into file bytes, so the window can be held to the same
    // bytes as the report.
    QCOMPARE(TextLines::fileBytesFromEditor(plainTextAsShown(find<QPlainTextEdit>(&summary, "reportEdit"))), report);
}

void TestTranslations::textsFitTheirPlaces_data()
{
    QTest::addColumn<QString>("locale");
    // English has no .ts file, so languages() does not list it and it needs a row of its own.
    QTest::newRow("English") << "en_GB";
    for (const QString &language : languages())
        QTest::newRow(qPrintable(language)) << language;
}

// Controls grow with their texts: in every language each is whole, inside
// its window and, where placed by hand, clear of the others. The list's
// headers are not cut off either.
void TestTranslations::textsFitTheirPlaces()
{
    QFETCH(QString, locale);
    Translations::install(QLocale(locale));
    TaskDialogSaving saving(testStore());
    TaskDialog task(testStore(), testSettings(), saving.save());
    ScheduleDialog schedule(testSettings());
    SummaryWindow summary(testStore());
    for (QDialog *dialog : std::initializer_list<QDialog *>{&task, &schedule, &summary}) {
        dialog->show();
        // Sizes are measured only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            QWidget *parent = control->parentWidget();
            auto *label = qobject_cast<QLabel *>(control);
            // Only labels and buttons are measured; other controls are passed over here, but still
            // count as neighbours in the overlap check below.
            const bool hasText = label || qobject_cast<QAbstractButton *>(control);
            if (!hasText || !control->isVisible())
                continue;
            const QString what = dialog->objectName() + '/' + control->objectName();
            // geometry() is in the parent's coordinates, so it is held against the direct parent,
            // which may be a container inside the dialog.
            QVERIFY2(parent->rect().contains(control->geometry()), qPrintable(what + " reaches out of its window"));
            // Nothing is cut: a line of text gets its whole width, wrapped text its height.
            if (label && label->wordWrap())
                QVERIFY2(control->height() >= control->heightForWidth(control->width()), qPrintable(what + " is cut"));
            else
                QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(what + " is cut"));
            if (parent->layout())
                continue; // a layout keeps its controls apart
            for (QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // A child that is a window has its geometry in screen coordinates, which cannot be
                // compared. Controls that merely touch pass: one over x 0 to 9 and one over 10 to
                // 19 do not intersect.
                if (other != control && other->isVisible() && !other->isWindow())
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(what + " covers " + other->objectName()));
            }
        }
        dialog->hide();
    }
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHeaderView *header = find<QTableView>(&window, "taskList")->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < window.taskModel()->columnCount(); ++column) {
        const QString text = window.taskModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // The margin counts on both sides: with a margin of 4, a text 60 pixels wide needs a
        // section of at least 68.
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(text) + 2 * margin,
                 qPrintable(text));
    }
}

void TestTranslations::shortcutsAreTheSameInEveryLanguage_data()
{
    QTest::addColumn<QString>("locale");
    for (const QString &language : languages())
        QTest::newRow(qPrintable(language)) << language;
}

// The keys are Qt's own, never a translated text: each command has the same
// keys in every language, and they work.
void TestTranslations::shortcutsAreTheSameInEveryLanguage()
{
    QFETCH(QString, locale);
    // Gives "objectName=keys" for each action that has keys. Object names and the portable key
    // names do not change with the language, and sorting makes two windows comparable whatever
    // order their actions are found in.
    const auto shortcuts = [](const MainWindow &window) {
        QStringList keys;
        for (const QAction *action : window.findChildren<QAction *>()) {
            if (!action->shortcuts().isEmpty())
                keys.append(action->objectName() + '=' + QKeySequence::listToString(action->shortcuts()));
        }
        keys.sort();
        return keys;
    };
    QStringList english;
    {
        // Built before install, so this window is the English measure for the translated one.
        MainWindow window(testFolder(), testClock());
        english = shortcuts(window);
    }
    // Keeps two empty lists from passing as equal. A command that gains or loses its keys changes
    // this number.
    QCOMPARE(english.size(), 8);
    // Together with the menu check below, proves that a translation is in use; otherwise English
    // would be compared with English.
    QVERIFY(!Translations::install(QLocale(locale)).isEmpty());
    MainWindow window(testFolder(), testClock());
    QVERIFY(window.menuBar()->actions().first()->text() != "Tasks");
    QCOMPARE(shortcuts(window), english);
    window.show();
    // Shortcuts and focusWidget() both depend on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence("Ctrl+F"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("filterEdit"));
    // Sent to the filter field, which has the focus by now, so the command must work while the
    // user is typing there.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+H"));
    QVERIFY(find<QAction>(&window, "hideCompletedAction")->isChecked());
}

void TestTranslations::everyTextIsTranslated_data()
{
    // The exact list, so a lost .ts file cannot quietly take its row away with it. Adding a
    // language means adding it here, in name order.
    QCOMPARE(languages(), (QStringList{"de", "es", "fr"}));
    QTest::addColumn<QString>("language");
    for (const QString &language : languages())
        QTest::newRow(qPrintable(language)) << language;
}

void TestTranslations::everyTextIsTranslated()
{
    QFETCH(QString, language);
    QString declared;
    const QList<Message> messages = readTs(tsFile(language), &declared);
    QVERIFY2(!messages.isEmpty(), qPrintable(tsFile(language)));
    // The language declared inside the file must agree with the one in its name.
    QCOMPARE(declared, language);
    for (const Message &message : messages) {
        const QString what = message.context + ": " + message.source;
        // Any type at all is refused, so an unfinished text fails even when it has words.
        QVERIFY2(message.type.isEmpty(), qPrintable(what + " is " + message.type));
        QVERIFY2(!message.translations.isEmpty(), qPrintable(what + " has no translation"));
        for (const QString &translation : message.translations) {
            QVERIFY2(!translation.isEmpty(), qPrintable(what + " has no translation"));
            // Makes the count visible to placeholders(): "%n tasks" becomes "%0 tasks" and gives
            // %0. Each plural form must therefore keep its "%n" too.
            const QString source = QString(message.source).replace(QStringLiteral("%n"), QStringLiteral("%0"));
            QVERIFY2(placeholders(QString(translation).replace(QStringLiteral("%n"), QStringLiteral("%0")))
                         == placeholders(source),
                     qPrintable(what + " loses or adds a placeholder"));
            // Only the number of marks must agree, not the letter: "&Yes" and "&Ja" have one each.
            QVERIFY2(accelerators(translation) == accelerators(message.source),
                     qPrintable(what + " loses or adds an accelerator"));
        }
    }
}

// What lupdate finds in the sources is in every .ts file already: no text
// is new, none has gone.
void TestTranslations::translationsFollowTheSources()
{
    // lupdate writes into the files it is given, so it works on copies and the source folder stays
    // as it is.
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    // Without locations, code that merely moved makes no difference; with -no-obsolete, a text
    // that has gone is dropped from the copy and so shows. "-ts" stays last, because the copies
    // appended below are its files.
    QStringList arguments{"-silent", "-I", ".", "-locations", "none", "-no-obsolete",
                          "store", "caldav", "widgets", "tasklist", "dialogs", "desktop", "app", "-ts"};
    for (const QString &language : languages()) {
        const QString copy = copies.filePath(QFileInfo(tsFile(language)).fileName());
        QVERIFY(QFile::copy(tsFile(language), copy));
        arguments.append(copy);
    }
    QProcess lupdate;
    // The folders among the arguments are relative to the source folder.
    lupdate.setWorkingDirectory(QStringLiteral(TODOLIST_SOURCE_DIR));
    // Brings error output into readAll(), which is the failure message below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TODOLIST_LUPDATE), arguments);
    QVERIFY(lupdate.waitForFinished(120000));
    // The exit code means something only after a normal exit, so that is asked first.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, lupdate.readAll().constData());
    for (const QString &language : languages()) {
        const QString copy = copies.filePath(QFileInfo(tsFile(language)).fileName());
        // Compared byte for byte: a single new text, added to the copy as unfinished, is enough to
        // fail.
        QVERIFY2(readTestFile(copy) == readTestFile(tsFile(language)),
                 qPrintable(tsFile(language) + " differs from the sources: cmake --build build --target "
                                               "update_translations, then translate what is unfinished"));
    }
}

// Makes the QApplication that the windows and dialogs need.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
