#pragma once

#include <QObject>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class TKeyboardPlace;
class TMainForm;

// The commands for the selection in one menu beside it: at the pointer
// after a right click, at the current box with the Menu key or Shift+F10.
// The right button still does at its press and release what every button
// does on the sheet; the menu follows the release.
class TSheetContextMenu : public QObject
{
    Q_OBJECT

public:
    TSheetContextMenu(TMainForm &form, TKeyboardPlace &place, QAction *verbinden);

    QMenu *Menu() const { return menu; }
    // Opens the menu at a point on the screen; it does not wait.
    void PopupAt(const QPoint &global);
    // At the current box, or at the pointer where there is none.
    void PopupAtCurrent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *Entry(QAction *original);
    QAction *EditInDialogEntry();
    void ShowKeys();

    TMainForm &form;
    TKeyboardPlace &place;
    QMenu *menu;
    std::vector<std::pair<QAction *, QAction *>> standsFor; // entry, window's entry
};
