// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

namespace {

class TopWhenTabbedInto : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        if (auto* rich = qobject_cast<QTextEdit*>(watched))
            rich->moveCursor(QTextCursor::Start);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            plain->moveCursor(QTextCursor::Start);
        return false;
    }
};

constexpr char kPageProperty[] = "platformPage";

// A plain widget would be told as a filler, which readers pass over in
// silence; a page has the role of one.
QAccessibleInterface* pageInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType()
        || !object->property(kPageProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PageTab);
}

} // namespace

void nameAsPage(QWidget* page, const QString& name)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pageInterface);
        installed = true;
    }
    page->setProperty(kPageProperty, true);
    page->setAccessibleName(name);
}

void readFromTheTopWhenTabbedInto(QAbstractScrollArea* view)
{
    view->installEventFilter(new TopWhenTabbedInto(view));
}

} // namespace platform
