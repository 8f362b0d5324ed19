/*
 * Asks for or shows what editing together needs, each time through a dialog that lives on the
 * stack of one static function. The two that ask hand their fields to Run, which answers from the
 * dialog script where that is enabled and otherwise adds the buttons and waits. Both ways tidy the
 * texts alike, and nullopt means there was no answer. Showing an invitation returns nothing, so it
 * skips Run and sets its own buttons.
 */
#include "TShareDialog.h"

#include "TDialogScript.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TShareDialog::TShareDialog(QWidget *parent, const QString &caption)
    : QDialog(parent)
    , form(new QFormLayout)
{
    setWindowTitle(caption);
    // Run and ShowInvitation cast layout() back to this type to put their buttons below the form,
    // so it must stay a QVBoxLayout.
    auto *layout = new QVBoxLayout(this);
    // Until here the form layout has no parent; from now on the outer layout owns it.
    layout->addLayout(form);
}

QLineEdit *TShareDialog::AddField(const QString &label, const QString &text)
{
    auto *field = new QLineEdit(text, this);
    field->setMinimumWidth(360);
    auto *caption = new QLabel(label, this);
    // The buddy is where the label's & shortcut sends the focus.
    caption->setBuddy(field);
    form->addRow(caption, field);
    return field;
}

// Only `room` may be null; `first` and `name` are read unchecked.
std::optional<TShareDialog::TAnswers> TShareDialog::Run(const QString &kind, QLineEdit *first, QLineEdit *room,
                                                        QLineEdit *name)
{
    auto fields = [&] {
        return TAnswers{first->text().trimmed(), room ? room->text().trimmed() : QString(), name->text().simplified()};
    };
    if (TDialogScript::Enabled()) {
        const TAnswers shown = fields();
        // An absent room still gets its empty line, so the name is the third line in both dialogs.
        const auto answer = TDialogScript::Take(kind, windowTitle(), shown.first + u'\n' + shown.room + u'\n' + shown.name);
        const auto *entered = std::get_if<QString>(&answer);
        if (!entered)
            return std::nullopt;
        // Lines that are missing come out empty: "a\nb" gives first "a", room "b" and an empty
        // name.
        const QStringList lines = entered->split(u'\n');
        return TAnswers{lines.value(0).trimmed(), lines.value(1).trimmed(), lines.value(2).simplified()};
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addWidget(buttons);
    first->setFocus();
    // With the suggestion selected, typing replaces it.
    first->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return fields();
}

std::optional<TShareDialog::TAnswers> TShareDialog::AskRoom(QWidget *parent, const TAnswers &suggested)
{
    TShareDialog dialog(parent, QStringLiteral("Gemeinsam bearbeiten"));
    QLineEdit *server = dialog.AddField(QStringLiteral("&Server:"), suggested.first);
    QLineEdit *room = dialog.AddField(QStringLiteral("&Raum:"), suggested.room);
    QLineEdit *name = dialog.AddField(QStringLiteral("Ihr &Name:"), suggested.name);
    return dialog.Run(QStringLiteral("share"), server, room, name);
}

std::optional<TShareDialog::TAnswers> TShareDialog::AskInvitation(QWidget *parent, const QString &name)
{
    TShareDialog dialog(parent, QStringLiteral("Gemeinsam bearbeiten beitreten"));
    QLineEdit *line = dialog.AddField(QStringLiteral("&Einladung:"), QString());
    line->setPlaceholderText(QStringLiteral("ws://host:1234/raum?key=..."));
    QLineEdit *own = dialog.AddField(QStringLiteral("Ihr &Name:"), name);
    return dialog.Run(QStringLiteral("join"), line, nullptr, own);
}

void TShareDialog::ShowInvitation(QWidget *parent, const QString &line)
{
    TShareDialog dialog(parent, QStringLiteral("Einladung"));
    // Under the script the line is only recorded, and returning here keeps exec() from waiting for
    // a user.
    if (TDialogScript::Enabled()) {
        TDialogScript::Record(QStringLiteral("invitation"), dialog.windowTitle(), line);
        return;
    }
    auto *intro = new QLabel(QStringLiteral("Geben Sie diese Zeile an die weiter, die mitarbeiten sollen:"), &dialog);
    dialog.form->addRow(intro);
    QLineEdit *field = dialog.AddField(QStringLiteral("&Einladung:"), line);
    field->setReadOnly(true);
    field->setMinimumWidth(520);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // ActionRole neither accepts nor rejects, so the dialog stays open after copying.
    QPushButton *copy = buttons->addButton(QStringLiteral("&Kopieren"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, &dialog, [line, copy] {
        QApplication::clipboard()->setText(line);
        copy->setText(QStringLiteral("Kopiert"));
    });
    // Close carries the reject role, hence rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    static_cast<QVBoxLayout *>(dialog.layout())->addWidget(buttons);
    field->setFocus();
    field->selectAll();
    dialog.exec();
}
