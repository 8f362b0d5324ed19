#pragma once

#include <QObject>

class QAction;
class QMenu;
class TMainForm;

// Keys for finding one's way: "Ganzes Diagramm zeigen" (Ctrl+0),
// "Vergrößern" (Ctrl++ and Ctrl+=) and "Verkleinern" (Ctrl+-) after the
// "Ansicht" menu's entries, "Alles auswählen" (Ctrl+A) after "Bearbeiten"'s.
class TViewMenu : public QObject
{
    Q_OBJECT

public:
    TViewMenu(TMainForm &form, QMenu &ansicht, QMenu &bearbeiten);

    QAction *GanzesDiagrammzeigen1;
    QAction *Vergroessern1;
    QAction *Verkleinern1;
    QAction *Allesauswaehlen1;

    // Zoom (within 10 to 1000 %) and scroll so that every box is in view
    // with a small margin; an empty document goes to 100 % at the sheet's start.
    void GanzesDiagrammzeigen1Click();
    // The same for the selected boxes only (with `selectedOnly`), in one
    // paint, or none where the caller holds the paint.
    void FitView(bool selectedOnly);
    // Every box selected: a repaint, no undo step, the document unchanged.
    void Allesauswaehlen1Click();

private:
    void SetFittingView(bool selectedOnly);

    TMainForm &form;
};
