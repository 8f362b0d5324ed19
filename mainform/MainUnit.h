#pragma once

#include "Idee.h"
#include "ConnectorGeometry.h"
#include "OdxFile.h"
#include "TCaret.h"
#include "TColorDialog.h"
#include "TFileDialog.h"
#include "TFormStorage.h"
#include "TSavedMark.h"
#include "TSnapshot.h"
#include "norvane.h"

#include <QImage>
#include <QLine>
#include <QRect>
#include <QMainWindow>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The save-first questions of New (also asked on closing) and of Open.
inline const QString kSaveFirstNew =
    QStringLiteral("Die Datei ist noch nicht gespeichert. Wollen Sie jetzt speichern?");
// An import or paste of more lines shows its progress and can be stopped.
inline constexpr std::size_t kLinesWithoutProgress = 2000;
// How long a note in the status bar stays before the usual hint returns.
inline constexpr int kStatusNoteMs = 5000;
inline const QString kSaveFirstOpen =
    QStringLiteral("Die Datei wurde noch nicht gespeichert. Wollen Sie jetzt speichern?");

class QAction;
class QPrinter;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
class QVBoxLayout;
class QWheelEvent;
class TCanvas;
class TFontDialog;
class TKeyPanel;
class TKeyboardPlace;
class TMemo;
class TAboutBox;
class TBoxExtents;
class TSheetIndex;
class TIdleSnapshot;
class TSpatialGrid;
class TSharingHooks;
class QFile;
class TTextBearbeitenForm;
class TPaintBox;
class TRxSpinEdit;

