// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QStyle>

namespace platform {

// The style's own icon of `which` (the close and the OK kinds), the same
// picture as QStyle::standardIcon gives. Where that picture is Qt's own
// (no desktop icon theme offers one, the style draws Qt's), it is made from
// the pixel tables the build took from this Qt, without reading image files.
QIcon standardIcon(QStyle::StandardPixmap which);

} // namespace platform
