#pragma once

#include <QObject>
#include <QTimer>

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
// box, selections, texts and the number of boxes, item by item up to a
// bound and beyond it as one change of the sheet's counts. Nothing is
// compared or sent while no reader listens.
class TSheetAccessibility : public QObject
{
    Q_OBJECT

public:
    TSheetAccessibility(TMainForm &form, TKeyboardPlace &place);

    // The description of box `index`: whether it is selected (and how
    // many are, where others are too), then its connections.
    static QString Description(const TMainForm &form, int index);
    // Its connections, in connection order.
    static QString Connections(const TMainForm &form, int index);

    // The pause after the last typed character before the text is told.
    static constexpr int kTypedTextPauseMs = 700;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TellTypedText();
    void TellCurrentIfBack();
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
    bool listening = false;
    QTimer typedText;
    QObject *panel = nullptr; // the sheet's panel, whose focus is watched
};
