#include "TPrintPreview.h"

#include "MainUnit.h"
#include "TPrintDialogs.h"

#include <QAction>
#include <QMenu>
#include <QPrinter>

TPrintPreview::TPrintPreview(TMainForm &form, QMenu &datei, QAction *drucken)
    : QObject(&form)
    , form(form)
{
    Seitenansicht1 = new QAction(QStringLiteral("Seiten&ansicht..."), &datei);
    const QList<QAction *> entries = datei.actions();
    const qsizetype at = entries.indexOf(drucken);
    datei.insertAction(at >= 0 && at + 1 < entries.size() ? entries.at(at + 1) : nullptr, Seitenansicht1);
    connect(Seitenansicht1, &QAction::triggered, this, &TPrintPreview::Seitenansicht1Click);
}

void TPrintPreview::Seitenansicht1Click()
{
    form.printer->setDocName(form.DocumentName());
    ExecutePrintPreview(*form.printer, &form, [this](QPrinter &target) { form.PrintDiagram(target); });
}
