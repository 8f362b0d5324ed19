/*
 * Runs the modal print, page set-up and preview dialogs on the caller's printer. While dialogs are
 * scripted, each of them goes through TDialogScript instead of opening a window. Whether there is
 * a printer is answered by the test override first, then by the script mode, then by the platform.
 */
#include "TPrintDialogs.h"

#include "TDialogScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

std::optional<bool> printerForTest;

// A scripted answer: OK confirms the printer as the test set it up.
bool ScriptedAnswer(const QString &kind)
{
    // An answer of another type, or a result other than mrOk, counts as cancelled.
    const auto answer = TDialogScript::Take(kind, QString());
    const auto *result = std::get_if<TModalResult>(&answer);
    return result && *result == mrOk;
}

} // namespace

bool PrinterInstalled()
{
    if (printerForTest)
        return *printerForTest;
    if (TDialogScript::Enabled())
        return true;
#ifdef Q_OS_WIN
    return !QPrinterInfo::availablePrinterNames().isEmpty();
#else
    return true;
#endif
}

void SetPrinterInstalledForTest(std::optional<bool> installed)
{
    printerForTest = installed;
}

bool ExecutePrintDialog(QPrinter &printer, QWidget *owner, const QString &pdfName)
{
    if (TDialogScript::Enabled())
        return ScriptedAnswer(QStringLiteral("print"));
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Qt's dialog offers ~/print.pdf when the user turns from a printer to
    // a file; it refills the name field on every change of the printer
    // list, and this runs right after it.
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    // A lookup gives null where the dialog has no child of that name; Qt's own file name then
    // stays, as it does for a printer already set to write PDF.
    if (printers && file && !pdfName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        // With the field as context, the connection ends when the field is destroyed.
        QObject::connect(printers, &QComboBox::currentIndexChanged, file, [file, pdfName] {
            if (file->isEnabled())
                file->setText(pdfName);
        });
    }
    return dialog.exec() == QDialog::Accepted;
}

bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner)
{
    if (TDialogScript::Enabled())
        return ScriptedAnswer(QStringLiteral("printersetup"));
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

void ExecutePrintPreview(QPrinter &printer, QWidget *owner, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Seitenansicht"));
    // Holding paint by reference works because the dialog lives only within this call. It can run
    // several times, once for each time the preview asks for its pages.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    if (TDialogScript::Enabled()) {
        auto *preview = dialog.findChild<QPrintPreviewWidget *>();
        // Has the pages painted without showing the dialog, so that they can be counted below; -1
        // is logged if there is no preview widget.
        if (preview)
            preview->updatePreview();
        TDialogScript::Take(QStringLiteral("preview"), dialog.windowTitle(),
                            QString::number(preview ? preview->pageCount() : -1));
        return;
    }
    // Big enough to read a page.
    dialog.resize(owner ? owner->size().expandedTo(QSize(800, 600)) : QSize(800, 600));
    dialog.exec();
}
