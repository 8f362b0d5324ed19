#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class TCanvas;
class TMainForm;
struct TIdee;

// The keyboard's place on the sheet: the current box. It follows a box
// taken up for editing and moves with the sheet's keys (when the sheet has
// the keyboard):
//   Tab / Shift+Tab   the next / previous box in reading order (top to
//                     bottom, then left to right, by top-left corners);
//   Ctrl+Tab / Ctrl+Shift+Tab  the same, leaving the selection as it is;
//   Alt+arrow         the nearest box that way (centres, 45° either side);
//   Ctrl+Space        the current box into or out of the selection;
//   F2                edit the current box, as a press on it does;
//   Insert            a new box below the current one, being edited;
//   F6                the keyboard to the side panel, and back (anywhere).
// Moving the place selects the box alone and scrolls it into view. While
// the sheet has the keyboard, the current box wears a dotted frame.
class TKeyboardPlace : public QObject
{
    Q_OBJECT

public:
    enum class TDirection { Left, Right, Up, Down };

    // Adds the entries to the menus; the keys work once Attach has found
    // the sheet.
    TKeyboardPlace(TMainForm &form, QMenu &bearbeiten, QMenu &auswahl);
    void Attach();

    // The current box's index, -1 for none.
    int Current() const;
    // Editing moved to box `index`: it becomes the current box.
    void Follow(int index);
    // Boxes were deleted; `renumber` gives each old index its new one, -1
    // for a deleted box. The place keeps to its box, or takes the first box
    // left after it (the one that moved into its index), else the last.
    void BoxesDeleted(const std::vector<std::int32_t> &renumber);
    // Runs `change`, which may renumber the boxes (an undo or redo puts
    // deleted boxes back between the others), and keeps the place on its
    // box: the one of the same text and font nearest its old index, else
    // the box now at that index. Boxes back on a sheet that had none (the
    // undo of deleting all) start it on the first box in reading order.
    void KeepToItsBox(const std::function<void()> &change);
    // A new document (opened, imported, restored, new): the keyboard starts
    // on its first box in reading order, none in an empty one.
    void StartAtFirstBox();

    void Step(bool backwards);
    void Pass(bool backwards);
    void Go(TDirection direction);
    void ToggleSelected();
    void EditCurrent();
    void InsertBelow();

    // The dotted frame, drawn last on the sheet while it has the keyboard.
    void DrawFocusFrame(TCanvas &canvas) const;

    QAction *NaechsterRahmen1, *VorherigerRahmen1, *NaechsterOhneAuswahl1, *VorherigerOhneAuswahl1,
        *Auswahlumschalten1, *Rahmenbearbeiten1, *NeuerRahmen1;

Q_SIGNALS:
    // The current box is another one (or none: -1).
    void CurrentChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    void MoveTo(int index);
    void SetCurrent(int index);
    double ClearBelow(const TIdee &current, double x, double y) const;

    TMainForm &form;
    int current = -1;
};
