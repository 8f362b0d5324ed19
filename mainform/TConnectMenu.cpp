#include "TConnectMenu.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "QtText.h"
#include "SheetBoxes.h"
#include "TBoxRows.h"
#include "TConnectDialog.h"
#include "TKeyboardPlace.h"
#include "TSheetIndex.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

TConnectMenu::TConnectMenu(TMainForm &form, TKeyboardPlace &place, QMenu &bearbeiten)
    : QObject(&form)
    , form(form)
    , place(place)
{
    Verbinden1 = bearbeiten.addAction(QStringLiteral("&Verbinden..."));
    Verbinden1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(Verbinden1, &QAction::triggered, this, &TConnectMenu::Verbinden1Click);
}

TConnectDialog *TConnectMenu::Dialog()
{
    if (!dialog) {
        dialog = new TConnectDialog(&form);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QDialog::accepted, this, &TConnectMenu::Connect);
    }
    return dialog;
}

// The dialog lists every box but the ones to connect, in reading order.
void TConnectMenu::Verbinden1Click()
{
    std::vector<int> from = form.SelectedIndexes();
    if (from.empty() && place.Current() >= 0) {
        form.SelectOnly(place.Current());
        form.PaintBox1Paint();
        from = {place.Current()};
    }
    if (from.empty()) {
        form.ShowNote(QStringLiteral("Erst einen Rahmen markieren, dann verbinden"));
        return;
    }
    QStringList names;
    for (const int i : from)
        names << BoxName(form, i);
    TBoxRows others;
    others.Reserve(form.ideen.Count() - from.size(), 0);
    form.IndexedSheet().Order().ForEach([&](std::uint32_t i) {
        const TIdee &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(i));
        if (!idee.selected)
            others.Add(int(i), BoxNameText(IdeeText(idee)));
    });
    TellApart(others);
    Dialog()->Outcome = [this, from](int chosen) { return Outcome(from, chosen); };
    dialog->SetBoxes(std::move(others), names);
    dialog->open();
}

namespace {

// Which rows share their name with another row. Each name's hash marks a
// bit among 32 per row, a second bit where one was there already; only
// rows of such a twice-marked bit (3 % of different names) are compared by
// name, sorted: a million rows, nearly all different, take one pass over
// two bit sets of 4 MB (a table of hashes and counts was 32 MB, its every
// look a miss of the cache), and 99,999 empty boxes one sort of them.
std::vector<bool> SharedNames(const TBoxRows &rows)
{
    std::vector<std::size_t> hashes(rows.Count());
    for (std::size_t r = 0; r < rows.Count(); ++r)
        hashes[r] = std::hash<std::u16string_view>()(rows.Name(r));
    int shift = 64 - 6; // 64 bits, the top bits of the mixed hash pick one
    while ((std::size_t(1) << (64 - shift)) < 32 * rows.Count())
        --shift;
    const std::size_t bits = std::size_t(1) << (64 - shift);
    std::vector<std::uint64_t> once(bits / 64, 0), again(bits / 64, 0);
    const auto bitOf = [shift](std::size_t hash) { return std::size_t((hash * 0x9E3779B97F4A7C15ull) >> shift); };
    for (const std::size_t hash : hashes) {
        const std::size_t bit = bitOf(hash);
        const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
        if (once[bit / 64] & mask)
            again[bit / 64] |= mask;
        once[bit / 64] |= mask;
    }
    std::vector<std::size_t> alike; // rows whose bit another row marked too
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        const std::size_t bit = bitOf(hashes[r]);
        if (again[bit / 64] >> (bit % 64) & 1)
            alike.push_back(r);
    }
    std::sort(alike.begin(), alike.end(), [&](std::size_t a, std::size_t b) {
        return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : rows.Name(a) < rows.Name(b);
    });
    std::vector<bool> shared(rows.Count(), false);
    for (std::size_t i = 0; i + 1 < alike.size(); ++i)
        if (rows.Name(alike[i]) == rows.Name(alike[i + 1]))
            shared[alike[i]] = shared[alike[i + 1]] = true;
    return shared;
}

} // namespace

