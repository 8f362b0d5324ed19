#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class TMainForm;

// What a screen reader finds on the sheet: a list whose items are the
// boxes, named by their text ("leerer Rahmen" when empty), described by
// whether they are selected and by their connections ("nicht ausgewählt,
// verbunden mit: Mitte (Pfeil zu Mitte), ..."), with the states selected,
// focused (the current box) and editable (being edited), and their
// rectangles on the screen. The items are made only when a reader asks for
// them, and each answers for whatever box is at its index now.
//
// A reader walks a list's items to count them (Orca asks each one's role,
// two calls over D-Bus each, some 2 ms: 150,000 boxes held it for a minute
// whenever the sheet got the keyboard), so the list holds at most
// kListedBoxes: every box of a document that has no more, else the current
// box, the edited one, the boxes in view and then selected ones, in index
// order. The sheet's description counts all boxes ("150000 Rahmen, ...").
class TSheetInterface : public QAccessibleWidget
{
public:
    static constexpr std::uint32_t kListedBoxes = 128;

    explicit TSheetInterface(TMainForm &form);
    ~TSheetInterface() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    // The listed box drawn on top under the point, as a press would take it.
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    // "Zeichenblatt", "Zeichenblatt, leer" without boxes; the counts as
    // description.
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // Works out again which boxes a large document's list holds: the view,
    // the selection, the current box may have changed.
    void Refresh();
    // The boxes the list holds, ascending.
    std::vector<std::uint32_t> Listed() const;

    // The item of box `index`, listed or not.
    QAccessibleInterface *Item(int index) const;
    // The items from `count` on have no box any more.
    void Forget(int count);

private:
    // Whether the list holds every box (a document of at most kListedBoxes).
    bool AllListed() const;
    // How many of `listed` still name a box.
    int ListedCount() const;

    TMainForm &form;
    std::vector<std::uint32_t> listed; // while not AllListed, ascending
    mutable std::unordered_map<int, QAccessible::Id> items;
};

// Makes Qt give every window's sheet a TSheetInterface (once a program).
void InstallSheetInterface();
TSheetInterface *SheetOf(TMainForm &form);

// The description of box `index`: whether it is selected (and how many
// are, where others are too), then its connections.
QString BoxDescription(TMainForm &form, int index);
// Its connections, in connection order.
QString BoxConnections(TMainForm &form, int index);
