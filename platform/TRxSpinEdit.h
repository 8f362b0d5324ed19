#pragma once

#include <QDoubleSpinBox>

// A numeric field with spin buttons. The value is kept within its range
// whoever sets it and shown with the field's decimals; valueChanged fires
// once per actual change, also when the program sets the value.
class TRxSpinEdit : public QDoubleSpinBox
{
    Q_OBJECT

public:
    TRxSpinEdit(double minValue, double maxValue, double step, double initial, int decimals,
                QWidget *parent = nullptr);

    // The number the field shows; a text that is not a number yields the minimum.
    double Value() const;
    // Brought into range and rounded to the decimals; not a number gives the minimum.
    void SetValue(double value);

private:
    double ReadShownText() const;

    // The shown number, read once per change of the text: the drawing and
    // the mouse handlers ask for it many times per event.
    double shown = 0;
};
