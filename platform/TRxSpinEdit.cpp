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
    SetValue(initial);
}

double TRxSpinEdit::Value() const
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
