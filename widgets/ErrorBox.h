#pragma once

#include <QString>

#include <functional>

// The program's name as the error box and the taskbar show it: the
// executable's file name up to its first ".", lower case after the first
// character.
QString applicationTitle();
QString applicationTitleFor(const QString &executablePath);

// The message as shown: a full stop is added when it ends in a character that
// sorts after ".", such as a letter or a digit.
QString errorBoxText(const QString &message);

// The one place errors reach the user: a modal box with the stop icon.
void showErrorBox(const QString &message);

// Runs one event handler. An error it raises is shown in the error box and
// ends the handler; the program runs on. Returns false when it failed.
bool runReportingErrors(const std::function<void()> &handler);

// A slot that runs a member function through runReportingErrors, for connect().
template <typename Object>
auto reportingErrors(Object *object, void (Object::*handler)())
{
    return [object, handler] { runReportingErrors([object, handler] { (object->*handler)(); }); };
}
