// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The real dialog host's print dialog and printer check, in a unit of their
// own with Qt's print support: only a program that prints calls this (its
// window does, as it is built) and so links and loads that library; the
// others start without it. Until it is called the host offers no printer.
void usePrintDialog();

} // namespace platform
