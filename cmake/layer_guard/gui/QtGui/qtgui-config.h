// SPDX-License-Identifier: GPL-3.0-or-later
// Stands first on the include path of a core library that links Qt Core
// alone: every Qt Gui header reaches this one.
#error "This core library links Qt Core alone and may not include Qt Gui: move this unit up into the window's library."
