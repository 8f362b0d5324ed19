/*
 * Builds one window that serves both finding and replacing, and turns its input into signals for
 * whoever searches. The constructor lays out the controls and forwards edits, toggles, clicks and
 * keys. ShowFor then sets the title and shows or hides the replace controls, so a caller opens the
 * window through it rather than through show(). The search result comes back in through
 * MarkNotFound, and hiding the window emits Closed.
 */
#include "TFindDialog.h"

#include "TLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(false);
    auto *fields = new QGridLayout;
    // Fields a screen reader names when Tab reaches them.
    FindEdit = new TLineEdit(this);
    auto *findLabel = new QLabel(QStringLiteral("&Suchen nach:"), this);
    findLabel->setBuddy(FindEdit);
    ReplaceEdit = new TLineEdit(this);
    replaceLabel = new QLabel(QStringLiteral("Ersetzen &durch:"), this);
    replaceLabel->setBuddy(ReplaceEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(FindEdit, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(ReplaceEdit, 1, 1);
    // Tab visits the controls in the order they are constructed here: fields, options, buttons.
    CaseCheck = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this);
    WordsCheck = new QCheckBox(QStringLiteral("&Nur ganze Wörter"), this);

    NextBtn = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    NextBtn->setDefault(true);
    AllBtn = new QPushButton(QStringLiteral("Alle &markieren"), this);
    ReplaceBtn = new QPushButton(QStringLiteral("&Ersetzen"), this);
    ReplaceAllBtn = new QPushButton(QStringLiteral("Alle e&rsetzen"), this);
    auto *closeBtn = new QPushButton(QStringLiteral("Schließen"), this);
    // Without this, Tab onto the button would make it the default and Enter would close the
    // window; now Enter still goes to NextBtn.
    closeBtn->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {NextBtn, AllBtn, ReplaceBtn, ReplaceAllBtn, closeBtn})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(CaseCheck);
    left->addWidget(WordsCheck);
    left->addStretch();
    auto *row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);

    // textChanged also fires when code sets the text, so a search text filled in from outside is
    // looked up like a typed one.
    connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::SearchChanged);
    connect(CaseCheck, &QCheckBox::toggled, this, &TFindDialog::SearchChanged);
    connect(WordsCheck, &QCheckBox::toggled, this, &TFindDialog::SearchChanged);
    connect(NextBtn, &QPushButton::clicked, this, &TFindDialog::NextWanted);
    connect(closeBtn, &QPushButton::clicked, this, &TFindDialog::close);
    // F3 and Shift+F3 work here as they do on the sheet.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &TFindDialog::NextWanted);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated, this,
            &TFindDialog::PreviousWanted);
    // The menu's keys switch between finding and replacing here too.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this,
            [this] { ShowFor(false); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this), &QShortcut::activated, this,
            [this] { ShowFor(true); });
}

// Also runs while the window is open, to switch modes; the replace text survives being hidden.
void TFindDialog::ShowFor(bool replacing)
{
    setWindowTitle(replacing ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
    replaceLabel->setVisible(replacing);
    ReplaceEdit->setVisible(replacing);
    ReplaceBtn->setVisible(replacing);
    ReplaceAllBtn->setVisible(replacing);
    // The layout learns of the hidden row only when it is next activated;
    // without this the window kept the replace row's empty band.
    layout()->activate();
    adjustSize();
    show();
    // show() does nothing for a window already visible, so these two calls bring it back in front.
    raise();
    activateWindow();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing starts a new search text.
    FindEdit->selectAll();
}

void TFindDialog::MarkNotFound(bool notFound)
{
    // Starts from the application's palette, not the field's own, so that a call with false
    // removes an earlier tint.
    QPalette palette = QApplication::palette(FindEdit);
    if (notFound)
        palette.setColor(QPalette::Base, QColor(255, 210, 210));
    FindEdit->setPalette(palette);
}

// The close button and Escape both end in hiding the window, so one signal here covers both.
void TFindDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    Q_EMIT Closed();
}
