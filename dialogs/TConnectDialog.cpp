#include "TConnectDialog.h"

#include "TBoxListModel.h"
#include "GermanUi.h"
#include "TLineEdit.h"
#include "TReaderBridge.h"
#include "TReaderNotice.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The list of boxes, which tells a reader of its current row only while it
// has the keyboard. Qt's list tells it always: each character typed into
// the filter took the reader's focus from the field to the list's first
// row ("Verbinden mit: Liste mit 2 Einträgen. Kisten.") and back.
class TBoxListView : public QListView
{
public:
    using QListView::QListView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (hasFocus())
            QListView::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

} // namespace

TConnectDialog::TConnectDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Verbinden"));
    auto *layout = new QVBoxLayout(this);
    FromLabel = new QLabel(this);
    FromLabel->setWordWrap(true);
    layout->addWidget(FromLabel);

    auto *filterLabel = new QLabel(QStringLiteral("Rahmen &suchen:"), this);
    FilterEdit = new TLineEdit(this);
    filterLabel->setBuddy(FilterEdit);
    layout->addWidget(filterLabel);
    layout->addWidget(FilterEdit);

    auto *listLabel = new QLabel(QStringLiteral("&Verbinden mit:"), this);
    BoxList = new TBoxListView(this);
    boxes = new TBoxListModel(this);
    BoxList->setModel(boxes);
    BoxList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BoxList->setUniformItemSizes(true);
    // A long list is laid out in steps while the program waits: the rows
    // in sight come at once after a typed filter character.
    BoxList->setLayoutMode(QListView::Batched);
    BoxList->setBatchSize(20000);
    listLabel->setBuddy(BoxList);
    // A reader names a list by its own name only ("Liste mit 4 Einträgen").
    BoxList->setAccessibleName(QStringLiteral("Verbinden mit:"));
    layout->addWidget(listLabel);
    layout->addWidget(BoxList, 1);
    OutcomeLabel = new QLabel(this);
    OutcomeLabel->setWordWrap(true);
    // Its width is the dialog's: an empty wrapping label asked for the
    // whole screen's width on Windows, and the dialog grew to it.
    OutcomeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(OutcomeLabel);

    auto *heads = new QGroupBox(QStringLiteral("Pfeilspitzen"), this);
    auto *headsLayout = new QVBoxLayout(heads);
    // The middle two captions name the boxes (NameTheEnds); the mouse's
    // way to the same heads is in the tool tips.
    const QString mouse[] = {
        QString(),
        QStringLiteral("Wie Ziehen mit Strg"),
        QStringLiteral("Wie Ziehen mit Umschalt"),
        QStringLiteral("Wie Ziehen mit Strg und Umschalt"),
    };
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        ArrowButtons[std::size_t(i)] = new QRadioButton(heads);
        ArrowButtons[std::size_t(i)]->setToolTip(mouse[i]);
        group->addButton(ArrowButtons[std::size_t(i)], i);
        headsLayout->addWidget(ArrowButtons[std::size_t(i)]);
    }
    ArrowButtons[0]->setText(QStringLiteral("&Keine Pfeilspitze"));
    ArrowButtons[3]->setText(QStringLiteral("Pfeilspitzen an &beiden Enden"));
    ArrowButtons[0]->setChecked(true);
    NameTheEnds();
    layout->addWidget(heads);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Whichever of the two signals comes first filters.
    connect(FilterEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != filtered)
            Filter(text);
    });
    connect(FilterEdit, &QLineEdit::textEdited, this, &TConnectDialog::Typed);
    connect(BoxList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!settingRow) { // the user's choice, not the filter's first row
            chosenByUser = true;
            UpdateOk();
            TellOutcome(QString());
        }
    });
    connect(BoxList, &QListView::activated, this, [this] {
        if (ChosenBox() >= 0)
            accept();
    });
    FilterEdit->installEventFilter(this);
    BoxList->installEventFilter(this);
    resize(420, 460);
}

void TConnectDialog::SetBoxes(TBoxRows boxes, const QStringList &from)
{
    fromNames = from;
    // A few names say which boxes; a long selection is counted.
    constexpr int kNamesShown = 3;
    FromLabel->setText(from.size() <= kNamesShown
                           ? QStringLiteral("Verbinden von: %1").arg(from.join(QStringLiteral(", ")))
                           : QStringLiteral("Verbinden von: %1 und %2 weiteren")
                                 .arg(from.mid(0, kNamesShown).join(QStringLiteral(", ")))
                                 .arg(from.size() - kNamesShown));
    this->boxes->SetRows(std::move(boxes));
    chosenByUser = false;
    FilterEdit->clear();
    Filter(QString());
    FilterEdit->setFocus();
}

