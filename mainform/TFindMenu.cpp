#include "TFindMenu.h"

#include "MainUnit.h"
#include "QtText.h"
#include "SheetBoxes.h"
#include "TFindDialog.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TLongWork.h"
#include "TParallel.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TUndoKeysToDocument.h"
#include "TViewMenu.h"
#include "ViewScroll.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A match whose text would be smaller than this many pixels is shown at 100 %.
constexpr int kReadablePixels = 6;

// "Alle markieren" in fewer texts takes one thread.
constexpr std::size_t kLeastTextsPerThread = 20000;

// What "Alle markieren" found in one range of the boxes.
struct TMarked
{
    std::vector<std::uint32_t> turned; // whose selection is to change
    int found = 0;
    int first = -1; // the first match
};

QStringView TextView(const TIdee &idee)
{
    const std::u16string_view text = IdeeText(idee);
    return QStringView(text.data(), qsizetype(text.size()));
}

} // namespace

TFindMenu::TFindMenu(TMainForm &form, QMenu &bearbeiten)
    : QObject(&form)
    , form(form)
{
    bearbeiten.addSeparator();
    Suchen1 = bearbeiten.addAction(QStringLiteral("&Suchen..."));
    Suchen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    Weitersuchen1 = bearbeiten.addAction(QStringLiteral("Weitersu&chen"));
    Weitersuchen1->setShortcut(QKeySequence(Qt::Key_F3));
    Rueckwaertssuchen1 = bearbeiten.addAction(QStringLiteral("R&ückwärts suchen"));
    Rueckwaertssuchen1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    Ersetzen1 = bearbeiten.addAction(QStringLiteral("Erset&zen..."));
    Ersetzen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    connect(Suchen1, &QAction::triggered, this, &TFindMenu::Suchen1Click);
    connect(Ersetzen1, &QAction::triggered, this, &TFindMenu::Ersetzen1Click);
    // Without a text yet, F3 asks for one.
    connect(Weitersuchen1, &QAction::triggered, this, [this] { Pattern().isEmpty() ? Suchen1Click() : void(FindNext()); });
    connect(Rueckwaertssuchen1, &QAction::triggered, this,
            [this] { Pattern().isEmpty() ? Suchen1Click() : void(FindNext(true)); });
}

// Made at first use, like the other dialogs that are not needed at start.
TFindDialog *TFindMenu::Dialog()
{
    if (dialog)
        return dialog;
    dialog = new TFindDialog(&form);
    connect(dialog, &TFindDialog::SearchChanged, this, &TFindMenu::SearchChanged);
    connect(dialog, &TFindDialog::NextWanted, this, [this] { FindNext(); });
    connect(dialog, &TFindDialog::PreviousWanted, this, [this] { FindNext(true); });
    connect(dialog->AllBtn, &QPushButton::clicked, this, &TFindMenu::MarkAll);
    connect(dialog->ReplaceBtn, &QPushButton::clicked, this, &TFindMenu::ReplaceOne);
    connect(dialog->ReplaceAllBtn, &QPushButton::clicked, this, &TFindMenu::ReplaceAll);
    connect(dialog, &TFindDialog::Closed, this, &TFindMenu::SheetTakesKeys);
    // "Alle ersetzen" is undone with Ctrl+Z without leaving the window.
    new TUndoKeysToDocument(dialog, form.Rckgngig1, form.Wiederherstellen1);
    return dialog;
}

// A search opened anew starts after the box the keyboard is on; it had
// started at the top, or at its last match wherever the user was since.
void TFindMenu::Suchen1Click()
{
    startAfterCurrent = true;
    Dialog()->ShowFor(false);
}

void TFindMenu::Ersetzen1Click()
{
    startAfterCurrent = true;
    Dialog()->ShowFor(true);
}

int TFindMenu::StartBox() const
{
    return form.keyboardPlace->Current();
}

QString TFindMenu::Pattern() const
{
    return dialog ? dialog->FindEdit->text() : QString();
}

