// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace platform {

// The dispatch boundary: runs one handler and shows any error that leaves it
// in the default error report. Handlers themselves never catch; what they did
// before the error stays done, and the program goes on.
void dispatch(const std::function<void()>& handler);

// Connects a signal to a handler of `receiver` through the dispatch boundary.
// The handler takes no arguments: the programs' handlers read their inputs
// from the window.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection onEvent(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler]() { dispatch([receiver, handler] { (receiver->*handler)(); }); });
}

} // namespace platform
