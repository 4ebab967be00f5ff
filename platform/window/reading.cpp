// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading.h"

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

} // namespace

void readFromTheTopWhenTabbedInto(QAbstractScrollArea* view)
{
    view->installEventFilter(new TopWhenTabbedInto(view));
}

} // namespace platform