TMatchOptions TFindMenu::Options() const
{
    return {dialog && dialog->CaseCheck->isChecked(), dialog && dialog->WordsCheck->isChecked()};
}

// Where the searched text first stands in box `index`'s text, or -1.
qsizetype TFindMenu::MatchIn(int index, const TSearchPattern &pattern, TMatchOptions options, qsizetype *length) const
{
    const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)));
    return FindMatch(TextView(idee), pattern, options, 0, length);
}

int TFindMenu::Search(int start, bool backwards, bool inclusive, bool &wrapped) const
{
    wrapped = false;
    const int count = int(form.ideen.Count());
    const QString typed = Pattern();
    const TMatchOptions options = Options();
    if (count == 0 || typed.isEmpty())
        return -1;
    const TSearchPattern pattern(typed);
    const int step = backwards ? -1 : 1;
    int index = std::clamp(start, -1, count);
    if (!inclusive || index < 0 || index >= count)
        index += step;
    for (int looked = 0; looked < count; ++looked, index += step) {
        if (index >= count || index < 0) {
            index = backwards ? count - 1 : 0;
            wrapped = true;
        }
        if (MatchIn(index, pattern, options) >= 0)
            return index;
    }
    return -1;
}

bool TFindMenu::GoTo(int start, bool backwards, bool inclusive)
{
    bool wrapped = false;
    const int found = Search(start, backwards, inclusive, wrapped);
    dialog->MarkNotFound(found < 0);
    if (found < 0) {
        ShowNotFound();
        return false;
    }
    startAfterCurrent = false;
    ShowMatch(found);
    // The match by its text, for a reader as much as for the eye.
    QString note = QStringLiteral("Gefunden: %1").arg(BoxName(form, found));
    if (wrapped)
        note += backwards ? QStringLiteral(" (Suche am Ende fortgesetzt)") : QStringLiteral(" (Suche am Anfang fortgesetzt)");
    form.ShowNote(note);
    return true;
}

// With nothing to look for, nothing happens (no "Nicht gefunden: ").
bool TFindMenu::FindNext(bool backwards)
{
    Dialog();
    if (Pattern().isEmpty())
        return false;
    return GoTo(StartBox(), backwards, false);
}

void TFindMenu::SearchChanged()
{
    if (Pattern().isEmpty()) {
        dialog->MarkNotFound(false);
        form.statusBar()->clearMessage();
        return;
    }
    // Typing on keeps a match that still matches; the first letter looks
    // beyond the box the search was opened on.
    const int start = StartBox();
    GoTo(start, false, !(startAfterCurrent && start >= 0));
}

void TFindMenu::ShowNotFound()
{
    form.ShowNote(QStringLiteral("Nicht gefunden: %1").arg(Pattern()));
}

// The match alone selected, out of any editing, in the middle of the view.
void TFindMenu::ShowMatch(int index)
{
    current = index;
    form.EndEditing();
    form.SelectOnly(index);
    const TIdee &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)));
    const double pixels = std::abs(double(idee.font->Height())) * form.Zoom();
    if (pixels < kReadablePixels)
        form.Zoomauf1001Click();
    CentreOnBox(form, idee);
    // F2, Insert, Tab and the context menu go on from the found box.
    form.keyboardPlace->Follow(index);
    form.PaintBox1Paint();
    KeepClearOf(idee);
}

