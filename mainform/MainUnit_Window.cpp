#include "MainUnit.h"

#include "GermanUi.h"
#include "QtText.h"
#include "TBoxExtents.h"
#include "TIdleSnapshot.h"
#include "TSheetIndex.h"
#include "TCheckCaption.h"
#include "TEdgeScroller.h"
#include "TKeyboardMover.h"
#include "TConnectMenu.h"
#include "TKeyboardPlace.h"
#ifdef ORDANIX_LAYOUT
#include "TLayoutMenu.h"
#endif
#include "TSheetAccessible.h"
#include "TSheetContextMenu.h"
#include "TExchangeMenu.h"
#include "TShareMenu.h"
#include "TSharingHooks.h"
#include "TExportMenu.h"
#include "TFindMenu.h"
#include "TPrintPreview.h"
#include "TRecentFiles.h"
#include "TRecovery.h"
#include "TViewMenu.h"
#include "TFontDialog.h"
#include "TextBearbeitenFUnit.h"
#include "AboutBoxUnit.h"
#include "TKeyPanel.h"
#include "TMemo.h"
#include "TPaintBox.h"
#include "TReaderNotice.h"
#include "TRxSpinEdit.h"
#include "TShortcutGuard.h"
#include "TStartFolder.h"
#include "TWheelRouter.h"
#include "ToolBarIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The ending in each pattern has to agree with the default extension that the constructor passes
// beside it, for example *.odx with odx.
const QString kProjectFilter = QStringLiteral("Ordanix Projekte (*.odx)");
const QString kTextFilter = QStringLiteral("Textdateien (*.txt)");
const QString kEmfFilter = QStringLiteral("EMF Dateien (*.emf)");

// All sizes are in pixels. The tool bar and the status bar lie inside the client height, so 526 -
// 41 - 19 leaves 466 for the sheet and the side panel; PlaceAtFirstStart relies on this sum.
constexpr int kClientWidth = 746;
constexpr int kClientHeight = 526;
constexpr int kSidePanelWidth = 185;
constexpr int kToolBarHeight = 41;
constexpr int kStatusBarHeight = 19;
// The range runs equally far to both sides of zero, so the sheet can be scrolled to negative
// positions too. With the single step of 2000 set below, one arrow click moves by a thousandth of
// the whole range.
constexpr int kScrollMin = -1000000;
constexpr int kScrollMax = 1000000;
constexpr int kScrollStart = -1000;

// The menu owns the new action, and entries appear in the order of the calls. Without a shortcut
// the action's own is left untouched.
QAction *AddEntry(QMenu *menu, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The range has to be set before the value: a new scroll bar goes from 0 to 99 and would turn
// -1000 into 0. The callers connect valueChanged only afterwards, so the start value triggers no
// scrolling while the window is still being built.
QScrollBar *CreateScrollBar(Qt::Orientation orientation, QWidget *parent)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setRange(kScrollMin, kScrollMax);
    bar->setValue(kScrollStart);
    bar->setSingleStep(2000);
    bar->setPageStep(10000);
    return bar;
}

// The side panel's fields. Its wrapped captions would ask the scroll area
// around it for their preferred height, and it would scroll already at the
// usual window size; it scrolls only where the fields get less than their
// least height, down to which they have always been laid out.
class TFieldsPanel : public QWidget
{
public:
    // Tells the scroll area how tall the panel must be. If the fields need at least 500 and the
    // viewport has 520, the answer is 500 and nothing scrolls; if the viewport has 466, the answer
    // is the wrapped height, but never below 500. Without a parent there is no viewport to compare
    // with, and the wrapped height counts.
    int heightForWidth(int width) const override
    {
        const int least = minimumSizeHint().height();
        const QWidget *viewport = parentWidget();
        if (viewport && viewport->height() >= least)
            return least;
        // Scrolling anyway: the captions get the lines they wrap to.
        return std::max(least, QWidget::heightForWidth(width));
    }
};

} // namespace

