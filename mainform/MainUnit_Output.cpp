#include "MainUnit.h"

#include "FastGEO.h"
#include "TEmfCanvas.h"
#include "TExportMenu.h"
#include "TMessageBox.h"
#include "TNullCanvas.h"
#include "TPainterCanvas.h"
#include "TPrintDialogs.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <set>
#include <cmath>
#include <utility>

namespace {

// The metafile's resolution: fine enough for exact text placement.
constexpr int kEmfDpi = 600;
// Blank space around the diagram in an exported picture, in mm.
constexpr double kExportMarginMm = 2.0;

// Whether the segment passes through the rectangle (inclusive bounds).
bool SegmentTouches(const QLine &s, const QRect &r)
{
    if (r.contains(s.p1()) || r.contains(s.p2()))
        return true;
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    const double edges[4][4] = {{l, t, rt, t}, {l, b, rt, b}, {l, t, l, b}, {rt, t, rt, b}};
    for (const auto &e : edges)
        if (SegmentsIntersect(s.x1(), s.y1(), s.x2(), s.y2(), e[0], e[1], e[2], e[3]))
            return true;
    return false;
}

} // namespace

void TMainForm::Druckereinrichten1Click()
{
    if (!PrinterOrPdf())
        return;
    ExecutePrinterSetupDialog(*printer, this);
    PaintBox1Paint();
}

// Without a printer the system's dialogs would not even open: the user is
// told so and offered the PDF export instead. False where there is none.
bool TMainForm::PrinterOrPdf()
{
    if (PrinterInstalled())
        return true;
    if (MessageBox(this, QStringLiteral("Es ist kein Drucker eingerichtet. Soll das Diagramm stattdessen als PDF-Datei "
                                        "exportiert werden?"),
                   QStringLiteral("Drucken"), TMessageIcon::Question, TMessageButtons::YesNo)
        == mrYes)
        findChild<TExportMenu *>()->AlsPDFexportieren1Click();
    return false;
}

// The job carries the project's name, so print queues and the PDF's title show it.
void TMainForm::Drucken1Click()
{
    if (!PrinterOrPdf())
        return;
    printer->setDocName(DocumentName());
    if (ExecutePrintDialog(*printer, this, SuggestPdfName()))
        PrintDiagram(*printer);
}

// Printing to a PDF file offers the project's name beside the project,
// unless the user chose another file earlier.
QString TMainForm::SuggestPdfName()
{
    const QString name = BesideProject(QStringLiteral("pdf"));
    if (printer->outputFormat() != QPrinter::PdfFormat)
        return name;
    const QString current = printer->outputFileName();
    if (!current.isEmpty() && current != suggestedPdf)
        return current;
    suggestedPdf = name;
    printer->setOutputFileName(suggestedPdf);
    return name;
}

// Where the diagram puts ink on a target at true scale with no offset:
// the boxes with their borders and the connectors with their arrowheads.
// The boxes are measured at the target's resolution first.
TMainForm::TDiagramInk TMainForm::DiagramInk(int dpi)
{
    TNullCanvas measure;
    DrawIt(measure, 1.0, 1.0, dpi, 0, 0, true);
    const TOdxSettings settings = CurrentSettings();
    const TDrawView view{1.0, dpi, 0, 0, true};
    const int border = std::max(1, MMtoPixel(settings.Linienstark, 1.0, 0, dpi));
    const int reach = int(std::ceil(settings.PfeilSpitze / 25.4 * dpi)) + kBoxMargin
        + std::max(1, MMtoPixel(settings.PfeilStark, 1.0, 0, dpi));

    TDiagramInk ink;
    auto box = [this](int nr) -> const TIdee & { return *static_cast<const TIdee *>(std::as_const(ideen).At(std::uint32_t(nr))); };
    // A box on no target keeps its place in the list with an empty rectangle.
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        ink.boxes.push_back(OnAnyTarget(box(int(i))) ? BoxPixels(box(int(i)), 1.0, 0, 0, dpi)
                                                            .adjusted(-border, -border, border, border)
                                                      : QRect());
    }
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(std::as_const(links).At(i));
        if (!OnAnyTarget(box(link.nr1)) || !OnAnyTarget(box(link.nr2)))
            continue;
        const TPointD a = BoxCentreOnTarget(box(link.nr1), view);
        const TPointD b = BoxCentreOnTarget(box(link.nr2), view);
        ink.lines.push_back(QLine(int(a.x), int(a.y), int(b.x), int(b.y)));
        // Arrowheads reach at most this far outside the two boxes.
        ink.boxes.push_back(ink.boxes[std::size_t(link.nr1)].adjusted(-reach, -reach, reach, reach));
        ink.boxes.push_back(ink.boxes[std::size_t(link.nr2)].adjusted(-reach, -reach, reach, reach));
    }
    return ink;
}

QRect TMainForm::TDiagramInk::Extent() const
{
    QRect extent;
    for (const QRect &r : boxes)
        extent = extent.isNull() ? r : extent.united(r);
    return extent;
}