// The main window. Its handlers are the program: every menu entry, button
// and sheet event lands in one method here. The methods are defined in one
// source file per band of this header.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `arguments` are the command-line arguments after the program name;
    // the first names a project opened at the first showing.
    explicit TMainForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Start-up and the window (MainUnit_Window.cpp)
    void FormCreate();
    void FormShow();
    void SetChanged();
    void SetUnChanged();
    // The project's file name, "unbenannt.odx" before it has one.
    QString DocumentName() const;
    // The project's path with another extension (before it has one, in the
    // folder a file dialog starts in): where an export or print file is offered.
    QString BesideProject(const QString &extension) const;
    void NewAll();
    void ClearAll();
    // Leaves in-place editing, if a box is being edited.
    void EndEditing();
    void Beenden1Click();
    // What a command did, in the status bar for a few seconds and told to a
    // screen reader, the same words again too ("Rückgängig: ..." three times).
    void ShowNote(const QString &text);
    // The seven numeric settings, the connector colour and the paper switch.
    TOdxSettings CurrentSettings() const;
    void ApplySettings(const TOdxSettings &settings);

    // Files (MainUnit_Files.cpp)
    // With `error`, a file that cannot be read is described there instead
    // of in a message box (the command line's export).
    bool OpenFileWithName(const QString &sfn, QString *error = nullptr);
    // Open for a file already chosen: asks to save the changes first.
    bool OpenProject(const QString &path);
    // The save-first question of New, Open and closing; false stops the command.
    bool AskSaveFirst(const QString &question);
    bool SaveTheFile();
    // A new or opened document begins a history of its own.
    void StartNewHistory();
    // Why an export may not go to `path`: it is the open project itself.
    std::optional<QString> OutputOverProject(const QString &path) const;
    // "Exportiert: /pfad/plan.pdf" in the status bar.
    void ShowExported(const QString &path);
    bool OpenFile();
    bool SaveFile();
    // The selected boxes' indices, in index order.
    std::vector<int> SelectedIndexes() const;
    // Box `index` alone selected (none for -1); no paint.
    void SelectOnly(int index);
    // Work on this many boxes or more (measuring all of them, deleting,
    // undoing, opening) takes about half a second: the busy pointer shows.
    static inline std::uint32_t boxesForBusyPointer = 150000;
    // Saving this many takes some two seconds: it shows how far it is and
    // can be stopped, before anything is written.
    static inline std::uint32_t boxesForSaveProgress = 4000000;
    // The index of where boxes and connections lie, which are selected and
    // their reading order, brought up to the records.
    const TSheetIndex &IndexedSheet();
    // What a drop of the selection on box `target` does: each selected box
    // connected to it with `arrows`, or disconnected where it was; then a
    // paint. A drop takes one undo step per pair, "Verbinden..." one for all.
    void ConnectSelectionTo(int target, int arrows, bool oneStep = false);
    void Neu1Click();
    void ffnen1Click();
    void Speichern1Click();
    void Speichernunter1Click();

    // View and drawing (MainUnit_View.cpp)
    // Plain double arithmetic throughout, so that a position that is a whole
    // pixel in exact arithmetic stays whole (25.4 mm at 96 dpi is pixel 96).
    // Far-off or broken coordinates pin to kFarPixel: far beyond any
    // target, yet a box's corner plus its text and margins stays an int.
    static int MMtoPixel(double mm, double zoom, int scrollx, int gdpi)
    {
        constexpr int kFarPixel = 1 << 28;
        const double pixel = std::trunc((mm / 25.4 * gdpi - scrollx) * zoom);
        if (!(pixel > -kFarPixel))
            return -kFarPixel;
        if (pixel > kFarPixel)
            return kFarPixel;
        return int(pixel);
    }
    static double PixeltoMM(int pixel, double zoom, int scrollx, int gdpi);
    // The zoom factor and the scroll offsets in unzoomed pixels.
    double Zoom() const;
    int ScrollX() const;
    int ScrollY() const;
    void PaintBox1Paint();
    void PaintNow();
    // Paints only `area` of the sheet, for a change known to touch no pixel
    // outside it (a selection): the pixels come out as a whole paint's.
    void PaintArea(const QRect &area);
    void RenderSheet(std::optional<QRect> area = std::nullopt);
    void DrawIt(TCanvas &canvas, double zoom, double zoom2, int dpi1, int scrollx, int scrolly, bool printit);
    // Whether a box lies where a target can show it: not at a coordinate
    // that is not a number or absurdly far away.
    static bool OnAnyTarget(const TIdee &idee);
    static QRect BoxPixels(const TIdee &idee, double zoom, int scrollx, int scrolly, int dpi);
    // The font's point size at a zoom: rounded half to even, at least 1.
    static int BoxPointSize(int points, double zoom);
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    // Every wheel event over the window, whatever control is under it.
    void WheelTurned(QWheelEvent *event);
    void HorzScrollbarChange();
    void VertScrollbarChange();
    void ZoomEdChange();
    void PositionaufBlattanfang1Click();
    void Zoomauf1001Click();
    void ShowPaperCheckClick();

    // Printing and export (MainUnit_Output.cpp)
    void Druckereinrichten1Click();
    void Drucken1Click();
    bool PrinterOrPdf();
    void PrintDiagram(QPrinter &target);
    void AlsEMFDateiexportieren1Click();
    bool ExportEmf(const QString &path);
    std::string EmfBytes();
    QRect ExportFrame(int dpi);

    // Editing (MainUnit_Editing.cpp)
    static bool RectanglesOverlap(int x1, int y1, int x2, int y2, int bx1, int by1, int bx2, int by2);
    void PaintBox1MouseDown(Qt::MouseButton button, int x, int y);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseUp(Qt::MouseButton button, int x, int y);
    void PaintBox1DblClick(int x, int y);
    void EditIdee(int nr);
    // One character: a code unit, or both units of a surrogate pair.
    void Panel3KeyPress(std::u16string_view key);
    void Panel3KeyDown(int key);
    void CreateNewIdee(double x, double y);
    void DeleteSelectedObjects();
    void DeleteBoxes(const std::vector<int> &indexes);
    void extimDialogfensterbearbeiten1Click();
    void MarkierteObjektelschen1Click();
    void FontBtnClick();
    void LineColorBtnClick();
    void FillColorBtnClick();
    void PfeilFarbeBtnClick();
    void PfeilSpitzeEdChange();

    // Commands (MainUnit_Commands.cpp)
    void CreateUndo();
    void RestoreUndo(bool redoit);
    static QString StepWords(const TSnapshot::TChange &change, const QString &name, qint64 older, qint64 newer,
                             qint64 linksApart);
    void ReDoItAgain();
    void SetUndoState();
    void UndoBtnClick();
    void ReDoBtnClick();
    void Anordnen(int k);
    void CopyObjects();
    void PasteObjects();
    void Kopieren1Click();
    void Einfgen1Click();
    void ImportStringList(const std::vector<std::u16string> &lines);
    void extdateiimportieren1Click();
    void extausderZwischenablageeinfgen1Click();
    void extindieZwischenablagekopieren1Click();
    void AlsTextdateiexportieren1Click();
    bool ExportText(const QString &path);
    std::string TextBytes() const;
    void berdasProgramm1Click();

    // Document and state. The arrays mirror their cursors into the
    // current-record variables below.
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TUndo *aundo = nullptr;
    TDynaArray ideen{sizeof(TIdee), &aidee};
    TDynaArray links{sizeof(TLink), &alink};
    TDynaArray cideen{sizeof(TIdee), &aidee};
    TDynaArray clinks{sizeof(TLink), &alink};
    TDynaArray undos{sizeof(TUndo), &aundo};
    QImage bit;
    TCaret Caret;
    // The keyboard's place on the sheet (its current box).
    TKeyboardPlace *keyboardPlace = nullptr;
    // Editing together, where built (null otherwise).
    TSharingHooks *sharing = nullptr;
    std::unique_ptr<QPrinter> printer;
    bool infirst = false;
    bool paintHeld = false;
    // Boxes that the next snapshot may take as equal to the newest one's
    // without comparing, and with them every connection; set only between
    // the lines of an import.
    std::uint32_t unchangedBoxes = 0;
    bool changed = false;
    // Where the last saved or opened state is in the history.
    TSavedMark savedMark;
    bool inselect = false;
    bool inmove = false;
    bool inedit = false;
    int undosdone = 0;
    int gdpi = 96;
    int selectx2 = 0, selecty2 = 0;
    int selectx = 0, selecty = 0;
    int amovex = 0, amovey = 0;
    int movex = 0, movey = 0;
    int editnr = 0;
    QString maincap;
    QString afilename;

    // Controls
    QAction *Neu1, *ffnen1, *Speichern1, *Speichernunter1, *extdateiimportieren1,
        *AlsTextdateiexportieren1, *AlsEMFDateiexportieren1, *Drucken1, *Druckereinrichten1,
        *Beenden1;
    QAction *Rckgngig1, *Wiederherstellen1, *Kopieren1, *Einfgen1,
        *extindieZwischenablagekopieren1, *extausderZwischenablageeinfgen1,
        *extimDialogfensterbearbeiten1, *MarkierteObjektelschen1;
    QAction *Objekteuntereinanderanordnen1, *Objektenebeneinanderanordnen1,
        *Objektelinksbndiganordnen1, *ObjektebndigamoberenRandanordnen1,
        *Objekterechtsbndiganordnen1, *ObjektebndigamunterenRandanordnen1,
        *Objektezentriertanordnen1;
    QAction *PositionaufBlattanfang1, *Zoomauf1001, *berdasProgramm1;
    QToolButton *NewBtn, *OpenBtn, *SaveButton, *SaveAsButton, *PrintBtn, *UndoBtn, *ReDoBtn;
    TRxSpinEdit *ZoomEd;
    TKeyPanel *Panel3;
    TPaintBox *PaintBox1;
    QScrollBar *HorzScrollbar, *VertScrollbar;
    QPushButton *FontBtn, *LineColorBtn, *FillColorBtn, *PfeilFarbeBtn;
    QCheckBox *ShowPaperCheck;
    TRxSpinEdit *PfeilSpitzeEd, *PfeilStarkEd, *LinienstarkEd, *WinkelEd, *AbstandEd, *RandEd,
        *RundungEd;
    QLabel *StatusBar1;
    TMemo *Memo1;

    // Dialogs
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    TFileDialog OpenDialog2;
    TFileDialog SaveDialog2;
    TFileDialog SaveDialog3;
    TFont FontDialog1;
    TFontDialog *FontDialogForm();
    TTextBearbeitenForm *TextBearbeitenForm;
    TAboutBox *AboutBox;
    TColorDialog ColorDialog1{clBlack};
    TColorDialog ColorDialog2{clWhite};
    TColorDialog ColorDialog3{clBlack};

