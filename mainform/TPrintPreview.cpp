/*
 * Puts the preview entry behind the print entry and, when triggered, opens the preview on the
 * form's own printer.
 */
#include "TPrintPreview.h"

#include "MainUnit.h"
#include "MenuPlacement.h"
#include "TPrintDialogs.h"

#include <QAction>
#include <QMenu>
#include <QPrinter>

TPrintPreview::TPrintPreview(TMainForm &form, QMenu &datei, QAction *drucken)
    : QObject(&form)
    , form(form)
{
    Seitenansicht1 = new QAction(QStringLiteral("Seitenansi&cht..."), &datei);
    InsertAfter(datei, drucken, {Seitenansicht1});
    connect(Seitenansicht1, &QAction::triggered, this, &TPrintPreview::Seitenansicht1Click);
}

void TPrintPreview::Seitenansicht1Click()
{
    form.printer->setDocName(form.DocumentName());
    // The form draws the pages through this callback, on whichever printer the preview passes in.
    ExecutePrintPreview(*form.printer, &form, [this](QPrinter &target) { form.PrintDiagram(target); });
}