// The find window moves below (or above) the match where it would hide it.
void TFindMenu::KeepClearOf(const TIdee &idee)
{
    if (!dialog || !dialog->isVisible())
        return;
    const QRect onSheet = form.BoxPixels(idee, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    const QRect match(form.PaintBox1->mapToGlobal(onSheet.topLeft()), onSheet.size());
    const QRect frame = dialog->frameGeometry();
    if (!frame.intersects(match))
        return;
    const int gap = 20;
    const QRect screen = form.screen()->availableGeometry();
    const int below = match.bottom() + gap;
    const int top = below + frame.height() <= screen.bottom() ? below : match.top() - gap - frame.height();
    dialog->move(frame.left(), std::max(screen.top(), top));
}

int TFindMenu::MarkAll()
{
    Dialog();
    const QString typed = Pattern();
    if (typed.isEmpty())
        return 0;
    const TSearchPattern pattern(typed);
    const TMatchOptions options = Options();
    // Matching a million texts is most of the work: threads share it. Each
    // notes the boxes whose selection turns, and only those are written,
    // so that the rest counts as unchanged.
    const TDynaArray &boxes = std::as_const(form.ideen);
    const auto ranges =
        CollectInRanges<TMarked>(boxes.Count(), kLeastTextsPerThread, [&](std::size_t i, TMarked &out) {
            const bool match = MatchIn(int(i), pattern, options) >= 0;
            if (match != (static_cast<const TIdee *>(boxes.At(std::uint32_t(i)))->selected != 0))
                out.turned.push_back(std::uint32_t(i));
            if (match && out.found++ == 0)
                out.first = int(i);
        });
    int found = 0;
    for (const TMarked &range : ranges) {
        for (const std::uint32_t i : range.turned) {
            TIdee &idee = *static_cast<TIdee *>(form.ideen.At(i));
            idee.selected = idee.selected == 0;
        }
        if (found == 0 && range.found > 0)
            current = range.first;
        found += range.found;
    }
    dialog->MarkNotFound(found == 0);
    if (found == 0) {
        ShowNotFound();
        form.PaintBox1Paint();
        return 0;
    }
    form.EndEditing();
    form.keyboardPlace->Follow(current);
    form.ShowNote(QStringLiteral("%1 markiert").arg(found));
    form.findChild<TViewMenu *>()->FitView(true); // with its one paint
    return found;
}

void TFindMenu::ReplaceOne()
{
    Dialog();
    qsizetype length = 0;
    const qsizetype at = current >= 0 && current < int(form.ideen.Count())
        ? MatchIn(current, TSearchPattern(Pattern()), Options(), &length)
        : -1;
    if (at >= 0) {
        TIdee &idee = *static_cast<TIdee *>(form.ideen.GetObject(std::uint32_t(current)));
        QString text = TextView(idee).toString();
        form.CreateUndo();
        text.replace(at, length, dialog->ReplaceEdit->text());
        AssignIdeeText(idee, ToU16(text));
        form.SetChanged();
    }
    if (!FindNext())
        form.PaintBox1Paint();
}

int TFindMenu::ReplaceAll()
{
    Dialog();
    const QString typed = Pattern();
    const TMatchOptions options = Options();
    const QString replacement = dialog->ReplaceEdit->text();
    if (typed.isEmpty())
        return 0;
    const TSearchPattern pattern(typed);
    // Every box is looked at; in very many, that is seen to take a while.
    const TLongWork busy(form, form.ideen.Count() >= TMainForm::boxesForBusyPointer);
    int replaced = 0;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const QStringView text = TextView(*static_cast<const TIdee *>(std::as_const(form.ideen).At(i)));
        const std::vector<TMatch> matches = FindAllMatches(text, pattern, options);
        if (matches.empty())
            continue;
        if (replaced == 0)
            form.CreateUndo();
        // Built in one pass: replacing in place moved the rest of a long
        // text once for every match.
        QString result;
        qsizetype from = 0;
        for (const TMatch &match : matches) {
            result += text.mid(from, match.at - from);
            result += replacement;
            from = match.at + match.length;
        }
        result += text.mid(from);
        replaced += int(matches.size());
        AssignIdeeText(*static_cast<TIdee *>(form.ideen.GetObject(i)), ToU16(result));
    }
    dialog->MarkNotFound(replaced == 0);
    if (replaced == 0) {
        ShowNotFound();
        return 0;
    }
    form.SetChanged();
    form.ShowNote(QStringLiteral("%1 ersetzt").arg(replaced));
    form.PaintBox1Paint();
    return replaced;
}

// Escape or Schließen: the keyboard goes back to the sheet, the match
// still selected, so that Delete or the arrow keys act on it.
void TFindMenu::SheetTakesKeys()
{
    form.activateWindow();
    form.Panel3->setFocus(Qt::OtherFocusReason);
}
