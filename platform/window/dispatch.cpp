// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch.h"

#include "dialogs.h"
#include "platform/errors/app_error.h"
#include "platform/wait/wait.h"
#include "window_wait.h"

#include <new>

namespace platform {

namespace {
int gDepth = 0; // handlers running, one inside another (a grid's report inside a command)

struct Depth
{
    Depth() { ++gDepth; }
    ~Depth() { --gDepth; }
};

void run(const std::function<void()>& handler)
{
    const Depth depth;
    try {
        handler();
    } catch (const ClosedDuringWait&) {
        // The window closes below; what waited has nothing to tell.
    } catch (const AppError& error) {
        reportError(error.message());
    } catch (const std::bad_alloc&) {
        reportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        reportError(QString::fromLocal8Bit(error.what()));
    }
}
} // namespace

// A close asked during a wait is carried out once the outermost handler has
// ended, so that nothing of the handler runs on in a closed window.
void dispatch(const std::function<void()>& handler)
{
    run(handler);
    if (gDepth == 0)
        closeWhereAskedDuringWait();
}

} // namespace platform
