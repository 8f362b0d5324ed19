#pragma once

#include <QDoubleSpinBox>

#include <optional>

// A numeric field with spin buttons. The value is kept within its range
// whoever sets it and shown with the field's decimals; Change fires once
// per actual change of the value, also when the program sets it.
//
// Typing is free: every text on the way to a number is accepted ("120" in
// a field that ends at 90, "5" in one that starts at 10), the value follows
// the text clamped to the range, and the text itself is brought into range
// when the field is left or Enter is pressed. A comma and a point both
// separate the decimals.
class TRxSpinEdit : public QDoubleSpinBox
{
    Q_OBJECT

public:
    TRxSpinEdit(double minValue, double maxValue, double step, double initial, int decimals,
                QWidget *parent = nullptr);

    // The number the field shows, in range; a text that is not a number yields the minimum.
    double Value() const;
    // Brought into range and rounded to the decimals; not a number gives the minimum.
    void SetValue(double value);

    // The number in a typed text, with either decimal separator.
    static std::optional<double> ParseNumber(const QString &text);

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void Change();

private:
    double ReadShownText() const;
    // The typed number brought into range; nothing for a text that is no finite number.
    std::optional<double> TypedInRange(const QString &text) const;

    // The shown number, read once per change of the text: the drawing and
    // the mouse handlers ask for it many times per event.
    double shown = 0;
    double lastValue = 0;
};
