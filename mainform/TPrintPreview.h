#pragma once

#include <QObject>

class QAction;
class QMenu;
class TMainForm;

// "Seitenansicht..." after "Drucken": the pages "Drucken" prints, on the
// screen first, with printing from the preview.
class TPrintPreview : public QObject
{
    Q_OBJECT

public:
    TPrintPreview(TMainForm &form, QMenu &datei, QAction *drucken);

    QAction *Seitenansicht1;

    void Seitenansicht1Click();

private:
    TMainForm &form;
};
