#pragma once

#include <QString>

#include <functional>
#include <optional>

class QPrinter;

class QWidget;

// The print dialog (printer, copies, page range) and the page set-up dialog
// (printer, paper size, orientation), both working on `printer`.
// True when confirmed. `pdfName` is the file offered when the user chooses
// to print into a PDF file instead of on a printer.
bool ExecutePrintDialog(QPrinter &printer, QWidget *owner, const QString &pdfName = {});
bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner);

// Whether the print dialogs have a printer to offer. Windows' have none
// without an installed printer (and then show nothing at all); Qt's own
// on Linux always offer printing into a PDF file. Scripted tests have one
// unless SetPrinterInstalledForTest says otherwise.
bool PrinterInstalled();
void SetPrinterInstalledForTest(std::optional<bool> installed);

// Qt's print preview of the pages `paint` draws on `printer`, from which the
// user can print as well. While dialogs are scripted, the preview is made
// without being shown and its page count is logged as the dialog's text.
void ExecutePrintPreview(QPrinter &printer, QWidget *owner, const std::function<void(QPrinter &)> &paint);
