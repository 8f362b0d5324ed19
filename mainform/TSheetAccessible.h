#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

class TKeyboardPlace;
class TMainForm;
class TSheetInterface;

// Tells a screen reader what changed on the sheet (TSheetInterface is what
// it finds there). After each paint: the current box, selections, texts,
// new and deleted boxes, item by item up to a bound and beyond it as one
// change of the sheet's counts; the current box again when the sheet gets
// the keyboard back, the sheet itself once it has no box; the edited box's
// text once the typist pauses. Only the boxes the sheet lists are compared
// (a large document's are those in view), and nothing is compared or sent
// while no reader listens.
class TSheetAccessibility : public QObject
{
    Q_OBJECT

public:
    TSheetAccessibility(TMainForm &form, TKeyboardPlace &place);

    // The pause after the last typed character before the text is told.
    static constexpr int kTypedTextPauseMs = 700;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TellTypedText();
    void TellCurrentIfBack();
    void SheetPainted();
    void CurrentChanged(int index);

    // A listed box as the reader was told of it.
    struct TSeen
    {
        std::uint32_t box;
        std::uint64_t revision;
        bool selected;
    };
    std::vector<TSeen> Look(const TSheetInterface &sheet) const;

    TMainForm &form;
    TKeyboardPlace &place;
    // What the reader was last told, while one listens.
    std::vector<TSeen> seen;
    int seenEdited = -1;
    std::uint32_t seenCount = 0;
    bool currentToTell = false; // changed while the paints were held
    bool listening = false;
    QTimer typedText;
    QObject *panel = nullptr; // the sheet's panel, whose focus is watched
};
