// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Controls carry their designed names as object names, so that tests and
// tools find them: `auto* edit = named(new QLineEdit(page), "edtNr");`
template <class W>
W* named(W* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

} // namespace platform
