/*
 * Hands a left click released inside the label to the check box through click(), so the box
 * toggles and emits its own signals.
 */
#include "TCheckCaption.h"

#include <QCheckBox>
#include <QMouseEvent>

TCheckCaption::TCheckCaption(const QString &text, QCheckBox *box, QWidget *parent)
    : QLabel(text, parent)
    , box(box)
{
    setWordWrap(true);
    setBuddy(box);
    box->setAccessibleName(text);
}

void TCheckCaption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        box->click();
    QLabel::mouseReleaseEvent(event);
}
