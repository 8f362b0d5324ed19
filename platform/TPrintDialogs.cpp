#include "TPrintDialogs.h"

#include "TDialogScript.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// A scripted answer: OK confirms the printer as the test set it up.
bool ScriptedAnswer(const QString &kind)
{
    const auto answer = TDialogScript::Take(kind, QString());
    const auto *result = std::get_if<TModalResult>(&answer);
    return result && *result == mrOk;
}

} // namespace

bool ExecutePrintDialog(QPrinter &printer, QWidget *owner)
{
    if (TDialogScript::Enabled())
        return ScriptedAnswer(QStringLiteral("print"));
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner)
{
    if (TDialogScript::Enabled())
        return ScriptedAnswer(QStringLiteral("printersetup"));
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}
