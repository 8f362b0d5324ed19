#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class TKeyboardPlace;
class TMainForm;

// What a screen reader finds on the sheet: a list whose items are the
// boxes, named by their text ("leerer Rahmen" when empty), described by
// their connections ("verbunden mit: Mitte (Pfeil zu Mitte), ..."), with
// the states selected, focused (the current box) and editable (being
// edited), and their rectangles on the screen. The items are made only
// when a reader asks for them.
//
// After each paint the sheet tells the reader what changed: the current
// box, selections, texts and the number of boxes. Nothing is compared or
// sent while no reader listens.
class TSheetAccessibility : public QObject
{
    Q_OBJECT

public:
    TSheetAccessibility(TMainForm &form, TKeyboardPlace &place);

    // The description of box `index`: its connections, in connection order.
    static QString Connections(const TMainForm &form, int index);

private:
    void SheetPainted();
    void CurrentChanged(int index);
    void NotifyBox(int index, int event);

    struct TSeen
    {
        std::uint64_t revision;
        bool selected;
        bool operator==(const TSeen &) const = default;
    };
    std::vector<TSeen> Look() const;

    TMainForm &form;
    TKeyboardPlace &place;
    // What the reader was last told, while one listens.
    std::vector<TSeen> seen;
    int seenEdited = -1;
    bool seenFocus = false;
    bool listening = false;
};
