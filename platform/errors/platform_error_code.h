// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The desktop platform's error number for a POSIX errno (2, 3, 4, 5, 32, 112,
// ...), the number InOutError carries. `fileName`, where given, tells a
// missing file (2) from a missing folder on its way (3).
int platformErrorCode(int posixErrno, const QString& fileName = {});

} // namespace platform
