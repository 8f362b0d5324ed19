#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class TBoxListModel;
class TBoxRows;

// "Verbinden": the box to connect the selection to, picked from a list
// that the filter field narrows as one types, and where the arrowheads go.
// Enter in the filter field takes the first box left in the list. A screen
// reader hears how many rows a typed character leaves, what OK will do
// once a row is chosen, and the list's current row when Tab reaches it.
class TConnectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TConnectDialog(QWidget *parent = nullptr);

    // The boxes to choose from, as (index, name), in the order shown, and
    // the names of the boxes to connect. The filter is emptied and the
    // first box chosen.
    void SetBoxes(TBoxRows boxes, const QStringList &from);
    // What OK will do with the chosen box, said under the list once the
    // user has chosen ("Die Verbindung besteht schon und wird entfernt.");
    // empty where it simply connects.
    std::function<QString(int chosen)> Outcome;
    // The chosen box's index, -1 for none.
    int ChosenBox() const;
    // 0 none, 1 at the selected boxes (as Ctrl gives), 2 at the chosen box
    // (as Shift gives), 3 both.
    int Arrows() const;

    QLabel *FromLabel;
    QLineEdit *FilterEdit;
    QListView *BoxList;
    QLabel *OutcomeLabel;
    std::array<QRadioButton *, 4> ArrowButtons;
    QDialogButtonBox *Buttons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Filter(const QString &text);
    void Typed(const QString &text);
    void UpdateOk();
    void NameTheEnds();
    void TellOutcome(const QString &first);
    void TellCurrentRow();

    QString ChosenName() const;

    TBoxListModel *boxes; // with the filter in front
    QStringList fromNames;
    bool chosenByUser = false; // typed into the filter or moved in the list
    bool settingRow = false; // the filter sets the first row
    QString filtered; // the text the list is filtered by

};
