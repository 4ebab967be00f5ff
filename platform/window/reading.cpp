// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace platform {

namespace {

// Adjusts what a screen reader meets as the keyboard moves through a window. Two event filters act
// on focus gained by Tab or Shift+Tab: one, set on a single view, moves its caret to the start;
// the other, set on the application, delays a field's selection. Pages are marked by a property
// that an accessibility factory looks for.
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
        // The view still handles the focus itself, with the caret already moved.
        return false;
    }
};

// The field takes the focus as if given it without the keyboard, which
// selects nothing; the selection the keyboard's focus makes follows once the
// focus has been told.
class FocusToldFirst : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !QAccessible::isActive())
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!field || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
            return false;
        QFocusEvent quiet(QEvent::FocusIn, Qt::OtherFocusReason);
        // This event comes through the filter again and passes, its reason being neither Tab nor
        // Backtab.
        QCoreApplication::sendEvent(field, &quiet);
        QPointer<QLineEdit> later(field);
        QMetaObject::invokeMethod(
            field,
            [later] {
                // By the time this runs the field may be gone, have lost the focus or hold a
                // selection of its own.
                if (later && later->hasFocus() && !later->hasSelectedText() && later->inputMask().isEmpty())
                    later->selectAll();
            },
            Qt::QueuedConnection);
        // Stops the original event, which would select the text at once.
        return true;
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

void fieldsTellTheirFocusFirst()
{
    // The pointer clears itself when the application deletes the filter, so repeated calls install
    // only one.
    static QPointer<FocusToldFirst> filter;
    if (!filter) {
        filter = new FocusToldFirst(qApp);
        qApp->installEventFilter(filter);
    }
}

void nameAsPage(QWidget* page, const QString& name)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pageInterface);
        installed = true;
    }
    // The mark comes before the name: setting the name can make Qt create the page's interface,
    // which it then keeps.
    page->setProperty(kPageProperty, true);
    page->setAccessibleName(name);
}

// The view owns its filter, and both go together.
void readFromTheTopWhenTabbedInto(QAbstractScrollArea* view)
{
    view->installEventFilter(new TopWhenTabbedInto(view));
}

} // namespace platform
