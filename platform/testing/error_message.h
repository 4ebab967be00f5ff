// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"

#include <QString>
#include <functional>

namespace platform::testing {

// The message the user would read of the error `action` raises; empty when it
// raises none. An error of another type than E is not caught, so a test that
// expects one kind of error fails on any other.
template <class E = AppError>
QString errorMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& error) {
        return error.message();
    }
    return {};
}

} // namespace platform::testing