// The printable pages tile the document in a grid anchored at its origin:
// page (0, 0) is the one outlined on the sheet. Pages without ink are left
// out; the dialog's page range counts the printed pages. Only the pages
// under a box or along a line are looked at, so a far-flung diagram costs
// the pages it covers, not the whole grid between its ends.
QList<QPoint> TMainForm::PagesToPrint(const QSize &page, const TDiagramInk &ink) const
{
    QList<QPoint> pages;
    if (page.isEmpty())
        return pages;
    auto cell = [](double pixel, int size) { return int(std::floor(pixel / size)); };
    std::set<std::pair<int, int>> cells; // (row, column), printed row by row
    for (const QRect &r : ink.boxes) {
        if (r.isNull())
            continue;
        for (int row = cell(r.top(), page.height()); row <= cell(r.bottom(), page.height()); ++row)
            for (int column = cell(r.left(), page.width()); column <= cell(r.right(), page.width()); ++column)
                cells.insert({row, column});
    }
    for (const QLine &line : ink.lines) {
        // Column by column the line spans the rows between its ends there.
        const double x1 = line.x1(), y1 = line.y1(), x2 = line.x2(), y2 = line.y2();
        const auto [left, right] = std::minmax(x1, x2);
        for (int column = cell(left, page.width()); column <= cell(right, page.width()); ++column) {
            const double from = std::max(left, double(column) * page.width());
            const double to = std::min(right, double(column + 1) * page.width() - 1);
            auto yAt = [&](double x) { return x1 == x2 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
            const double top = x1 == x2 ? std::min(y1, y2) : std::min(yAt(from), yAt(to));
            const double bottom = x1 == x2 ? std::max(y1, y2) : std::max(yAt(from), yAt(to));
            for (int row = cell(std::floor(top), page.height()); row <= cell(std::ceil(bottom), page.height()); ++row) {
                const QRect area(QPoint(column * page.width(), row * page.height()), page);
                if (SegmentTouches(line, area))
                    cells.insert({row, column});
            }
        }
    }
    for (const auto &[row, column] : cells)
        pages.append(QPoint(column, row));
    return pages;
}

void TMainForm::PrintDiagram(QPrinter &target)
{
    const int dpi = target.resolution();
    const QSize page = target.pageLayout().paintRectPixels(dpi).size();
    QList<QPoint> pages = PagesToPrint(page, DiagramInk(dpi));
    if (target.printRange() == QPrinter::PageRange && target.fromPage() > 0) {
        const int last = target.toPage() > 0 ? target.toPage() : int(pages.size());
        pages = pages.mid(target.fromPage() - 1, std::max(0, last - target.fromPage() + 1));
    }
    if (pages.isEmpty()) {
        PaintBox1Paint();
        return;
    }
    const int copies = target.supportsMultipleCopies() ? 1 : target.copyCount();
    target.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&target)) {
        MessageBox(this, QStringLiteral("Der Drucker konnte nicht gestartet werden."), QStringLiteral("Drucken"),
                   TMessageIcon::Stop);
        PaintBox1Paint();
        return;
    }
    bool first = true;
    for (int copy = 0; copy < copies; ++copy)
        for (const QPoint &cell : pages) {
            if (!first)
                target.newPage();
            first = false;
            // A printer cuts at its page itself, the preview would not: a
            // box across the page's edge is drawn on each page only up to it.
            painter.setClipRect(QRect(QPoint(0, 0), page));
            TPainterCanvas canvas(painter, QRect(QPoint(0, 0), page));
            canvas.SetTransparent(true);
            DrawIt(canvas, 1.0, 1.0, dpi, cell.x() * page.width(), cell.y() * page.height(), true);
        }
    painter.end();
    // Printing measured the boxes with the printer's metrics; the sheet
    // measures them again for the screen.
    PaintBox1Paint();
}

void TMainForm::AlsEMFDateiexportieren1Click()
{
    if (SaveDialog3.Execute(this))
        ExportEmf(SaveDialog3.FileName);
}

bool TMainForm::ExportEmf(const QString &path)
{
    return ExportOrReport(path, EmfBytes(), QStringLiteral("Als EMF Datei exportieren"));
}

// The diagram at true scale, framed by its ink plus a small margin.
std::string TMainForm::EmfBytes()
{
    const QRect frame = ExportFrame(kEmfDpi);
    TEmfCanvas canvas(kEmfDpi);
    DrawIt(canvas, 1.0, 1.0, kEmfDpi, frame.left(), frame.top(), true);
    const std::string bytes = canvas.Finish({0, 0, frame.width(), frame.height()});
    PaintBox1Paint();
    return bytes;
}

// Where an exported picture lies on a target at `dpi` and true scale: the
// diagram's ink plus 2 mm on each side (a small empty square for no ink).
// The boxes are measured at that resolution on the way.
QRect TMainForm::ExportFrame(int dpi)
{
    const QRect extent = DiagramInk(dpi).Extent();
    const int margin = MMtoPixel(kExportMarginMm, 1.0, 0, dpi);
    return extent.isNull() ? QRect(0, 0, 2 * margin, 2 * margin) : extent.adjusted(-margin, -margin, margin, margin);
}
