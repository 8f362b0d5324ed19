/*
 * Converts between the program's colour numbers and Qt's, and runs the colour choice through Qt's
 * dialog or from a scripted answer. Both ways end in FromQColor, so after a successful choice
 * Color holds a plain RGB value, even if it began as a system colour.
 */
#include "TColorDialog.h"

#include "TDialogScript.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The few system colours a document can name, by their index.
QColor SystemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    default:
        return palette.color(QPalette::WindowText);
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    // Unsigned, so that the shift brings down the high byte without sign bits: 0xFF000005 gives
    // 0xFF and index 5.
    const auto value = std::uint32_t(color);
    if ((value >> 24) == 0xFF)
        return SystemColor(int(value & 0xFF));
    // Red is the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    return TColor(std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8)
                  | (std::uint32_t(color.blue()) << 16));
}

bool TColorDialog::Execute(QWidget *owner)
{
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(QStringLiteral("color"), Title);
        // An answer that is not a string, such as Cancel, leaves Color as it was.
        const auto *name = std::get_if<QString>(&answer);
        if (!name)
            return false;
        Color = FromQColor(QColor::fromString(*name));
        return true;
    }
    const QColor chosen = QColorDialog::getColor(ToQColor(Color), owner, Title);
    if (!chosen.isValid())
        return false;
    Color = FromQColor(chosen);
    return true;
}
