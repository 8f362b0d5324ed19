#pragma once

#include <QString>

#include <functional>

class QPrinter;

class QWidget;

// The print dialog (printer, copies, page range) and the page set-up dialog
// (printer, paper size, orientation), both working on `printer`.
// True when confirmed. `pdfName` is the file offered when the user chooses
// to print into a PDF file instead of on a printer.
bool ExecutePrintDialog(QPrinter &printer, QWidget *owner, const QString &pdfName = {});
bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner);

// Qt's print preview of the pages `paint` draws on `printer`, from which the
// user can print as well. While dialogs are scripted, the preview is made
// without being shown and its page count is logged as the dialog's text.
void ExecutePrintPreview(QPrinter &printer, QWidget *owner, const std::function<void(QPrinter &)> &paint);
