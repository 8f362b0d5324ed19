#pragma once

#include <QDialog>

class QLineEdit;

// "Text bearbeiten": edits the text of the box being typed into, in one line.
class TTextBearbeitenForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTextBearbeitenForm(QWidget *parent = nullptr);

    // Shows the dialog with `text`; true when closed with OK, the text then in Edit1.
    bool Execute(const QString &text);

    QLineEdit *Edit1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};
