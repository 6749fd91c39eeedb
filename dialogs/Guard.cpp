/*
 * Runs a handler and turns an AppError or a std::exception into an error box and false; other
 * exception types pass through to the caller.
 */
#include "dialogs/Guard.h"

#include "dialogs/ErrorBox.h"
#include "store/AppError.h"

#include <exception>

bool Guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &error) {
        ShowErrorBox(error.message());
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
