#include "TConnectDialog.h"

#include "TBoxListModel.h"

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
#include <QVBoxLayout>

TConnectDialog::TConnectDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Verbinden"));
    auto *layout = new QVBoxLayout(this);
    FromLabel = new QLabel(this);
    FromLabel->setWordWrap(true);
    layout->addWidget(FromLabel);

    auto *filterLabel = new QLabel(QStringLiteral("Rahmen &suchen:"), this);
    FilterEdit = new QLineEdit(this);
    filterLabel->setBuddy(FilterEdit);
    layout->addWidget(filterLabel);
    layout->addWidget(FilterEdit);

    auto *listLabel = new QLabel(QStringLiteral("&Verbinden mit:"), this);
    BoxList = new QListView(this);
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
    connect(FilterEdit, &QLineEdit::textChanged, this, &TConnectDialog::Filter);
    connect(BoxList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TConnectDialog::UpdateOk);
    connect(BoxList, &QListView::activated, this, [this] {
        if (ChosenBox() >= 0)
            accept();
    });
    FilterEdit->installEventFilter(this);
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
    boxes->SetFilter(text);
    BoxList->setCurrentIndex(boxes->index(0, 0));
    UpdateOk();
}

void TConnectDialog::UpdateOk()
{
    const int chosen = ChosenBox();
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen >= 0);
    OutcomeLabel->setText(chosen >= 0 && Outcome ? Outcome(chosen) : QString());
    NameTheEnds();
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
