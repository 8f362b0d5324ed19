#pragma once

#include "TFont.h"

#include <QColor>
#include <QString>

class QWidget;

// The program's colours are 0x00BBGGRR values or system colours (high byte
// 0xFF); these turn them into what Qt paints with and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// A colour choice that opens with its own last value.
class TColorDialog
{
public:
    explicit TColorDialog(TColor initial)
        : Color(initial)
    {
    }

    bool Execute(QWidget *owner);

    TColor Color;
    QString Title;
};
