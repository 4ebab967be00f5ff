// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <type_traits>

namespace platform {

enum class Edition { Afrikaans, English };

// A value as both editions have it, Afrikaans first, so that a reader sees the
// two side by side wherever a table of them is kept: texts, names, fonts,
// geometry. Calling it with an edition gives that edition's value; texts are
// kept as UTF-8 literals (so a table can be constexpr) and come out as QString.
template <class T>
struct PerEdition
{
    T af;
    T en;

    decltype(auto) operator()(Edition edition) const
    {
        const T& value = edition == Edition::Afrikaans ? af : en;
        if constexpr (std::is_same_v<T, const char*>)
            return QString::fromUtf8(value);
        else
            return value;
    }
};

// The commonest row of an edition table: one text in both languages.
using EditionText = PerEdition<const char*>;

} // namespace platform
