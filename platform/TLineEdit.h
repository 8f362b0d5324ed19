#pragma once

#include <QLineEdit>

// A one-line text field that a screen reader names when Tab (or its Alt
// letter) reaches it. QLineEdit selects its text as the focus comes in,
// and the reader learns of the moved caret before it learns of the focus:
// Orca then took the field as focused already and said nothing ("Tab"
// from "Suchen nach:" to "Ersetzen durch:"). Here the text is selected
// once the focus has been told, after a turn of the event loop.
class TLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
