/*
 * Adds the import and export actions to a menu and carries diagrams between other programs' files
 * and the open document. An import reads and parses the whole file first. Only when that has
 * worked does it replace the document, place boxes that came without positions, fit the view and
 * start a new history. An export settles the format and the final name, measures the boxes at a
 * fixed scale, turns the document into a diagram and writes it. Both directions pass through
 * TDiagram, so the format readers and writers never touch the form's own records.
 */
#include "TExchangeMenu.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "MenuPlacement.h"
#include "TBoundedRead.h"
#include "TBusyPointer.h"
#include "TColorDialog.h"
#include "TDocumentDiagram.h"
#include "TExchangeFormat.h"
#include "TFileReason.h"
#include "TImportBounds.h"
#include "TKeyboardPlace.h"
#include "TMessageBox.h"
#include "TNullCanvas.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TSafeFile.h"
#include "TViewMenu.h"
#include "TXmlWalk.h"
#include "ViewScroll.h"
#ifdef ORDANIX_LAYOUT
#include "TLayoutMenu.h"
#endif

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kImportCaption = QStringLiteral("Importieren");
// draw.io, yEd and Graphviz count 96 pixels to the inch.
constexpr int kFormatsDpi = 96;
const QString kExportCaption = QStringLiteral("Exportieren");
// A layout of more takes longer than waiting for a file to open should:
// such an import is set out in a grid instead.
constexpr std::size_t kLaidOutOnImport = 10000;

// QColor::rgb() sets the top byte to the alpha, 0xFF here; the mask leaves plain 0xRRGGBB, so
// opaque red goes from 0xFFFF0000 to 0xFF0000.
std::uint32_t RgbOf(TColor color)
{
    return ToQColor(color).rgb() & 0xFFFFFF;
}

} // namespace

TExchangeMenu::TExchangeMenu(TMainForm &form, TKeyboardPlace &place, QMenu &menu, QAction *after)
    : QObject(&form)
    , form(form)
    , place(place)
    , importDialog(TFileDialog::TKind::Open, ImportFilter(), QString())
    , exportDialog(TFileDialog::TKind::Save, ExportFilter(), QStringLiteral("drawio"))
{
    exportDialog.SelectedFilter = FilterOfFormat(TExchangeFormat::Drawio);
    for (const TFormatInfo &info : ExchangeFormats())
        exportDialog.KnownSuffixes << info.extension << info.others;
    importDialog.Title = QStringLiteral("Diagramm importieren");
    exportDialog.Title = QStringLiteral("Diagramm exportieren");
    // The lambda asks the form for its file name at each call, so both dialogs follow a project
    // that is opened or saved under another name later. What it captures is the form itself, which
    // outlives this constructor's parameter.
    for (TFileDialog *dialog : {&importDialog, &exportDialog})
        dialog->ProjectFile = [&form] { return form.afilename; };
    Importieren1 = new QAction(QStringLiteral("Imp&ortieren..."), &menu);
    Exportierenals1 = new QAction(QStringLiteral("E&xportieren als..."), &menu);
    InsertAfter(menu, after, {Importieren1, Exportierenals1});
    connect(Importieren1, &QAction::triggered, this, &TExchangeMenu::Importieren1Click);
    connect(Exportierenals1, &QAction::triggered, this, &TExchangeMenu::Exportierenals1Click);
}

// Goes by the name alone; the file need not exist.
bool TExchangeMenu::IsExchangeFile(const QString &path)
{
    return FormatOfName(path).has_value();
}

// Whether opening `path` means an import. A project's own ending settles it at once, in any case
// of letters. Otherwise the content decides before the name, so a diagram with a foreign ending is
// still recognised, and a file that cannot be opened is judged by its name.
bool TExchangeMenu::ImportsWhenOpened(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("odx"), Qt::CaseInsensitive) == 0)
        return false;
    // Only a regular file is looked into: a FIFO would wait for a writer.
    if (info.isFile()) {
        QFile file(path);
        // The first 65,536 bytes have to be enough to tell the format; a large file is not read
        // whole just for this question.
        if (file.open(QIODevice::ReadOnly) && FormatOfContent(file.read(64 * 1024)))
            return true;
    }
    return IsExchangeFile(path);
}

