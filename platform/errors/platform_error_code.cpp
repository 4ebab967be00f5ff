// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_error_code.h"

#include <QFileInfo>

#include <cerrno>

namespace platform {

int platformErrorCode(int posixErrno, const QString& fileName)
{
    switch (posixErrno) {
    case ENOENT:
        // A missing folder on the way is a bad name, a missing last part a missing file.
        if (!fileName.isEmpty() && !QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
            return 3;
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case EROFS:
        return 19;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return 32;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 112;
    case EINVAL:
        return 123;
    case ELOOP:
        return 1921;
    case EIO:
        return 1117;
    default:
        return 31;
    }
}

} // namespace platform
