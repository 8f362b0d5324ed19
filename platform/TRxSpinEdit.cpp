#include "TRxSpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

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
    // Enter makes the spin box repeat its value signal; a change is a change
    // of the number only.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (value == lastValue)
            return;
        lastValue = value;
        Q_EMIT Change();
    });
    SetValue(initial);
    lastValue = value();
    shown = ReadShownText();
}

double TRxSpinEdit::Value() const
{
    return shown;
}

double TRxSpinEdit::ReadShownText() const
{
    return TypedInRange(cleanText()).value_or(minimum());
}

std::optional<double> TRxSpinEdit::TypedInRange(const QString &text) const
{
    const std::optional<double> typed = ParseNumber(text);
    if (!typed || !std::isfinite(*typed))
        return std::nullopt;
    return std::clamp(*typed, minimum(), maximum());
}

void TRxSpinEdit::SetValue(double value)
{
    setValue(std::isnan(value) ? minimum() : value);
}

std::optional<double> TRxSpinEdit::ParseNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    QString plain = text.trimmed();
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A number of any size is acceptable while typing; the range applies to
// the value. What could still become a number is intermediate.
QValidator::State TRxSpinEdit::validate(QString &input, int &) const
{
    static const QRegularExpression start(QStringLiteral("^[+-]?[0-9]*[.,]?[0-9]*$"));
    const QString plain = input.trimmed();
    const qsizetype separator = std::max(plain.indexOf(QLatin1Char(',')), plain.indexOf(QLatin1Char('.')));
    if (!start.match(plain).hasMatch() || (separator >= 0 && plain.size() - separator - 1 > decimals()))
        return QValidator::Invalid;
    if ((plain.startsWith(QLatin1Char('-')) && minimum() >= 0) || plain.size() > 30)
        return QValidator::Invalid;
    return ParseNumber(plain) ? QValidator::Acceptable : QValidator::Intermediate;
}

double TRxSpinEdit::valueFromText(const QString &text) const
{
    return TypedInRange(text).value_or(value());
}

void TRxSpinEdit::fixup(QString &input) const
{
    input = textFromValue(valueFromText(input));
}