// The order of the steps matters. FormCreate reads the sheet and the side panel's fields, so both
// must exist by then; the helpers made after it receive a form whose widgets are complete; the
// placement comes last because the first-start size depends on what the fields need.
TMainForm::TMainForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , OpenDialog1(TFileDialog::TKind::Open, kProjectFilter, QStringLiteral("odx"))
    , SaveDialog1(TFileDialog::TKind::Save, kProjectFilter, QStringLiteral("odx"))
    , OpenDialog2(TFileDialog::TKind::Open, kTextFilter, QStringLiteral("txt"))
    , SaveDialog2(TFileDialog::TKind::Save, kTextFilter, QStringLiteral("txt"))
    , SaveDialog3(TFileDialog::TKind::Save, kEmfFilter, QStringLiteral("emf"))
    , arguments(arguments)
    , FormStorage1(this, QStringLiteral("MainForm/Placement"))
{
    boxExtents = std::make_unique<TBoxExtents>();
    sheetIndex = std::make_unique<TSheetIndex>();
    // Both callbacks read the live containers when they are called, so a snapshot shows the
    // document as it is at that moment, not as it was here. The object must exist before
    // StartNewHistory can run.
    idleSnapshot = new TIdleSnapshot(
        this, [this] { return ideen.Count(); },
        [this] { return std::make_unique<TSnapshot>(ideen, links, nullptr); });
    // FormCreate keeps this title as the fixed front part of the caption, so it has to be set
    // before that call.
    setWindowTitle(QStringLiteral("Norvane Ordanix 1.0"));
    // The page outline on the sheet and the print-outs use this printer;
    // without a print system it is Qt's PDF printer.
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A size in pixels, not points, keeps the text in step with the fixed pixel sizes of the bars,
    // buttons and panel.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // Dropping a box on another is a user action that a file-drop must not mimic.
    setAcceptDrops(false);

    // Comes first among the parts because it also creates keyboardPlace, which is attached and
    // handed to other helpers further down.
    CreateMenus();
    CreateToolBar();
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch of 1 gives all spare width to the sheet area, while the side panel stays at its
    // fixed width. At 746 pixels that leaves 561 for the sheet with its scroll bar.
    row->addWidget(CreateSheetArea(), 1);
    row->addWidget(CreateSidePanel());
    setCentralWidget(central);
    CreateStatusBar();
    // The wheel and the menu's keys belong to the window wherever the
    // pointer or the focus is.
    new TWheelRouter(this, [this](QWheelEvent *event) { WheelTurned(event); });
    new TShortcutGuard(this);

    OpenDialog1.Title = QStringLiteral("Öffnen");
    SaveDialog1.Title = QStringLiteral("Speichern unter");
    OpenDialog2.Title = QStringLiteral("Textdatei importieren");
    SaveDialog2.Title = QStringLiteral("Als Textdatei exportieren");
    SaveDialog2.OverwritePrompt = false;
    SaveDialog3.Title = QStringLiteral("Als EMF Datei exportieren");
    // The callback looks the name up each time it is asked, so a dialog opened after a save or
    // after New works with the current project and not with the one from program start.
    for (TFileDialog *dialog : {&OpenDialog1, &SaveDialog1, &OpenDialog2, &SaveDialog2, &SaveDialog3})
        dialog->ProjectFile = [this] { return afilename; };
    ColorDialog1.Title = QStringLiteral("Linienfarbe");
    ColorDialog2.Title = QStringLiteral("Füllfarbe");
    ColorDialog3.Title = QStringLiteral("Pfeilfarbe");

    AboutBox = new TAboutBox(this);
    TextBearbeitenForm = new TTextBearbeitenForm(this);
    FormCreate();
    new TRecovery(*this);
    new TEdgeScroller(*this);
    new TKeyboardMover(*this);
    // keyboardPlace was created together with the menus, when neither the panel nor the sheet
    // existed, so attaching it has to wait until here.
    keyboardPlace->Attach();
    new TSheetAccessibility(*this, *keyboardPlace);
    // The connect menu is found as a child of the form. CreateMenus must have made it before,
    // because the result is used without a test for null.
    new TSheetContextMenu(*this, *keyboardPlace, findChild<TConnectMenu *>()->Verbinden1);
    if (!FormStorage1.RestoreFormPlacement())
        PlaceAtFirstStart();
}

// Qt deletes the remaining child widgets only in the base class, after this body and after the
// form's members are gone. std::exchange clears the pointer before the deletion starts, so code
// running during it finds null instead of a half-destroyed object.
TMainForm::~TMainForm()
{
    // Its focus events would otherwise reach a window half taken down.
    delete std::exchange(keyboardPlace, nullptr);
    // Both containers are released explicitly, as is the history; dropping the containers alone is
    // not relied on here.
    ReleaseAllIdeen(ideen);
    ReleaseAllIdeen(cideen);
    ReleaseHistory();
}