void TExchangeMenu::Importieren1Click()
{
    // The question comes before the dialog, and a refusal ends the import there: ImportFile
    // replaces the document without asking.
    if (form.AskSaveFirst(kSaveFirstOpen) && importDialog.Execute(&form))
        ImportFile(importDialog.FileName);
}

void TExchangeMenu::Exportierenals1Click()
{
    exportDialog.FileName = form.BesideProject(exportDialog.DefaultExt);
    if (!exportDialog.Execute(&form))
        return;
    // A copy, because ExportFile may add an ending to it; the messages below then name the file
    // that was really written.
    QString path = exportDialog.FileName;
    std::size_t leftOut = 0;
    if (const auto failure = ExportFile(path, exportDialog.SelectedFilter, leftOut)) {
        MessageBox(&form, *failure, kExportCaption, TMessageIcon::Stop);
        return;
    }
    // The ending used this time goes into the name suggested at the next export.
    if (const auto format = FormatOfName(path))
        exportDialog.DefaultExt = InfoOf(*format).extension;
    form.ShowExported(path);
    if (leftOut > 0)
        MessageBox(&form,
                   (leftOut == 1 ? QStringLiteral("1 Verbindung gehört nicht zum Baum der Gliederung und fehlt in \"%1\".")
                                 : QStringLiteral("%2 Verbindungen gehören nicht zum Baum der Gliederung und fehlen in "
                                                  "\"%1\".")
                                       .arg(leftOut))
                       .arg(QFileInfo(path).fileName()),
                   kExportCaption, TMessageIcon::Information);
}

// Gives the reason for a failure, or nullopt when `read` holds a diagram. `readAs` is set only
// once a format was found, so it means nothing after an earlier failure.
std::optional<QString> TExchangeMenu::ReadDiagramFile(const QString &path, TDiagramRead &read,
                                                      TExchangeFormat &readAs)
{
    TBoundedRead file = ReadWholeFile(path, kMaxExchangeBytes);
    if (file.tooLarge)
        return QStringLiteral("Sie ist größer als %1 MB.").arg(kMaxExchangeBytes >> 20);
    if (!file.error.isEmpty())
        return file.error;
    QByteArray bytes = std::move(file.bytes);
    // Content goes before name here as well, so a file with the wrong ending is read as what it
    // holds.
    std::optional<TExchangeFormat> format = FormatOfContent(bytes);
    if (!format)
        format = FormatOfName(path);
    if (!format)
        return QStringLiteral("Ihr Format ist keines der bekannten (Freeplane, OPML, draw.io, GraphML, DOT, Mermaid).");
    readAs = *format;
    // Shown for files above 4 MB (4,194,304 bytes). The size has to be taken before the next line
    // moves the bytes away.
    const TBusyPointer busy(bytes.size() > 4 << 20);
    read = ReadDiagram(*format, std::move(bytes));
    if (!read.diagram)
        return read.error;
    return std::nullopt;
}

// With `error` given, nothing is shown: a failure's text goes there, and a success leaves out the
// report. Without it, both appear to the user. A file that cannot be read leaves the document as
// it was.
bool TExchangeMenu::ImportFile(const QString &path, QString *error)
{
    TDiagramRead read;
    TExchangeFormat format{};
    if (const auto failure = ReadDiagramFile(path, read, format)) {
        const QString text = QStringLiteral("Die Datei \"%1\" kann nicht importiert werden: %2")
                                 .arg(QFileInfo(path).fileName(), *failure);
        if (error)
            *error = text;
        else
            MessageBox(&form, text, kImportCaption, TMessageIcon::Stop);
        return false;
    }
    // The order matters: placing needs the sizes measured in BecomeProject, the fit needs the
    // final positions, and the history starts only when the boxes stand where they will stay.
    BecomeProject(*read.diagram);
    const bool aroundFirst = PlaceUnplaced(format, *read.diagram, read.mindMap);
    form.findChild<TViewMenu *>()->GanzesDiagrammzeigen1Click(); // the whole diagram in view
    if (aroundFirst)
        KeepFirstInSight();
    form.StartNewHistory();
    form.SetChanged();
    if (!error)
        ReportImport(path, read);
    return true;
}

