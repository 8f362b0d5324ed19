#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Suchen" and "Ersetzen": a small window beside the sheet that stays open
// while the user works on. It only holds the fields and buttons; the
// searching itself is the window's (see TFindMenu). Escape closes it.
class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindDialog(QWidget *parent = nullptr);

    // With the replace field and buttons ("Ersetzen...") or without ("Suchen...").
    void ShowFor(bool replacing);
    // A reddish field while the text is found nowhere.
    void MarkNotFound(bool notFound);

    QLineEdit *FindEdit;
    QLineEdit *ReplaceEdit;
    QCheckBox *CaseCheck;
    QCheckBox *WordsCheck;
    QPushButton *NextBtn;
    QPushButton *AllBtn;
    QPushButton *ReplaceBtn;
    QPushButton *ReplaceAllBtn;

Q_SIGNALS:
    // The searched text or an option changed: look again from the match.
    void SearchChanged();
    void NextWanted();
    void PreviousWanted();
    void Closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *replaceLabel;
};
