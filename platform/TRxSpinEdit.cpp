#include "TRxSpinEdit.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

TRxSpinEdit::TRxSpinEdit(double minValue, double maxValue, double step, double initial,
                         int decimals, QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(decimals);
    setRange(minValue, maxValue);
    setSingleStep(step);
    setKeyboardTracking(true);
    setAccelerated(true);
    // The program's changes arrive through the spin box (before its value
    // signal), the user's typing through the line edit.
    connect(this, &QDoubleSpinBox::textChanged, this, [this] { shown = ReadShownText(); });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { shown = ReadShownText(); });
    SetValue(initial);
    shown = ReadShownText();
}

double TRxSpinEdit::Value() const
{
    return shown;
}

double TRxSpinEdit::ReadShownText() const
{
    bool ok = false;
    const double shown = locale().toDouble(cleanText(), &ok);
    if (!ok || !std::isfinite(shown))
        return minimum();
    return std::clamp(shown, minimum(), maximum());
}

void TRxSpinEdit::SetValue(double value)
{
    setValue(std::isnan(value) ? minimum() : value);
}