int TConnectDialog::ChosenBox() const
{
    const QModelIndex current = BoxList->currentIndex();
    return current.isValid() ? current.data(TBoxListModel::IndexRole).toInt() : -1;
}

int TConnectDialog::Arrows() const
{
    for (int i = 0; i < 4; ++i)
        if (ArrowButtons[std::size_t(i)]->isChecked())
            return i;
    return 0;
}

// Enter in the filter field takes the first box the filter leaves; the
// arrow keys there walk the list.
bool TConnectDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Qt tells a reader the list when Tab reaches it, not its current row:
    // that is told after Qt's word ("Liste mit 1 Eintrag" and no more).
    if (watched == BoxList && event->type() == QEvent::FocusIn && ReaderBridge::Listening())
        QTimer::singleShot(0, this, &TConnectDialog::TellCurrentRow);
    if (watched != FilterEdit || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ChosenBox() >= 0)
            accept();
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        QApplication::sendEvent(BoxList, event);
        return true;
    }
    return false;
}

// Names holding the filter text (in any case) stay; the first of them is
// chosen.
void TConnectDialog::Filter(const QString &text)
{
    settingRow = true;
    boxes->SetFilter(text);
    filtered = text;
    BoxList->setCurrentIndex(boxes->index(0, 0));
    settingRow = false;
    UpdateOk();
}

// A typed character is told by the rows it leaves and the first of them,
// which Enter takes ("2 Rahmen, erster: Kisten"): the reader echoes the
// character, and the list it narrows is not where the keyboard is.
void TConnectDialog::Typed(const QString &text)
{
    if (text != filtered)
        Filter(text);
    chosenByUser = true;
    UpdateOk();
    const int rows = boxes->rowCount();
    QString left = GermanCount(rows, QStringLiteral("Rahmen"), QStringLiteral("Rahmen"));
    if (rows == 1)
        left += QStringLiteral(": ") + ChosenName();
    else if (rows > 1)
        left += QStringLiteral(", erster: ") + ChosenName();
    TellOutcome(left);
}

// What OK will do is said under the list once the user has chosen a row
// (typed or moved in the list): the first row taken at the start is no
// choice, and its note had been read out with the dialog.
void TConnectDialog::UpdateOk()
{
    const int chosen = ChosenBox();
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen >= 0);
    OutcomeLabel->setText(chosen >= 0 && chosenByUser && Outcome ? Outcome(chosen) : QString());
    NameTheEnds();
}

// `first`, then the note under the list with the two ends it is about
// ("Umzug – Kisten: Die Verbindung besteht schon und wird entfernt."), as
// a notice: a reader does not speak a label's new text.
void TConnectDialog::TellOutcome(const QString &first)
{
    QStringList words;
    if (!first.isEmpty())
        words << first;
    if (!OutcomeLabel->text().isEmpty()) {
        const QString from = fromNames.size() == 1
            ? fromNames.front()
            : GermanCount(fromNames.size(), QStringLiteral("Rahmen"), QStringLiteral("Rahmen"));
        words << QStringLiteral("%1 – %2: %3").arg(from, ChosenName(), OutcomeLabel->text());
    }
    // A notice of the window under the dialog: one of the dialog itself
    // had Orca read the whole dialog again before it.
    QWidget &window = parentWidget() ? *parentWidget()->window() : *this;
    if (!words.isEmpty())
        ReaderNotice::Tell(window, words.join(QStringLiteral("; ")));
}

void TConnectDialog::TellCurrentRow()
{
    const QModelIndex current = BoxList->currentIndex();
    if (!BoxList->hasFocus() || !current.isValid())
        return;
    QAccessibleEvent focus(BoxList, QAccessible::Focus);
    focus.setChild(current.row());
    ReaderBridge::Tell(focus);
}

// Where the heads go, in words a listener follows without knowing the
// mouse's keys: the boxes by name where there is one at each end.
void TConnectDialog::NameTheEnds()
{
    const auto quoted = [](QString name) { return QStringLiteral("„%1“").arg(name.replace(u'&', QStringLiteral("&&"))); };
    const QString chosen = ChosenName();
    ArrowButtons[1]->setText(fromNames.size() == 1
                                 ? QStringLiteral("Pfeilspitze am &markierten Rahmen %1").arg(quoted(fromNames.front()))
                                 : QStringLiteral("Pfeilspitzen an den &markierten Rahmen"));
    ArrowButtons[2]->setText(!chosen.isNull() ? QStringLiteral("Pfeilspitze am &gewählten Rahmen %1").arg(quoted(chosen))
                                              : QStringLiteral("Pfeilspitze am &gewählten Rahmen"));
}

QString TConnectDialog::ChosenName() const
{
    const QModelIndex current = BoxList->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}
