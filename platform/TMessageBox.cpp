/*
 * Turns a request for a message into a modal Qt box and the button pressed into a TModalResult.
 * While a dialog script is enabled, the answer comes from it and no box opens. Error and
 * out-of-memory messages take the same path and drop the result, so under a script they call for
 * an answer too.
 */
#include "TMessageBox.h"

#include "norvane.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon ToQtIcon(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Question:
        return QMessageBox::Question;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

TModalResult FromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

} // namespace

TModalResult MessageBox(QWidget *owner, const QString &text, const QString &caption,
                        TMessageIcon icon, TMessageButtons buttons, const QString &detail)
{
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(QStringLiteral("message"), caption, text, QString(), detail);
        // The answer is not checked against `buttons`: a scripted mrYes comes back even from a box
        // with only Ok. An answer of another type counts as mrCancel.
        if (const auto *result = std::get_if<TModalResult>(&answer))
            return *result;
        return mrCancel;
    }
    QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton, owner);
    box.setInformativeText(detail);
    if (buttons == TMessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == TMessageButtons::YesNo) {
        // No escape button is set here: Qt takes the lone No for it, so closing the box gives
        // mrNo, not mrCancel.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return FromQtButton(box.exec());
}

void ShowErrorBox(QWidget *owner, const QString &text)
{
    MessageBox(owner, text, QApplication::applicationName(), TMessageIcon::Stop);
}

void InstallMemoryMessages()
{
    // No owner window and no title of the program's own, as a system box.
    TDynaArray::SetMemoryErrorHandler([](const std::string &message) {
        // Without an owner the box blocks every window of the program until it is answered.
        MessageBox(nullptr, QString::fromStdString(message), QStringLiteral("Fehler"),
                   TMessageIcon::Stop);
    });
}