// Rows of the same text are told apart by where the box is ("Küche – bei
// 40 / 12 mm"); where even that is shared, by what the box is connected to.
void TConnectMenu::TellApart(TBoxRows &rows) const
{
    const std::vector<bool> sameText = SharedNames(rows);
    if (std::find(sameText.begin(), sameText.end(), true) == sameText.end())
        return; // every name differs (and stays as it is)
    std::vector<std::pair<std::size_t, std::u16string>> placed;
    for (std::size_t r = 0; r < rows.Count(); ++r)
        if (sameText[r]) {
            const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(rows.Box(r))));
            const QString place =
                QStringLiteral(" – bei %1 / %2 mm").arg(std::lround(idee.x)).arg(std::lround(idee.y));
            placed.emplace_back(r, std::u16string(rows.Name(r)) + ToU16(place));
        }
    rows.Rename(placed);
    // One walk over the connections serves every box that still needs them.
    const std::vector<bool> samePlace = SharedNames(rows);
    QHash<int, QStringList> neighbours;
    for (std::size_t r = 0; r < rows.Count(); ++r)
        if (samePlace[r])
            neighbours.insert(rows.Box(r), {});
    if (neighbours.isEmpty())
        return;
    for (std::uint32_t i = 0; i < form.links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(std::as_const(form.links).At(i));
        for (const auto &[one, other] : {std::pair(link.nr1, link.nr2), std::pair(link.nr2, link.nr1)})
            if (auto found = neighbours.find(one); found != neighbours.end() && other >= 0
                && std::uint32_t(other) < form.ideen.Count())
                found->append(BoxName(form, other));
    }
    std::vector<std::pair<std::size_t, std::u16string>> joined;
    for (std::size_t r = 0; r < rows.Count(); ++r)
        if (const auto found = neighbours.constFind(rows.Box(r)); found != neighbours.constEnd()) {
            const QString with = found->isEmpty()
                ? QStringLiteral(", nicht verbunden")
                : QStringLiteral(", verbunden mit: ") + found->join(QStringLiteral(", "));
            joined.emplace_back(r, std::u16string(rows.Name(r)) + ToU16(with));
        }
    rows.Rename(joined);
}

// How many of the boxes `from` (ascending) are joined to `chosen` already:
// only the connections at `chosen` are looked at.
qsizetype TConnectMenu::Parted(const std::vector<int> &from, int chosen) const
{
    std::vector<int> joined;
    form.IndexedSheet().ForEachLinkOf(std::uint32_t(chosen), [&](std::uint32_t k) {
        const auto &link = *static_cast<const TLink *>(std::as_const(form.links).At(k));
        const int other = link.nr1 == chosen ? link.nr2 : link.nr2 == chosen ? link.nr1 : -1;
        if (other >= 0 && std::binary_search(from.begin(), from.end(), other))
            joined.push_back(other);
    });
    std::sort(joined.begin(), joined.end());
    return qsizetype(std::unique(joined.begin(), joined.end()) - joined.begin());
}

// A pair already joined is parted by OK, as a second drop parts it.
QString TConnectMenu::Outcome(const std::vector<int> &from, int chosen) const
{
    const qsizetype parted = Parted(from, chosen);
    if (parted == 0)
        return {};
    if (parted == qsizetype(from.size()))
        return parted == 1 ? QStringLiteral("Die Verbindung besteht schon und wird entfernt.")
                           : QStringLiteral("Die Verbindungen bestehen schon und werden entfernt.");
    if (parted == 1)
        return QStringLiteral("1 von %1 Verbindungen besteht schon und wird entfernt, die anderen werden neu angelegt.")
            .arg(from.size());
    return QStringLiteral("%1 von %2 Verbindungen bestehen schon und werden entfernt, die anderen neu angelegt.")
        .arg(parted)
        .arg(from.size());
}

void TConnectMenu::Connect()
{
    const int target = dialog->ChosenBox();
    if (target < 0 || std::uint32_t(target) >= form.ideen.Count())
        return;
    const std::vector<int> from = form.SelectedIndexes();
    const QString note = DoneNote(from, target, dialog->Arrows(), Parted(from, target));
    form.ConnectSelectionTo(target, dialog->Arrows(), true);
    form.ShowNote(note);
}

// What OK did, by name: "Verbunden: Kisten mit Küche, Pfeil zu Küche",
// "Verbindung entfernt: Kisten – Küche".
QString TConnectMenu::DoneNote(const std::vector<int> &from, int chosen, int arrows, qsizetype parted) const
{
    const QString target = BoxName(form, chosen);
    const QString source = from.size() == 1 ? BoxName(form, from.front()) : BoxCount(qint64(from.size()));
    if (parted == qsizetype(from.size()))
        return (parted == 1 ? QStringLiteral("Verbindung entfernt: ") : QStringLiteral("Verbindungen entfernt: ")) + source
            + QStringLiteral(" – ") + target;
    QString heads;
    switch (arrows) {
    case 1:
        heads = from.size() == 1 ? QStringLiteral("Pfeil zu %1").arg(source) : QStringLiteral("Pfeile zu den markierten Rahmen");
        break;
    case 2:
        heads = QStringLiteral("Pfeil zu %1").arg(target);
        break;
    case 3:
        heads = QStringLiteral("Pfeile in beide Richtungen");
        break;
    default:
        heads = QStringLiteral("ohne Pfeil");
    }
    QString note = QStringLiteral("Verbunden: %1 mit %2, %3").arg(source, target, heads);
    if (parted > 0)
        note += QStringLiteral("; %1 entfernt").arg(GermanCount(parted, QStringLiteral("Verbindung"), QStringLiteral("Verbindungen")));
    return note;
}
