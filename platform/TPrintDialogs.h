#pragma once

#include <QString>

class QPrinter;

class QWidget;

// The print dialog (printer, copies, page range) and the page set-up dialog
// (printer, paper size, orientation), both working on `printer`.
// True when confirmed. `pdfName` is the file offered when the user chooses
// to print into a PDF file instead of on a printer.
bool ExecutePrintDialog(QPrinter &printer, QWidget *owner, const QString &pdfName = {});
bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner);
