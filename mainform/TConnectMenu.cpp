#include "TConnectMenu.h"

#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TConnectDialog.h"
#include "TKeyboardPlace.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

namespace {

constexpr int kNoteMs = 5000;

} // namespace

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
        form.statusBar()->showMessage(QStringLiteral("Erst einen Rahmen markieren, dann verbinden"), kNoteMs);
        return;
    }
    QStringList names;
    for (const int i : from)
        names << BoxName(*static_cast<const TIdee *>(form.ideen.At(std::uint32_t(i))));
    std::vector<std::pair<int, QString>> others;
    for (const int i : ReadingOrder(NavBoxes(form)))
        if (!static_cast<const TIdee *>(form.ideen.At(std::uint32_t(i)))->selected)
            others.emplace_back(i, BoxName(*static_cast<const TIdee *>(form.ideen.At(std::uint32_t(i)))));
    Dialog()->SetBoxes(others, names);
    dialog->open();
}

void TConnectMenu::Connect()
{
    const int target = dialog->ChosenBox();
    if (target >= 0 && std::uint32_t(target) < form.ideen.Count())
        form.ConnectSelectionTo(target, dialog->Arrows());
}
