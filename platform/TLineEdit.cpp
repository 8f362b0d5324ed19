#include "TLineEdit.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

void TLineEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // As a focus for another reason: no selection, no caret moved.
    QFocusEvent other(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&other);
    // Unless the user typed in between, the text is selected as Tab does.
    const QString before = text();
    QTimer::singleShot(0, this, [field = QPointer<TLineEdit>(this), before] {
        if (field && field->hasFocus() && field->text() == before && !field->hasSelectedText())
            field->selectAll();
    });
}
