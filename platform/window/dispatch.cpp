// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch.h"

#include "dialogs.h"
#include "platform/app_error.h"

#include <new>

namespace platform {

void dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const AppError& error) {
        reportError(error.message());
    } catch (const std::bad_alloc&) {
        reportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        reportError(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace platform
