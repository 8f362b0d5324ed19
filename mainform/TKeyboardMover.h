#pragma once

#include <QObject>

#include <vector>

class TMainForm;

// The arrow keys on the sheet move the selected boxes, 1 mm a press or
// 10 mm with Shift; each press is one undo step and changes the document,
// as a drag does, and says where the selection went in the status bar.
// Other arrow combinations (Ctrl, Alt) stay free.
class TKeyboardMover : public QObject
{
    Q_OBJECT

public:
    explicit TKeyboardMover(TMainForm &form);

    static constexpr double kStepMm = 1.0;
    static constexpr double kShiftStepMm = 10.0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool MoveSelection(double dx, double dy);
    QString MovedNote(const std::vector<int> &moved, double dx, double dy) const;

    TMainForm &form;
};
