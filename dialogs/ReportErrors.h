#pragma once

#include <functional>

// Runs one event handler. An error it raises is shown in the error box and
// ends the handler; the program runs on. Returns false when it failed.
bool runReportingErrors(const std::function<void()> &handler);

// A slot that runs a member function through runReportingErrors, for connect().
template <typename Object>
auto reportingErrors(Object *object, void (Object::*handler)())
{
    return [object, handler] { runReportingErrors([object, handler] { (object->*handler)(); }); };
}
