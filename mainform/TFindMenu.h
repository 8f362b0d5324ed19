#pragma once

#include "TTextMatch.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TFindDialog;
struct TIdee;
class TMainForm;

// Finding boxes by their text: "Suchen..." (Ctrl+F), "Weitersuchen" (F3),
// "Rückwärts suchen" (Shift+F3) and "Ersetzen..." (Ctrl+H) after the
// "Bearbeiten" menu's entries. A match becomes the selection alone and is
// brought into the middle of the view; the search goes on from it, in
// index order, round the end of the document with a note in the status bar.
class TFindMenu : public QObject
{
    Q_OBJECT

public:
    TFindMenu(TMainForm &form, QMenu &bearbeiten);

    QAction *Suchen1;
    QAction *Weitersuchen1;
    QAction *Rueckwaertssuchen1;
    QAction *Ersetzen1;

    TFindDialog *Dialog();
    void Suchen1Click();
    void Ersetzen1Click();
    // The next (or previous) match after the current one; false where none.
    bool FindNext(bool backwards = false);
    // The searched text changed: the first match from the current one on.
    void SearchChanged();
    // Every match selected and the view fitted to them; the count of matches.
    int MarkAll();
    // Replaces in the current match, then goes to the next one.
    void ReplaceOne();
    // Replaces every occurrence in every box as one undo step; the count.
    int ReplaceAll();

private:
    QString Pattern() const;
    TMatchOptions Options() const;
    qsizetype MatchIn(int index, const TSearchPattern &pattern, TMatchOptions options, qsizetype *length = nullptr) const;
    // Looks from `start` (itself included with `inclusive`) on; -1 where none.
    int Search(int start, bool backwards, bool inclusive, bool &wrapped) const;
    bool GoTo(int start, bool backwards, bool inclusive);
    void ShowMatch(int index);
    void KeepClearOf(const TIdee &idee);
    void ShowNotFound();
    void SheetTakesKeys();
    // Where a search goes on from: the keyboard's current box (a match
    // becomes it), -1 for none.
    int StartBox() const;

    TMainForm &form;
    TFindDialog *dialog = nullptr;
    int current = -1; // the box last found
    bool startAfterCurrent = false; // the window was just opened
};
