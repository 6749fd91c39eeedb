#pragma once

#include <functional>

// Runs one event handler. An error it raises is shown in the error box and
// ends the handler; the program runs on. Returns false when it failed.
bool Guarded(const std::function<void()> &handler);

// A slot that runs a member function through Guarded, for connect().
template <typename Object>
auto Guard(Object *object, void (Object::*handler)())
{
    return [object, handler] { Guarded([object, handler] { (object->*handler)(); }); };
}