Q_SIGNALS:
    // The first showing, before a project named on the command line opens.
    void Starting();
    // Every SetChanged and SetUnChanged.
    void ChangedStateSet(bool changed);
    // The sheet was painted, wholly or in part, and shows the document as it is.
    void SheetPainted();
    // The user opened or saved a project file under this name.
    void ProjectFileUsed(const QString &path);
    // A command over very many boxes begins (TLongWork).
    void LongWorkStarting();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window, one area each (MainUnit_Window.cpp).
    void CreateMenus();
    void CreateToolBar();
    QWidget *CreateSheetArea();
    QWidget *CreateSidePanel();
    void CreateStatusBar();
    TRxSpinEdit *AddSetting(QVBoxLayout *layout, const QString &label, double minValue,
                            double maxValue, double step, double initial);
    void PlaceAtFirstStart();

    void UpdateCaption();
    bool OpenAndRemember(const QString &path);
    TOdxProgress LoadProgress(qint64 bytes);
    void OpenNamedProject(const QString &project);
    bool WriteOrReport(const QString &path, std::string_view bytes, const QString &caption);
    bool ExportOrReport(const QString &path, std::string_view bytes, const QString &caption);

    // Drawing (MainUnit_View.cpp): one target's view, and the steps of DrawIt.
    struct TDrawView
    {
        double zoom;
        int dpi;
        int scrollx;
        int scrolly;
        bool printit;
        // The target's shown area in mm, widened by what pens, arrowheads
        // and rounding can reach beyond a box; no culling where `culls` is
        // false (see FarOffTarget).
        bool culls = false;
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    void Paint(std::optional<QRect> area);
    void SetCulling(TDrawView &view, const TCanvas &canvas, const TOdxSettings &settings) const;
    static void WalkedToEnd(TDynaArray &records);
    bool FarOffTarget(const TDrawView &view, double x1, double y1, double x2, double y2, bool dragged) const;
    bool DragsBox(const TIdee &idee, const TDrawView &view) const;
    static std::optional<std::vector<std::uint32_t>> Shown(const TSpatialGrid &grid, const TDrawView &view);
    std::optional<std::vector<std::uint32_t>> BoxesToDraw(const TDrawView &view);
    std::optional<std::vector<std::uint32_t>> ConnectorsToDraw(const TDrawView &view);
    void DrawConnector(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings, const TLink &link,
                       double headLength);
    void MeasureOnSheet(std::uint32_t index);
    void MeasureChangedBoxes(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings);
    void MeasureIdee(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings, std::uint32_t index);
    // Writes the record only where the size differs.
    void StoreBoxSize(std::uint32_t index, double width, double height);
    void DrawIdee(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings, const TIdee &idee, int index,
                  QSize extent);
    TRectI BoxRectOnTarget(const TIdee &idee, const TDrawView &view) const;
    TPointD BoxCentreOnTarget(const TIdee &idee, const TDrawView &view) const;
    void DrawConnectors(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings);
    static void DrawArrowHead(TCanvas &canvas, const std::optional<TArrowHead> &head);

    // Printing and export (MainUnit_Output.cpp): where the diagram draws on
    // a target at true scale, to choose the pages and the metafile's frame.
    struct TDiagramInk
    {
        std::vector<QRect> boxes;
        std::vector<QLine> lines;
        QRect Extent() const;
    };
    TDiagramInk DiagramInk(int dpi);
    QString SuggestPdfName();
    QList<QPoint> PagesToPrint(const QSize &page, const TDiagramInk &ink) const;

    // Editing (MainUnit_Editing.cpp)
    QRect BoxOnSheet(const TIdee &idee) const;
    QRect SelectionFrameArea(const QRect &box) const;
    bool HitsBox(const TIdee &idee, int x, int y) const;
    TIdee &IdeeAt(std::uint32_t index);
    // Box `index` for reading: the cursor stays, and nothing counts as
    // changed. Inline: the paint calls it three times a box.
    const TIdee &BoxToRead(std::uint32_t index) const { return *static_cast<const TIdee *>(ideen.At(index)); }
    bool SetSelected(std::uint32_t index, bool selected);
    // Visits, in index order, every box that may lie within the hit margin
    // of `pixels` on the sheet (all boxes where the index cannot tell).
    void ForEachBoxNear(const QRect &pixels, const std::function<void(std::uint32_t)> &visit);
    bool GrabSelection(int x, int y);
    int PickBox(int x, int y);
    void EndBand();
    int DropTarget(int x, int y);
    bool Connected(int a, int b) const;
    static int ArrowsFromKeys();
    bool AddLink(int nr1, int nr2, int arrows, bool temp);
    void DragSelection(int x, int y);
    void DeleteLinksBetween(int a, int b);
    void DropSelection(int x, int y);
    void ChangeEditedText(const std::function<void(std::u16string &)> &change);
    QRect EditedBoxArea();
    void StyleSelected(const std::function<void(TIdee &)> &apply);

    // Commands (MainUnit_Commands.cpp)
    static void ReleaseSnapshot(TUndo &undo);
    void ReleaseHistory();
    void ShowWhetherSaved();
    const TSnapshot *SnapshotAt(std::int64_t index) const;
    void ClearSelection();
    void RefuseTooMuchText(const QString &what);

    TFontDialog *fontDialogForm = nullptr;
    std::unique_ptr<TBoxExtents> boxExtents;
    std::unique_ptr<TSheetIndex> sheetIndex;
    TIdleSnapshot *idleSnapshot = nullptr; // the history's first snapshot, taken ahead
    QString suggestedPdf;
    int wheelRest = 0;
    int wheelRestX = 0;
    QStringList arguments;
    TFormStorage FormStorage1;
};
