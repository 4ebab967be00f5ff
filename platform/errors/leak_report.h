// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <typeinfo>

namespace platform {

// Counts live instances of the record classes that a program creates and
// destroys itself, so that shutdown can report any still alive.
class LiveObjects
{
public:
    static void added(const std::type_info& type, std::size_t size);
    static void removed(const std::type_info& type);
    static int total();
    // Empty when nothing is alive; otherwise the report's text, which begins
    // "An unexpected memory leak has occurred." and lists the blocks by size
    // and class name with their number.
    static QString report();
};

inline constexpr const char* kLeakReportCaption = "Unexpected Memory Leak";

// Base of a counted record class: `class TPatient : platform::Counted<TPatient>`.
template <class T>
class Counted
{
protected:
    Counted() { LiveObjects::added(typeid(T), sizeof(T)); }
    Counted(const Counted&) { LiveObjects::added(typeid(T), sizeof(T)); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { LiveObjects::removed(typeid(T)); }
};

} // namespace platform