// The resolution comes first because the default font is made from it. maincap must be filled
// before SetUnChanged, which rewrites the caption from it; otherwise the title would begin with
// the bracketed file name. SetUnChanged also records the fields' initial values as the saved
// state.
void TMainForm::FormCreate()
{
    gdpi = PaintBox1->logicalDpiX();
    FontDialog1 = DefaultIdeeFont(gdpi);
    maincap = windowTitle();
    SetUnChanged();
    SetUndoState();
}

void TMainForm::PlaceAtFirstStart()
{
    // The client area (below the menu bar) is what measures 746 x 526, and
    // taller where the side panel's fields need more (other fonts): they
    // show whole wherever the screen has room and scroll only on a small one.
    const int fields = findChild<QScrollArea *>()->widget()->minimumSizeHint().height();
    // The height beside the sheet is 526 - 41 - 19 = 466. If the fields need 500, the client area
    // grows by the missing 34 to 560; if they need 400, the difference is negative and max keeps
    // 526. The menu bar's height is added because the window's size includes it.
    const int besideSheet = kClientHeight - kToolBarHeight - kStatusBarHeight;
    resize(kClientWidth, kClientHeight + std::max(0, fields - besideSheet) + menuBar()->sizeHint().height());
    if (const QScreen *screen = this->screen()) {
        // A rectangle of the window's size is centred on the part of the screen that task bars
        // leave free, and only its corner is used. Without a screen the position stays as it is.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    TFormStorage::FitOnScreen(*this);
}

void TMainForm::CreateMenus()
{
    QMenu *datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    Neu1 = AddEntry(datei, QStringLiteral("&Neu"));
    ffnen1 = AddEntry(datei, QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    Speichern1 = AddEntry(datei, QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Speichernunter1 = AddEntry(datei, QStringLiteral("Speichern &unter..."));
    new TRecentFiles(*this, *datei);
    datei->addSeparator();
    extdateiimportieren1 = AddEntry(datei, QStringLiteral("Textdatei &importieren..."));
    AlsTextdateiexportieren1 = AddEntry(datei, QStringLiteral("Als &Textdatei exportieren..."));
    AlsEMFDateiexportieren1 = AddEntry(datei, QStringLiteral("Als &EMF Datei exportieren..."));
    datei->addSeparator();
    const auto *pictures = new TExportMenu(*this, *datei, AlsEMFDateiexportieren1);
    Drucken1 = AddEntry(datei, QStringLiteral("&Drucken"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Druckereinrichten1 = AddEntry(datei, QStringLiteral("Drucker ein&richten..."));
    new TPrintPreview(*this, *datei, Drucken1);
    datei->addSeparator();
    Beenden1 = AddEntry(datei, QStringLiteral("&Beenden"));

    QMenu *bearbeiten = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    Rckgngig1 = AddEntry(bearbeiten, QStringLiteral("&Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Wiederherstellen1 = AddEntry(bearbeiten, QStringLiteral("&Wiederherstellen"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    bearbeiten->addSeparator();
    Kopieren1 = AddEntry(bearbeiten, QStringLiteral("&Kopieren (innerhalb des Programms)"),
                         QKeySequence(Qt::CTRL | Qt::Key_C));
    Einfgen1 = AddEntry(bearbeiten, QStringLiteral("&Einfügen (innerhalb des Programms)"),
                        QKeySequence(Qt::CTRL | Qt::Key_V));
    bearbeiten->addSeparator();
    extindieZwischenablagekopieren1 = AddEntry(bearbeiten, QStringLiteral("&Text in die Zwischenablage kopieren"),
                                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    extausderZwischenablageeinfgen1 = AddEntry(bearbeiten, QStringLiteral("Text a&us der Zwischenablage einfügen"),
                                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    bearbeiten->addSeparator();
    extimDialogfensterbearbeiten1 = AddEntry(bearbeiten, QStringLiteral("Text im &Dialogfenster bearbeiten..."),
                                             QKeySequence(Qt::CTRL | Qt::Key_Return));
    // The keypad's Enter is the same key to the user.
    extimDialogfensterbearbeiten1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    bearbeiten->addSeparator();
    MarkierteObjektelschen1 = AddEntry(bearbeiten, QStringLiteral("&Markierte Objekte löschen"));

    QMenu *auswahl = menuBar()->addMenu(QStringLiteral("&Auswahl"));
    Objekteuntereinanderanordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &untereinander anordnen..."));
    Objektenebeneinanderanordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &nebeneinander anordnen..."));
    auswahl->addSeparator();
    Objektelinksbndiganordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &linksbündig anordnen..."));
    ObjektebndigamoberenRandanordnen1 = AddEntry(auswahl, QStringLiteral("Objekte bündig am &oberen Rand anordnen..."));
    Objekterechtsbndiganordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &rechtsbündig anordnen..."));
    ObjektebndigamunterenRandanordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &bündig am unteren Rand anordnen..."));
    Objektezentriertanordnen1 = AddEntry(auswahl, QStringLiteral("Objekte &zentriert anordnen..."));

    QMenu *ansicht = menuBar()->addMenu(QStringLiteral("A&nsicht"));
    PositionaufBlattanfang1 = AddEntry(ansicht, QStringLiteral("&Position auf Blattanfang"));
    Zoomauf1001 = AddEntry(ansicht, QStringLiteral("&Zoom auf 100%"));
    new TViewMenu(*this, *ansicht, *bearbeiten);
    new TFindMenu(*this, *bearbeiten);
    keyboardPlace = new TKeyboardPlace(*this, *bearbeiten, *auswahl);
#ifdef ORDANIX_LAYOUT
    new TLayoutMenu(*this, *keyboardPlace, *auswahl);
#endif
    new TConnectMenu(*this, *keyboardPlace, *bearbeiten);
    new TExchangeMenu(*this, *keyboardPlace, *datei, pictures->AlsPNGexportieren1);
    // Editing together stands after the files opened last, before the imports.
    new TShareMenu(*this, *keyboardPlace, *datei, datei->actions().at(datei->actions().indexOf(extdateiimportieren1) - 1));

    QMenu *hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    berdasProgramm1 = AddEntry(hilfe, QStringLiteral("&Über das Programm..."));

    const std::pair<QAction *, void (TMainForm::*)()> handlers[] = {
        {Neu1, &TMainForm::Neu1Click},
        {ffnen1, &TMainForm::ffnen1Click},
        {Speichern1, &TMainForm::Speichern1Click},
        {Speichernunter1, &TMainForm::Speichernunter1Click},
        {extdateiimportieren1, &TMainForm::extdateiimportieren1Click},
        {AlsTextdateiexportieren1, &TMainForm::AlsTextdateiexportieren1Click},
        {AlsEMFDateiexportieren1, &TMainForm::AlsEMFDateiexportieren1Click},
        {Drucken1, &TMainForm::Drucken1Click},
        {Druckereinrichten1, &TMainForm::Druckereinrichten1Click},
        {Beenden1, &TMainForm::Beenden1Click},
        {Rckgngig1, &TMainForm::UndoBtnClick},
        {Wiederherstellen1, &TMainForm::ReDoBtnClick},
        {Kopieren1, &TMainForm::Kopieren1Click},
        {Einfgen1, &TMainForm::Einfgen1Click},
        {extindieZwischenablagekopieren1, &TMainForm::extindieZwischenablagekopieren1Click},
        {extausderZwischenablageeinfgen1, &TMainForm::extausderZwischenablageeinfgen1Click},
        {extimDialogfensterbearbeiten1, &TMainForm::extimDialogfensterbearbeiten1Click},
        {MarkierteObjektelschen1, &TMainForm::MarkierteObjektelschen1Click},
        {PositionaufBlattanfang1, &TMainForm::PositionaufBlattanfang1Click},
        {Zoomauf1001, &TMainForm::Zoomauf1001Click},
        {berdasProgramm1, &TMainForm::berdasProgramm1Click},
    };
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);

    QAction *arranging[] = {Objekteuntereinanderanordnen1, Objektenebeneinanderanordnen1,
                            Objektelinksbndiganordnen1, ObjektebndigamoberenRandanordnen1,
                            Objekterechtsbndiganordnen1, ObjektebndigamunterenRandanordnen1,
                            Objektezentriertanordnen1};
    for (int k = 0; k < 7; ++k)
        connect(arranging[k], &QAction::triggered, this, [this, k] { Anordnen(k); });
}

void TMainForm::CreateToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Werkzeuge"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setFixedHeight(kToolBarHeight);
    bar->setIconSize(QSize(18, 18));
    // Qt's main window would otherwise open its own popup on a right click, from which tool bars
    // can be switched on and off. Together with the hidden toggle action this keeps the bar in
    // place.
    setContextMenuPolicy(Qt::NoContextMenu);

    // The buttons show only an icon, so the hint serves both as the tool tip and as the name a
    // screen reader speaks.
    auto addButton = [bar, this](ToolIcon icon, const QString &hint, void (TMainForm::*handler)()) {
        auto *button = new QToolButton(bar);
        button->setAutoRaise(true);
        button->setFixedSize(26, 26);
        button->setIcon(ToolBarIcon(icon));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    NewBtn = addButton(ToolIcon::New, QStringLiteral("Neu"), &TMainForm::Neu1Click);
    OpenBtn = addButton(ToolIcon::Open, QStringLiteral("Öffnen"), &TMainForm::ffnen1Click);
    SaveButton = addButton(ToolIcon::Save, QStringLiteral("Speichern"), &TMainForm::Speichern1Click);
    SaveAsButton = addButton(ToolIcon::SaveAs, QStringLiteral("Speichern unter"), &TMainForm::Speichernunter1Click);
    PrintBtn = addButton(ToolIcon::Print, QStringLiteral("Drucken"), &TMainForm::Drucken1Click);
    UndoBtn = addButton(ToolIcon::Undo, QStringLiteral("Rückgängig"), &TMainForm::UndoBtnClick);
    ReDoBtn = addButton(ToolIcon::Redo, QStringLiteral("Wiederherstellen"), &TMainForm::ReDoBtnClick);
    bar->addSeparator();

    auto *zoomLabel = new QLabel(QStringLiteral("Zoom in %:"), bar);
    zoomLabel->setContentsMargins(6, 0, 4, 0);
    bar->addWidget(zoomLabel);
    // Runs from 10 to 1000 in steps of 10 and starts at 100. The change signal is connected only
    // after that, so the start value does not call ZoomEdChange during construction.
    ZoomEd = new TRxSpinEdit(10, 1000, 10, 100, 0, bar);
    ZoomEd->setFixedWidth(70);
    // A screen reader names the field by its label, as the side panel's.
    zoomLabel->setBuddy(ZoomEd);
    bar->addWidget(ZoomEd);
    connect(ZoomEd, &TRxSpinEdit::Change, this, &TMainForm::ZoomEdChange);
}

// Panel3 holds a two by two grid: the sheet, a scroll bar at its right and one below it, and a
// filler in the corner. Mouse input arrives at PaintBox1, key input at Panel3, and both are passed
// on to the form's methods.
QWidget *TMainForm::CreateSheetArea()
{
    Panel3 = new TKeyPanel(this);
    auto *grid = new QGridLayout(Panel3);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);

    PaintBox1 = new TPaintBox(Panel3);
    PaintBox1->SetImage(&bit);
    PaintBox1->OnRender = [this] { RenderSheet(); };
    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, int x, int y) { PaintBox1MouseDown(button, x, y); };
    PaintBox1->OnMouseMove = [this](int x, int y) { PaintBox1MouseMove(x, y); };
    PaintBox1->OnMouseUp = [this](Qt::MouseButton button, int x, int y) { PaintBox1MouseUp(button, x, y); };
    PaintBox1->OnDblClick = [this](int x, int y) { PaintBox1DblClick(x, y); };
    Panel3->OnKeyDown = [this](int key, Qt::KeyboardModifiers) { Panel3KeyDown(key); };
    Panel3->OnKeyPress = [this](std::u16string_view key) { Panel3KeyPress(key); };
    // The caret's position counts from the sheet's corner, but the panel has the keyboard and must
    // answer in its own coordinates. With the grid's margin of 1, a caret at (10, 20) on the sheet
    // is at (11, 21) in the panel.
    Panel3->OnCursorRect = [this] { return QRect(PaintBox1->mapTo(Panel3, Caret.Pos()), Caret.Size()); };
    Caret.Attach(PaintBox1);
    PaintBox1->SetCaret(&Caret);
    VertScrollbar = CreateScrollBar(Qt::Vertical, Panel3);
    HorzScrollbar = CreateScrollBar(Qt::Horizontal, Panel3);
    auto *corner = new QWidget(Panel3);
    // As wide as the vertical bar and as high as the horizontal one, so it exactly fills the
    // square where they would meet.
    corner->setFixedSize(17, 17);
    VertScrollbar->setFixedWidth(17);
    HorzScrollbar->setFixedHeight(17);

    grid->addWidget(PaintBox1, 0, 0);
    grid->addWidget(VertScrollbar, 0, 1);
    grid->addWidget(HorzScrollbar, 1, 0);
    grid->addWidget(corner, 1, 1);

    // The sheet takes no focus itself: a click on it gives the keyboard to
    // the panel around it.
    connect(HorzScrollbar, &QScrollBar::valueChanged, this, &TMainForm::HorzScrollbarChange);
    connect(VertScrollbar, &QScrollBar::valueChanged, this, &TMainForm::VertScrollbarChange);

    // Hidden: only passes text to and from the clipboard.
    Memo1 = new TMemo(this);
    Memo1->setFixedSize(185, 89);
    Memo1->hide();
    return Panel3;
}

// Adds a caption and, below it, its number field. Every field made here reports to the same
// handler, PfeilSpitzeEdChange, whatever its name suggests. The connection follows the initial
// value, so building the panel does not count as a change. The widgets get their parent through
// the layout, which already belongs to the panel.
TRxSpinEdit *TMainForm::AddSetting(QVBoxLayout *layout, const QString &label, double minValue,
                                   double maxValue, double step, double initial)
{
    auto *caption = new QLabel(label);
    caption->setWordWrap(true);
    auto *edit = new TRxSpinEdit(minValue, maxValue, step, initial, 2);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addSpacing(4);
    connect(edit, &TRxSpinEdit::Change, this, &TMainForm::PfeilSpitzeEdChange);
    return edit;
}

// The fields are taller than a window on a small or strongly scaled screen
// (640 x 480 logical pixels): there the panel scrolls instead of pushing
// the window's bottom off the screen.
QWidget *TMainForm::CreateSidePanel()
{
    auto *scroller = new QScrollArea(this);
    scroller->setFixedWidth(kSidePanelWidth);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel follows the viewport's width, and its heightForWidth decides whether a vertical
    // bar is needed. With the horizontal bar switched off, captions have to wrap instead of
    // running out to the side.
    scroller->setWidgetResizable(true);
    auto *panel = new TFieldsPanel;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);

    auto addButton = [layout, this](const QString &caption, void (TMainForm::*handler)()) {
        auto *button = new QPushButton(caption);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    FontBtn = addButton(QStringLiteral("Schriftart..."), &TMainForm::FontBtnClick);
    LineColorBtn = addButton(QStringLiteral("Linienfarbe..."), &TMainForm::LineColorBtnClick);
    FillColorBtn = addButton(QStringLiteral("Füllfarbe..."), &TMainForm::FillColorBtnClick);
    layout->addSpacing(6);

    // The caption wraps beside the box: the panel is narrower than the text.
    auto *paperRow = new QHBoxLayout;
    ShowPaperCheck = new QCheckBox;
    // Set before the signal is connected, so the handler does not run while the window is under
    // construction.
    ShowPaperCheck->setChecked(true);
    paperRow->addWidget(ShowPaperCheck, 0, Qt::AlignTop);
    // A QCheckBox cannot wrap its own text, which is why the caption is a separate widget tied to
    // the box.
    paperRow->addWidget(new TCheckCaption(QStringLiteral("Zeige Papiergröße für das Drucken"), ShowPaperCheck), 1);
    layout->addLayout(paperRow);
    connect(ShowPaperCheck, &QCheckBox::toggled, this, &TMainForm::ShowPaperCheckClick);
    layout->addSpacing(6);

    // The numbers are minimum, maximum, step and initial value. The minimum of 0.01 keeps lengths,
    // widths and the angle above zero. The initial values become part of the saved state in
    // FormCreate, so a fresh document shows as unchanged.
    PfeilSpitzeEd = AddSetting(layout, QStringLiteral("Pfeilspitzenlänge in mm:"), 0.01, 1000, 1, 3);
    PfeilStarkEd = AddSetting(layout, QStringLiteral("Pfeilstärke in mm:"), 0.01, 1000, 0.1, 0.2);
    LinienstarkEd = AddSetting(layout, QStringLiteral("Linienstärke Umrandung in mm:"), 0.01, 1000, 0.1, 0.2);
    PfeilFarbeBtn = addButton(QStringLiteral("Pfeilfarbe..."), &TMainForm::PfeilFarbeBtnClick);
    layout->addSpacing(4);
    WinkelEd = AddSetting(layout, QStringLiteral("Winkel Pfeilspitzen:"), 0.01, 90, 5, 30);
    AbstandEd = AddSetting(layout, QStringLiteral("Abstand beim Anordnen in mm:"), 0.01, 1000, 1, 2);
    RandEd = AddSetting(layout, QStringLiteral("Rand um Text in mm:"), 0.01, 1000, 0.1, 1);
    RundungEd = AddSetting(layout, QStringLiteral("Rundung der Rahmen in mm:"), 0.01, 1000, 0.1, 2);
    // Takes up surplus height at the bottom, so that the fields stay together at the top in a tall
    // window.
    layout->addStretch(1);
    // The scroll area takes ownership and puts the panel under its viewport, which is the parent
    // that heightForWidth asks. The layout must already be in place by this call, or the panel
    // would not be shown properly.
    scroller->setWidget(panel);
    return scroller;
}

void TMainForm::CreateStatusBar()
{
    StatusBar1 = new QLabel(QStringLiteral(
        "Doppelklick erzeugt Objekte; Ein Objekt auf ein anderes ziehen, um eine Verbindung zu "
        "erstellen (dabei Shift oder Strg gedrückt halten um Pfeile zu erzeugen)"));
    // A label normally insists on the full width of its text, and this long hint would then set
    // the window's least width. With a minimum of 1 it is cut off instead, and the tool tip shows
    // it in full.
    StatusBar1->setMinimumWidth(1);
    StatusBar1->setToolTip(StatusBar1->text());
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->setFixedHeight(kStatusBarHeight);
    statusBar()->setSizeGripEnabled(true);
    ReaderNotice::TellMessagesOf(*statusBar());
}

QString TMainForm::DocumentName() const
{
    return afilename.isEmpty() ? QStringLiteral("unbenannt.odx") : QFileInfo(afilename).fileName();
}

// Proposes a path next to the project with another ending, given without its dot. Only the last
// ending is replaced: plan.v2.odx with txt becomes plan.v2.txt in the same folder. A document not
// yet named gives unbenannt.txt in the start folder.
QString TMainForm::BesideProject(const QString &extension) const
{
    const QFileInfo project(afilename.isEmpty() ? QDir(TStartFolder::For({})).filePath(DocumentName()) : afilename);
    return project.dir().filePath(project.completeBaseName() + QLatin1Char('.') + extension);
}

// Builds on maincap and not on the current title, so repeated calls do not pile up brackets. A
// changed project adds " - [plan.odx*]", a saved one " - [plan.odx]". Call it after afilename or
// changed has been altered.
void TMainForm::UpdateCaption()
{
    setWindowTitle(maincap + QStringLiteral(" - [") + DocumentName() + (changed ? QStringLiteral("*]") : QStringLiteral("]")));
}

// The signal goes out on each call, even if the document was already marked as changed, so
// listeners must cope with repeats.
void TMainForm::SetChanged()
{
    changed = true;
    UpdateCaption();
    Q_EMIT ChangedStateSet(true);
}

// The document as it is now is the saved one; undo and redo coming back
// to this state show it unchanged again.
void TMainForm::SetUnChanged()
{
    // The mark combines the length of the history, the position in it and the settings. It has to
    // be taken after the history was reset; otherwise it would describe the old document's
    // history.
    savedMark.Set(undos.Count(), undosdone, CurrentSettings());
    changed = false;
    UpdateCaption();
    Q_EMIT ChangedStateSet(false);
}

// Editing ends first, so no caret is left in a box that is about to go, and the links are emptied
// before the boxes are released. File name, history and changed state stay as they are; the caller
// has to deal with them.
void TMainForm::ClearAll()
{
    EndEditing();
    links.Clear();
    ReleaseAllIdeen(ideen);
}

// Can be called at any time: if nothing is being edited, it does nothing.
void TMainForm::EndEditing()
{
    if (inedit) {
        inedit = false;
        Caret.Hide();
    }
}

// Replaces the document without asking about unsaved work. The name is cleared and the history
// restarted before SetUnChanged, because the caption and the saved mark are made from them. The
// side panel keeps its values, which then count as the new document's saved settings.
void TMainForm::NewAll()
{
    ClearAll();
    afilename.clear();
    StartNewHistory();
    SetUnChanged();
    PaintBox1Paint();
}

// A new or opened document begins a history of its own: an undo must
// never bring another document's content back under this one's name. The
// keyboard starts on its first box.
void TMainForm::StartNewHistory()
{
    // Another document in the window (new, opened, imported) is not the
    // room's: sharing ends before it could be sent there.
    if (sharing && sharing->Sharing())
        sharing->DocumentReplaced();
    ReleaseHistory();
    SetUndoState();
    idleSnapshot->Schedule();
    if (keyboardPlace)
        keyboardPlace->StartAtFirstBox();
}

void TMainForm::Beenden1Click()
{
    // Takes the same way as the window's own close button, so closeEvent asks about unsaved work
    // here too.
    close();
}

// Qt's status bar tells nothing of a message it shows already: the same
// words again go out as a new message.
void TMainForm::ShowNote(const QString &text)
{
    if (statusBar()->currentMessage() == text)
        statusBar()->clearMessage();
    statusBar()->showMessage(text, kStatusNoteMs);
}

// The counterpart of ApplySettings: a new setting belongs in both. Left out here, it would be
// missing from the saved mark, and a change to it could not be told from the saved state.
TOdxSettings TMainForm::CurrentSettings() const
{
    TOdxSettings s;
    s.PfeilSpitze = PfeilSpitzeEd->Value();
    s.PfeilStark = PfeilStarkEd->Value();
    s.Linienstark = LinienstarkEd->Value();
    s.Winkel = WinkelEd->Value();
    s.PfeilFarbe = ColorDialog3.Color;
    s.ShowPaper = ShowPaperCheck->isChecked();
    s.Abstand = AbstandEd->Value();
    s.Rand = RandEd->Value();
    s.Rundung = RundungEd->Value();
    return s;
}

// In the file's order; each field keeps the value in its range and runs its
// change handling when the value changes.
void TMainForm::ApplySettings(const TOdxSettings &s)
{
    // Change handlers can run in the middle of this sequence and then see a mixture: while the
    // angle's handler runs, for instance, the margin and the rounding still have their old values.
    PfeilSpitzeEd->SetValue(s.PfeilSpitze);
    PfeilStarkEd->SetValue(s.PfeilStark);
    LinienstarkEd->SetValue(s.Linienstark);
    WinkelEd->SetValue(s.Winkel);
    // The arrow colour has no field in the panel; the dialog itself holds the value, and
    // CurrentSettings reads it back from there.
    ColorDialog3.Color = s.PfeilFarbe;
    ShowPaperCheck->setChecked(s.ShowPaper);
    AbstandEd->SetValue(s.Abstand);
    RandEd->SetValue(s.Rand);
    RundungEd->SetValue(s.Rundung);
}

// Show events can come more than once in a window's life, for example after hiding and showing it
// again; FormShow lets only the first one through.
void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Does the work of the first display. Only the first command-line argument is used; it is made
// absolute at once, while opening it waits in the event queue until everything here, including the
// listeners of Starting, has finished.
void TMainForm::FormShow()
{
    // Despite its name, the flag means that the first display has already begun. It is set before
    // any other work, so a further show event arriving during that work cannot start it again.
    if (infirst)
        return;
    infirst = true;
    TFormStorage::FitOnScreenWhenFramed(*this);
    // The keyboard starts on the sheet, so that Ctrl+A and Delete act there.
    Panel3->setFocus(Qt::OtherFocusReason);
    // Work left by a crash is offered first; a restored document is then
    // changed, and opening the named project asks to save it.
    Q_EMIT Starting();
    // A relative path names the same file as long as the program runs, but
    // the caption and later saves want the full path. The project is read
    // once the window is on the screen, so that a large one shows its
    // progress over it.
    if (!arguments.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, project = QFileInfo(arguments.constFirst()).absoluteFilePath()] { OpenNamedProject(project); },
            Qt::QueuedConnection);
}

// A project restored with its unsaved changes is already open.
void TMainForm::OpenNamedProject(const QString &project)
{
    if (project == afilename)
        return;
    // Another tool's diagram comes in as a new project.
    if (TExchangeMenu::ImportsWhenOpened(project))
        findChild<TExchangeMenu *>()->ImportFile(project);
    else
        OpenProject(project);
}

// Closing asks about unsaved work as New does; the placement is kept only
// when the window really closes.
void TMainForm::closeEvent(QCloseEvent *event)
{
    // A refusal stops the closing before anything is stored: ignore() leaves the window open with
    // its document untouched. The placement is written while the window still exists with its
    // final size and position.
    if (!AskSaveFirst(kSaveFirstNew)) {
        event->ignore();
        return;
    }
    FormStorage1.SaveFormPlacement();
    event->accept();
}
