#pragma once

#include "TFont.h"

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Schriftart": everything the program keeps of a box font (face, size,
// bold, italic, underline, strike-out and text colour) in one dialog.
class TFontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFontDialog(QWidget *parent = nullptr);

    // Opens with `font`; on OK the choice is written back into it.
    bool Execute(TFont &font);

    // Puts a font into the fields, and reads the fields back.
    void Show(const TFont &font);
    TFont Chosen() const;

private:
    void UpdatePreview();
    void ChooseColor();

    QFontComboBox *face;
    QSpinBox *size;
    QCheckBox *bold, *italic, *underline, *strikeOut;
    QPushButton *colorButton;
    QLabel *preview;
    TFont shown;
};
