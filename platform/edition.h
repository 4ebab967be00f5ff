// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

enum class Edition { Afrikaans, English };

// A text as both editions have it, Afrikaans first, so that a reader sees the
// two side by side wherever a table of them is kept. Literals are UTF-8.
struct Bilingual
{
    const char* af;
    const char* en;

    QString operator()(Edition edition) const
    {
        return QString::fromUtf8(edition == Edition::Afrikaans ? af : en);
    }
};

template <class T>
const T& byEdition(Edition edition, const T& af, const T& en)
{
    return edition == Edition::Afrikaans ? af : en;
}

} // namespace platform