// The diagram replaces the document as a project without a name.
void TExchangeMenu::BecomeProject(const TDiagram &diagram)
{
    form.NewAll();
    const TBusyPointer busy(diagram.boxes.size() >= TMainForm::boxesForBusyPointer);
    if (!AppendDiagram(form.ideen, form.links, diagram,
                       {form.FontDialog1, form.ColorDialog1.Color, form.ColorDialog2.Color}))
        form.ClearAll(); // the record array has said why
    form.PaintBox1Paint(); // measures the boxes
}

// Sets the boxes out only if not one of them came with a position; a single placed box leaves all
// as read. Returns true when the layout spreads around the first box, which the caller then keeps
// in view, and false for a top-down layout, the grid or nothing done.
bool TExchangeMenu::PlaceUnplaced(TExchangeFormat format, const TDiagram &diagram, bool mindMap)
{
    const bool anyPlaced = std::any_of(diagram.boxes.begin(), diagram.boxes.end(),
                                       [](const TDiagramBox &box) { return box.placed; });
    if (anyPlaced || form.ideen.Count() < 2)
        return false;
#ifdef ORDANIX_LAYOUT
    if (form.ideen.Count() <= kLaidOutOnImport) {
        // The reader's mind map mark goes before the format: a Mermaid mind map is set out as a
        // tree, any other Mermaid diagram top down. A GraphML file without positions or that mark
        // is neither, and becomes radial.
        const bool tree = mindMap || format == TExchangeFormat::Freeplane || format == TExchangeFormat::Opml;
        const bool flow = !tree && (format == TExchangeFormat::Dot || format == TExchangeFormat::Mermaid);
        place.Follow(0); // a mind map's root is its first node
        const TLayoutStyle style = flow ? TLayoutStyle::TopDown : tree ? TLayoutStyle::MindMap : TLayoutStyle::Radial;
        // A layout that reports false falls through to the grid below.
        if (form.findChild<TLayoutMenu *>()->Arrange(style))
            return style != TLayoutStyle::TopDown;
    }
#else
    Q_UNUSED(format);
    Q_UNUSED(mindMap);
#endif
    PlaceInGrid();
    return false;
}

// A map too large for the view even at the smallest zoom showed the empty
// corner of its rectangle: its root comes into the middle instead.
void TExchangeMenu::KeepFirstInSight()
{
    // There is a first box: the caller comes here only after a layout of at least two.
    const TIdee &first = *static_cast<const TIdee *>(std::as_const(form.ideen).At(0));
    if (form.PaintBox1->rect().contains(
            TMainForm::BoxPixels(first, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi)))
        return;
    CentreOnBox(form, first);
    form.PaintBox1Paint();
}

// Rows of equal cells, as many as columns; the import's fit paints them.
void TExchangeMenu::PlaceInGrid()
{
    // Each cell is as wide as the widest box and as high as the highest, so boxes of different
    // sizes do not overlap.
    const std::uint32_t count = form.ideen.Count();
    double width = 0, height = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto &box = *static_cast<const TIdee *>(std::as_const(form.ideen).At(i));
        width = std::max(width, box.width);
        height = std::max(height, box.height);
    }
    const double gap = form.AbstandEd->Value();
    const auto columns = std::uint32_t(std::ceil(std::sqrt(double(count))));
    // Ten boxes give 4 columns, the root of 10 rounded up. Box 6 goes to column 2 (6 % 4) and row
    // 1 (6 / 4, in whole numbers); with a width of 40 and a gap of 10 its x is 100.
    for (std::uint32_t i = 0; i < count; ++i) {
        auto &box = *static_cast<TIdee *>(form.ideen.At(i));
        box.x = (i % columns) * (width + gap);
        box.y = (i / columns) * (height + gap);
    }
}

