#pragma once

class QPrinter;
class QWidget;

// The print dialog (printer, copies, page range) and the page set-up dialog
// (printer, paper size, orientation), both working on `printer`.
// True when confirmed.
bool ExecutePrintDialog(QPrinter &printer, QWidget *owner);
bool ExecutePrinterSetupDialog(QPrinter &printer, QWidget *owner);
