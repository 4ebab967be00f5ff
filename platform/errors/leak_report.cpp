// SPDX-License-Identifier: GPL-3.0-or-later
#include "leak_report.h"

#include <QMap>
#include <QMutex>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeindex>

namespace platform {

namespace {

// Counts the live objects of each class and words the leak report from the counts. added() and
// removed() move a class's tally in one registry for the whole process, and total() and report()
// read it. Each of the four holds the registry's mutex throughout, so counted objects may come and
// go on several threads.
struct Tally
{
    QString name;
    std::size_t size = 0;
    int live = 0;
};

struct Registry
{
    QMutex mutex;
    std::map<std::type_index, Tally> tallies;
};

// Built on first use, so that counted objects made during static initialisation find it ready.
Registry& registry()
{
    static Registry r;
    return r;
}

QString className(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle() allocates its result with malloc(), so free() must release it. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    const QString qualified = QString::fromLatin1(status == 0 && name ? name.get() : type.name());
    // The report names a class as its program declares it (TPatient), not by
    // the namespace the program keeps its code in.
    const qsizetype scope = qualified.lastIndexOf(QStringLiteral("::"));
    // "natal::TPatient" has its last "::" at 5, so mid(7) leaves "TPatient". A template's name
    // stays whole, as its last "::" may lie within the arguments.
    if (scope < 0 || qualified.contains(u'<'))
        return qualified;
    return qualified.mid(scope + 2);
}

} // namespace

void LiveObjects::added(const std::type_info& type, std::size_t size)
{
    QMutexLocker lock(&registry().mutex);
    Tally& tally = registry().tallies[std::type_index(type)];
    // The name is worked out once, at a class's first object.
    if (tally.name.isEmpty())
        tally.name = className(type);
    tally.size = size;
    ++tally.live;
}

void LiveObjects::removed(const std::type_info& type)
{
    QMutexLocker lock(&registry().mutex);
    --registry().tallies[std::type_index(type)].live;
}

int LiveObjects::total()
{
    QMutexLocker lock(&registry().mutex);
    int sum = 0;
    for (const auto& [type, tally] : registry().tallies)
        sum += tally.live;
    return sum;
}

QString LiveObjects::report()
{
    QMutexLocker lock(&registry().mutex);
    // Grouped by block size, as a memory manager keeps them.
    QMap<std::size_t, QStringList> bySize;
    // Two classes of 48 bytes with 2 and 1 alive share one line: "48 bytes: A x 2, B x 1".
    for (const auto& [type, tally] : registry().tallies)
        if (tally.live > 0)
            bySize[tally.size].append(QStringLiteral("%1 x %2").arg(tally.name).arg(tally.live));
    if (bySize.isEmpty())
        return {};
    QString text = QStringLiteral(
        "An unexpected memory leak has occurred. The unexpected small block leaks are:\r\n\r\n");
    for (auto it = bySize.cbegin(); it != bySize.cend(); ++it)
        text += QStringLiteral("%1 bytes: %2\r\n").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
    return text;
}

} // namespace platform
