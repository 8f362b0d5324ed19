#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class TBoxRows;
class TConnectDialog;
class TKeyboardPlace;
class TMainForm;

// "Bearbeiten" → "Verbinden..." (Ctrl+K): connects the selected boxes (or,
// with none selected, the current box) to a box chosen by name, exactly as
// dropping them on it does, with the arrowheads chosen in the dialog
// instead of by Ctrl and Shift.
class TConnectMenu : public QObject
{
    Q_OBJECT

public:
    TConnectMenu(TMainForm &form, TKeyboardPlace &place, QMenu &bearbeiten);

    QAction *Verbinden1;

    void Verbinden1Click();
    // The dialog, made at its first use.
    TConnectDialog *Dialog();

private:
    void TellApart(TBoxRows &rows) const;
    qsizetype Parted(const std::vector<int> &from, int chosen) const;
    QString Outcome(const std::vector<int> &from, int chosen) const;
    QString DoneNote(const std::vector<int> &from, int chosen, int arrows, qsizetype parted) const;
    void Connect();

    TMainForm &form;
    TKeyboardPlace &place;
    TConnectDialog *dialog = nullptr;
};
