/*
 * Asks for one line of text, in a modal window or from a script, with Edit1 carrying the text in
 * and, after Execute returns true, the result out.
 */
#include "TextBearbeitenFUnit.h"

#include "TDialogScript.h"
#include "TScreenCentre.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TTextBearbeitenForm::TTextBearbeitenForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text bearbeiten"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *label = new QLabel(QStringLiteral("Text:"));
    Edit1 = new QLineEdit;
    label->setBuddy(Edit1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addStretch(1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(428, 142);
}

bool TTextBearbeitenForm::Execute(const QString &text)
{
    // Set before either route, so that text from an earlier run is gone and a script answer of
    // another type leaves the original in the field.
    Edit1->setText(text);
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(QStringLiteral("text"), windowTitle(), text);
        const auto *entered = std::get_if<QString>(&answer);
        if (!entered)
            return false;
        Edit1->setText(*entered);
        return true;
    }
    return exec() == QDialog::Accepted;
}

void TTextBearbeitenForm::showEvent(QShowEvent *event)
{
    // Placement and focus wait until the window is being shown, and so happen again at each
    // showing.
    QDialog::showEvent(event);
    CentreOnScreen(*this);
    FormShow();
}

void TTextBearbeitenForm::FormShow()
{
    Edit1->setFocus();
    Edit1->selectAll();
}
