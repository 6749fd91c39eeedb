/*
 * Runs a handler and reports an AppError or a std::exception in an error box, so these do not
 * reach Qt's event loop from a slot.
 */
#include "dialogs/ReportErrors.h"

#include "dialogs/ErrorBox.h"
#include "store/AppError.h"

#include <exception>

bool runReportingErrors(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &error) {
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