// The summary is always noted; a message box follows only if the import changed or dropped
// something, with one sentence for each kind of loss that occurred.
void TExchangeMenu::ReportImport(const QString &path, const TDiagramRead &read)
{
    const QString summary = QStringLiteral("Importiert aus %1: %2 Rahmen, %3")
                                .arg(QFileInfo(path).fileName())
                                .arg(form.ideen.Count())
                                .arg(GermanCount(form.links.Count(), QStringLiteral("Verbindung"),
                                                 QStringLiteral("Verbindungen")));
    form.ShowNote(summary);
    QStringList notes;
    if (read.joinedLineBreaks > 0)
        notes << (read.joinedLineBreaks == 1
                      ? QStringLiteral("1 Zeilenumbruch wurde zum Leerzeichen: ein Rahmen hält eine Zeile.")
                      : QStringLiteral("%1 Zeilenumbrüche wurden zu Leerzeichen: ein Rahmen hält eine Zeile.")
                            .arg(read.joinedLineBreaks));
    if (read.cutLabels > 0)
        notes << QStringLiteral("%1 %2 auf %3 Zeichen gekürzt.")
                     .arg(read.cutLabels)
                     .arg(read.cutLabels == 1 ? QStringLiteral("Beschriftung") : QStringLiteral("Beschriftungen"))
                     .arg(QLocale(QLocale::German).toString(qulonglong(kMaxImportLabel)));
    if (read.leftOutSelfLinks > 0)
        notes << QStringLiteral("%1 %2 eines Rahmens mit sich selbst %3 weggelassen: ein Projekt kann sie nicht halten.")
                     .arg(read.leftOutSelfLinks)
                     .arg(read.leftOutSelfLinks == 1 ? QStringLiteral("Verbindung") : QStringLiteral("Verbindungen"))
                     .arg(read.leftOutSelfLinks == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden"));
    if (read.leftOutLinkTexts > 0)
        notes << (read.leftOutLinkTexts == 1
                      ? QStringLiteral("1 Beschriftung einer Verbindung wurde weggelassen: eine Verbindung hält keinen Text.")
                      : QStringLiteral("%1 Beschriftungen von Verbindungen wurden weggelassen: eine Verbindung hält "
                                       "keinen Text.")
                            .arg(read.leftOutLinkTexts));
    if (!notes.isEmpty())
        MessageBox(&form, summary + QStringLiteral(". ") + notes.join(QLatin1Char(' ')), kImportCaption,
                   TMessageIcon::Information);
}

// `path` goes in as chosen and comes out as written. An ending that names a format wins over the
// dialog's filter; otherwise the filter's ending is added after the whole name, so an unknown
// ending stays in it.
std::optional<QString> TExchangeMenu::ExportFile(QString &path, const QString &filter, std::size_t &leftOut)
{
    std::optional<TExchangeFormat> format = FormatOfName(path);
    if (!format) {
        format = FormatOfFilter(filter);
        if (!format)
            return QStringLiteral("Die Endung von \"%1\" nennt kein bekanntes Format.").arg(QFileInfo(path).fileName());
        path += QLatin1Char('.') + InfoOf(*format).extension;
    }
    // Checked only now, because the ending added above can change which file would be overwritten.
    if (const auto refusal = form.OutputOverProject(path))
        return refusal;
    // The boxes as large as at 100 %, at the formats' 96 pixels to the
    // inch: the sheet measures them at its zoom, and the same box went out
    // 139 x 19 pixels at 10 % and 255 x 31 at 300 %.
    TNullCanvas measure;
    form.DrawIt(measure, 1.0, 1.0, kFormatsDpi, 0, 0, true);
    // Has to stand between the two paints: the boxes hold the 96 dpi sizes only until the sheet
    // measures them again.
    const TDiagram diagram = DiagramOfDocument(form.ideen, form.links, form.CurrentSettings(), RgbOf);
    form.PaintBox1Paint(); // the sheet's own sizes back
    // Only the last ending is taken off the document's name: "plan.v2.odx" gives "plan.v2".
    const TDiagramWritten written =
        WriteDiagram(*format, diagram, QFileInfo(form.DocumentName()).completeBaseName());
    // Set before the file is written, so the count is there even when writing fails.
    leftOut = written.leftOutLinks;
    return WriteFileOrExplain(path, std::string_view(written.bytes.constData(), std::size_t(written.bytes.size())));
}
