#pragma once

#include <QLocale>
#include <QString>

// The program's texts and Qt's own (buttons, the file dialog) in the user's
// language: the first of the locale's languages that the program has a
// translation for, unless English, the language of the texts themselves,
// comes before it. Qt's texts follow the same language, so that no window
// mixes two. Data never changes with the language: the summary report, the
// task files and Config.cfg stay as they are.
namespace Translations {

// Installs the translations for the locale on the application, in place of
// any installed before. Returns the language chosen, empty for English.
QString install(const QLocale &locale = QLocale::system());

} // namespace Translations
