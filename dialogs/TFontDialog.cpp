/*
 * Lets the user edit a TFont through form fields with a live preview. Show copies the font into
 * `shown` and the fields, Chosen lays the fields over a copy of `shown`, and Execute wraps both
 * around the modal run unless a script answers instead. The colour has no field to read back:
 * ChooseColor writes it into `shown`, from where Chosen picks it up.
 */
#include "TFontDialog.h"

#include "QtText.h"
#include "TCanvas.h"
#include "TColorDialog.h"
#include "TDialogScript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFontDialog::TFontDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Schriftart"));
    face = new QFontComboBox;
    size = new QSpinBox;
    // The spin box clamps to this range: a font of size 2000 shows as 1638 and comes back from
    // Chosen as 1638, even when nothing was touched.
    size->setRange(1, 1638);
    bold = new QCheckBox(QStringLiteral("Fett"));
    italic = new QCheckBox(QStringLiteral("Kursiv"));
    underline = new QCheckBox(QStringLiteral("Unterstrichen"));
    strikeOut = new QCheckBox(QStringLiteral("Durchgestrichen"));
    colorButton = new QPushButton(QStringLiteral("Farbe..."));
    preview = new QLabel(QStringLiteral("AaBbÄäÖöÜü"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumHeight(60);
    preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Schriftart:"), face);
    form->addRow(QStringLiteral("Größe:"), size);
    auto *styles = new QHBoxLayout;
    for (QCheckBox *box : {bold, italic, underline, strikeOut})
        styles->addWidget(box);
    form->addRow(QStringLiteral("Schriftschnitt:"), styles);
    form->addRow(QStringLiteral("Farbe:"), colorButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Beispiel:")));
    layout->addWidget(preview);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(colorButton, &QPushButton::clicked, this, &TFontDialog::ChooseColor);
    // The text signal also fires for a typed name that is not installed, and the text is what
    // Chosen reads.
    connect(face, &QFontComboBox::currentTextChanged, this, &TFontDialog::UpdatePreview);
    connect(size, &QSpinBox::valueChanged, this, &TFontDialog::UpdatePreview);
    for (QCheckBox *box : {bold, italic, underline, strikeOut})
        connect(box, &QCheckBox::toggled, this, &TFontDialog::UpdatePreview);
}

bool TFontDialog::Execute(TFont &font)
{
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(QStringLiteral("font"), windowTitle());
        // A scripted answer replaces the window; anything but a TFont counts as cancelling and
        // leaves `font` alone.
        const auto *chosen = std::get_if<TFont>(&answer);
        if (!chosen)
            return false;
        font = *chosen;
        return true;
    }
    Show(font);
    if (exec() != QDialog::Accepted)
        return false;
    font = Chosen();
    return true;
}

void TFontDialog::Show(const TFont &font)
{
    // Must come first: the setters below emit change signals that run UpdatePreview, which builds
    // on `shown`.
    shown = font;
    // The stored face stays as it is even where it is not installed.
    face->setCurrentFont(QFont(FromU16(font.Name)));
    face->setEditText(FromU16(font.Name));
    size->setValue(std::max(1, font.Size()));
    bold->setChecked(font.Style & fsBold);
    italic->setChecked(font.Style & fsItalic);
    underline->setChecked(font.Style & fsUnderline);
    strikeOut->setChecked(font.Style & fsStrikeOut);
    // Needed even after those signals: setters that change nothing stay silent, as when two fonts
    // differ only in colour.
    UpdatePreview();
}

// The face, size, style and colour shown; character set, pitch and
// resolution stay those of the font the dialog opened with.
TFont TFontDialog::Chosen() const
{
    TFont font = shown;
    font.Name = ToU16(face->currentText());
    font.SetSize(size->value());
    // The style is built anew from the four boxes, so other bits are dropped: Fett and Kursiv
    // ticked give fsBold | fsItalic.
    font.Style = std::uint8_t((bold->isChecked() ? fsBold : 0) | (italic->isChecked() ? fsItalic : 0)
                              | (underline->isChecked() ? fsUnderline : 0)
                              | (strikeOut->isChecked() ? fsStrikeOut : 0));
    return font;
}

void TFontDialog::UpdatePreview()
{
    const TFont font = Chosen();
    preview->setFont(QtFontFor(font, logicalDpiY(), font.Size()));
    QPalette palette = preview->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    preview->setPalette(palette);
    QPixmap swatch(16, 16);
    swatch.fill(ToQColor(font.Color));
    colorButton->setIcon(QIcon(swatch));
}

void TFontDialog::ChooseColor()
{
    TColorDialog dialog(shown.Color);
    dialog.Title = QStringLiteral("Schriftfarbe");
    // Only `shown` changes here; the caller's font gets the colour when Execute ends with OK, so
    // Cancel there discards it. No field signals a colour change, hence the explicit preview
    // update.
    if (dialog.Execute(this)) {
        shown.Color = dialog.Color;
        UpdatePreview();
    }
}
