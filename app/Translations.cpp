/*
 * Picks the first of the locale's languages that has a program translation and installs it
 * together with Qt's own. install() first takes out what an earlier call put in, which installed()
 * remembers for the whole process.
 */
#include "app/Translations.h"

#include "store/DataFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

namespace Translations {

namespace {

QList<QPointer<QTranslator>> &installed()
{
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

void removeInstalled()
{
    // The list is emptied as it is taken. The translators belong to the application object, so a
    // pointer is null where that has already deleted its translator.
    for (const QPointer<QTranslator> &translator : std::exchange(installed(), {})) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

// An installed copy's translations lie with its other shared files; a lone
// portable copy has those built into it.
QStringList programFolders()
{
    return {DataFolder::programFolder() + QStringLiteral(TODOLIST_TRANSLATIONS_FROM_BIN), QStringLiteral(":/i18n")};
}

bool isEnglish(const QString &language)
{
    return language == QLatin1String("C") || language.section(QLatin1Char('_'), 0, 0) == QLatin1String("en");
}

// "de_AT" finds "<name>_de_AT.qm" or else "<name>_de.qm".
QTranslator *load(const QString &name, const QStringList &folders)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders) {
        if (translator->load(name, folder))
            return translator;
    }
    delete translator;
    return nullptr;
}

} // namespace

QString install(const QLocale &locale)
{
    removeInstalled();
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // With "en_GB" before "de_DE" the search ends here, and the built-in English texts stay
        // even though German could be loaded.
        if (isEnglish(language))
            return {};
        QTranslator *program = load(QStringLiteral("todolist_") + language, programFolders());
        if (!program)
            continue;
        // May be null: the program's translation is then installed alone.
        QTranslator *qt = load(QStringLiteral("qtbase_") + language,
                               {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
        for (QTranslator *translator : {program, qt}) {
            if (translator && QCoreApplication::installTranslator(translator))
                installed().append(translator);
        }
        // This is the language of the file found, so "de_AT" may give "de".
        return program->language();
    }
    return {};
}

} // namespace Translations
