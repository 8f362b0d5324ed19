#pragma once

#include "TGraphLayout.h"

#include <QObject>

#include <optional>
#include <vector>

class QAction;
class QMenu;
class TKeyboardPlace;
class TMainForm;
struct TLayoutGroup;

// "Automatisch anordnen" after the "Auswahl" menu's entries: the selected
// boxes (two or more) or the whole diagram laid out along its connections,
// hierarchically, radially around the current box, organically or as a
// mind map around the current box. One undo step; only the boxes' places
// change. Large diagrams are laid out beside the window (TStoppableWork)
// under a progress dialog whose "Abbrechen" stops the layout and leaves the
// diagram as it was.
class TLayoutMenu : public QObject
{
    Q_OBJECT

public:
    TLayoutMenu(TMainForm &form, TKeyboardPlace &place, QMenu &auswahl);

    QMenu *Automatischanordnen1;
    QAction *Hierarchischvonoben1;
    QAction *Hierarchischvonlinks1;
    QAction *Strahlenfoermig1;
    QAction *Organisch1;
    QAction *Mindmap1;

    // False where nothing was laid out (too few boxes, stopped, failed).
    bool Arrange(TLayoutStyle style);

private:
    // `centre`: the group's node that is the current box (or its first).
    std::optional<std::vector<TLayoutPoint>> LayOut(const TLayoutGroup &group, TLayoutStyle style, double gap,
                                                    std::uint32_t centre);
    std::optional<std::vector<TLayoutPoint>> LayOutWithProgress(const TLayoutGroup &group, TLayoutStyle style,
                                                                double gap, std::uint32_t centre);
    void ReportFailure();
    void Apply(const TLayoutGroup &group, const std::vector<TLayoutPoint> &placed, std::uint32_t centre);
    void KeepInSight(const TLayoutGroup &group, bool wholeDiagram, std::uint32_t centre);

    TMainForm &form;
    TKeyboardPlace &place;
};
