// SPDX-License-Identifier: GPL-3.0-or-later
// Stands first on a core library's include path: every Qt Widgets header
// reaches this one, so a core that includes a widget does not build.
#error "A core library may not include Qt Widgets: move this unit up into the window's library."
