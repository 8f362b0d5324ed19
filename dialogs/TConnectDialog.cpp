#include "TConnectDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole;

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
    FilterEdit = new QLineEdit(this);
    filterLabel->setBuddy(FilterEdit);
    layout->addWidget(filterLabel);
    layout->addWidget(FilterEdit);

    auto *listLabel = new QLabel(QStringLiteral("&Verbinden mit:"), this);
    BoxList = new QListWidget(this);
    listLabel->setBuddy(BoxList);
    // A reader names a list by its own name only ("Liste mit 4 Einträgen").
    BoxList->setAccessibleName(QStringLiteral("Verbinden mit:"));
    layout->addWidget(listLabel);
    layout->addWidget(BoxList, 1);

    auto *heads = new QGroupBox(QStringLiteral("Pfeilspitzen"), this);
    auto *headsLayout = new QVBoxLayout(heads);
    const QString captions[] = {
        QStringLiteral("&Keine Pfeilspitze"),
        QStringLiteral("Pfeilspitze am &markierten Rahmen (wie mit Strg)"),
        QStringLiteral("Pfeilspitze am &gewählten Rahmen (wie mit Umschalt)"),
        QStringLiteral("Pfeilspitzen an &beiden Enden (wie mit Strg und Umschalt)"),
    };
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        ArrowButtons[std::size_t(i)] = new QRadioButton(captions[i], heads);
        group->addButton(ArrowButtons[std::size_t(i)], i);
        headsLayout->addWidget(ArrowButtons[std::size_t(i)]);
    }
    ArrowButtons[0]->setChecked(true);
    layout->addWidget(heads);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FilterEdit, &QLineEdit::textChanged, this, &TConnectDialog::Filter);
    connect(BoxList, &QListWidget::currentRowChanged, this, &TConnectDialog::UpdateOk);
    connect(BoxList, &QListWidget::itemActivated, this, [this] {
        if (ChosenBox() >= 0)
            accept();
    });
    FilterEdit->installEventFilter(this);
    resize(420, 460);
}

void TConnectDialog::SetBoxes(const std::vector<std::pair<int, QString>> &boxes, const QStringList &from)
{
    // A few names say which boxes; a long selection is counted.
    constexpr int kNamesShown = 3;
    FromLabel->setText(from.size() <= kNamesShown
                           ? QStringLiteral("Verbinden von: %1").arg(from.join(QStringLiteral(", ")))
                           : QStringLiteral("Verbinden von: %1 und %2 weiteren")
                                 .arg(from.mid(0, kNamesShown).join(QStringLiteral(", ")))
                                 .arg(from.size() - kNamesShown));
    BoxList->clear();
    for (const auto &[index, name] : boxes) {
        auto *item = new QListWidgetItem(name, BoxList);
        item->setData(kIndexRole, index);
    }
    FilterEdit->clear();
    Filter(QString());
    FilterEdit->setFocus();
}

int TConnectDialog::ChosenBox() const
{
    const QListWidgetItem *item = BoxList->currentItem();
    return item && !item->isHidden() ? item->data(kIndexRole).toInt() : -1;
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
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < BoxList->count(); ++i) {
        QListWidgetItem *item = BoxList->item(i);
        const bool shown = item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    BoxList->setCurrentItem(first);
    UpdateOk();
}

void TConnectDialog::UpdateOk()
{
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ChosenBox() >= 0);
}
