#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <unordered_map>

class TMainForm;

// What a screen reader finds on the sheet: a list whose items are the
// boxes, named by their text ("leerer Rahmen" when empty), described by
// whether they are selected and by their connections ("nicht ausgewählt,
// verbunden mit: Mitte (Pfeil zu Mitte), ..."), with the states selected,
// focused (the current box) and editable (being edited), and their
// rectangles on the screen. The items are made only when a reader asks for
// them, and each answers for whatever box is at its index now.
class TSheetInterface : public QAccessibleWidget
{
public:
    explicit TSheetInterface(TMainForm &form);
    ~TSheetInterface() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    // The box drawn on top under the point, as a press would take it.
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QAccessibleInterface *Item(int index) const;
    bool Has(int index) const { return items.count(index) != 0; }
    // The items from `count` on have no box any more.
    void Forget(int count);

private:
    TMainForm &form;
    mutable std::unordered_map<int, QAccessible::Id> items;
};

// Makes Qt give every window's sheet a TSheetInterface (once a program).
void InstallSheetInterface();
TSheetInterface *SheetOf(TMainForm &form);

// The description of box `index`: whether it is selected (and how many
// are, where others are too), then its connections.
QString BoxDescription(const TMainForm &form, int index);
// Its connections, in connection order.
QString BoxConnections(const TMainForm &form, int index);
